#pragma once

// Reading and checking a score sheet before anything is written.

#include "ImportLayout.h"
#include "platform/workbook/ImportResult.h"

#include "platform/workbook/Sheet.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// The most subject columns one import reads (a two-paper sheet may have
// many); the columns after them are told.
constexpr int kMaxScoreColumns = 240;

// A subject column that the import reads.
struct ScoreColumn {
    int col = 0;
    QString caption;
    QString subject;    // the system subject of the caption; of a paper caption, the tABSR column
    bool inHsr = false; // tHSR has the subject's column
    bool inAbsr = false;
    int size = 10;      // the most characters both columns hold
};

// One data row, checked: what each field of the student's rows receives.
// A field that holds no value is not written.
struct ScoreSheetRow {
    int row = 0;
    qint32 grade = 0; // the row's grade code, when the file names grades
    qint32 cls = 0;   // by room: the room
    qint32 num = 0;   // by room: the seat
    QString name;
    std::optional<QString> stCode, zkh, sex, stfrom;
    std::optional<bool> like;
    // The student information file's: jisu, benxiao, xpAddress.
    std::optional<bool> boarding, ownSchool;
    std::optional<QString> photo;
    // Per ScoreColumn: no value, the cell left out (the stored score stays);
    // a null text, no score (a blank cell); else the text to store.
    std::vector<std::optional<QString>> scores;
    int firstRow = 0;  // of a repeated row: the earlier row of its place
    QString firstName; // and the name that row gives
    // Of a row whose place a later row gives another name: that row. The
    // file names two students there, and neither row is written.
    int laterRow = 0;
    QString laterName;
};

struct ScoreSheet {
    std::vector<ScoreColumn> columns;
    std::vector<ScoreSheetRow> rows;
    // Rows whose place an earlier row has: none of them is written, and
    // each is told, either as a repeat (repeatedRowCause) or, where the
    // place holds two students, as that.
    std::vector<ScoreSheetRow> repeated;
    ImportResult report; // refused rows, cells left out, notes
};

// New subjects that the import would not add, by lower-case name, with the
// reason: their columns are left out and told.
using RefusedSubjects = QHash<QString, QString>;

// The subject columns of the sheet: those in the layout's caption columns
// whose caption the subject mapping (tSubsRelation) maps to a subject with
// a score column in a table the layout writes (two papers: whose caption
// is a paper or a score column of tABSR, paperSubjectOf). Captions are read
// where they stand, so a column without a caption between two subjects
// loses neither; when two captions map to one subject the right-hand
// column is read. A column blank in every row from 2 to lastRow is left
// out, so that it clears no stored score (lastRow 0: none is). Columns
// left out, and captions after the layout's last caption column, are told
// in notes.
std::vector<ScoreColumn> scoreColumnsOf(const Sheet &sheet, QStringList &notes, const RefusedSubjects &refused = {},
                                        const ImportLayout &layout = plainScoreLayout(), int lastRow = 0);

// Of a by-room sheet, the caption column named 姓名 (the first), whose
// names are compared with the students of the seats; 0 when there is none.
int byRoomNameColumn(const Sheet &sheet, const ImportLayout &layout);

// Whether a column holds no value (empty, or only blanks) in rows 2 to
// lastRow; false when the sheet has no such row.
bool scoreColumnIsBlank(const Sheet &sheet, int col, int lastRow);

// A caption that equals a subject of registered (lower-case names) once
// the blanks inside it are gone ("语  文"), or a paper of one ("语 文1"), in
// that spelling; any other caption trimmed.
QString captionWithoutBlanks(const QString &caption, const QSet<QString> &registered);

// The subject whose paper a two-paper caption is (语文1, 语文2 -> 语文):
// a subject of tsubs or a name that can become one. Empty for any other
// caption (备注, 物理3, 总分1); why says why, unless the caption is the
// score column of a subject of tsubs (语文), which is no paper but is read.
QString paperSubjectOf(const QString &caption, QString *why = nullptr);
// The subjects of the paper captions of the sheet, from I to the last
// column the two-paper import reads, once each.
QStringList paperSubjectsOf(const Sheet &sheet);

// Why a repeated row is refused: "班级1、编号1与第2行相同，同一个学生不能导入两次".
QString repeatedRowCause(const ImportLayout &layout, const ScoreSheetRow &r);
// Why a row whose place a later row gives another name is refused (laterRow).
QString namedAgainCause(const ImportLayout &layout, const ScoreSheetRow &r);

// Rows 2 to lastRow. A row without any value is passed over; a row without
// a name, or whose class or number is blank, not a whole number or a
// formula without a result, or that repeats the class and number of an
// earlier row (kept in repeated, to be told), is refused (with grades: whose grade is blank or unknown;
// by room: whose room or seat is blank or not a whole number, and a name
// only from a column captioned 姓名); a value that a field cannot hold, an error value, a formula
// without a result and a score holding a number that does not read whole
// (a negative, "12abc") are left out of their row, so that the stored value
// stays. A score is read as every report reads a stored one: one that reads
// whole is taken as it reads (８５ and "８．５Ｅ１" give 85), a score of
// blanks (NULs among them) is no score. All of it is told in report; rows with data
// past lastRow in report.unread. A row outside the user's rights is
// refused; grade is the exam's, for a file whose rows name none.
ScoreSheet readScoreSheet(const Sheet &sheet, int lastRow, const RefusedSubjects &refused = {},
                          const ImportLayout &layout = plainScoreLayout(), const QString &grade = {});
