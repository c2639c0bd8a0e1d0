#pragma once

// Reading and checking a plain score sheet before anything is written.

#include "platform/workbook/ImportResult.h"

#include "platform/workbook/Sheet.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// A subject column that the import reads.
struct ScoreColumn {
    int col = 0;
    QString caption;
    QString subject;    // the system subject of the caption
    bool inHsr = false; // tHSR has the subject's column
    bool inAbsr = false;
    int size = 10;      // the most characters both columns hold
};

// One data row, checked: what each field of the student's rows receives.
// A field that holds no value is not written.
struct ScoreSheetRow {
    int row = 0;
    qint32 cls = 0;
    qint32 num = 0;
    QString name;
    std::optional<QString> stCode, zkh, sex, stfrom;
    std::optional<bool> like;
    // Per ScoreColumn: no value, the cell left out (the stored score stays);
    // a null text, no score (a blank cell); else the text to store.
    std::vector<std::optional<QString>> scores;
};

struct ScoreSheet {
    std::vector<ScoreColumn> columns;
    std::vector<ScoreSheetRow> rows;
    ImportResult report; // refused rows, cells left out, notes
};

// New subjects that the import would not add, by lower-case name, with the
// reason: their columns are left out and told.
using RefusedSubjects = QHash<QString, QString>;

// The subject columns of the sheet: those from I to AC whose caption the
// subject mapping (tSubsRelation) maps to a subject that has a score column.
// Captions are read where they stand, so a column without a caption between
// two subjects loses neither; when two captions map to one subject the
// right-hand column is read. Columns left out are told in notes.
std::vector<ScoreColumn> scoreColumnsOf(const Sheet &sheet, QStringList &notes, const RefusedSubjects &refused = {});

// Rows 2 to lastRow. A row without any value is passed over; a row without
// a name, or whose class or number is blank, not a whole number or a
// formula without a result, or that repeats the class and number of an
// earlier row, is refused; a value that a field cannot hold, an error value
// and a formula without a result are left out of their row, so that the
// stored value stays. All of it is told in report; rows with data past
// lastRow in report.unread.
ScoreSheet readScoreSheet(const Sheet &sheet, int lastRow, const RefusedSubjects &refused = {});
