#pragma once

// Menu: 成绩明细表 → 成绩明细(含标准分) (mnu_YanShiAndStandardScore).

#include "BlockSheet.h"
#include "ScoreList.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class ReportCanvas;

// The standard score of a score column: (|x| - mean) x scale / deviation +
// base, with the mean and the population deviation of the column over the
// counted rows of the grade less the left-out classes (whatever class the
// list shows). A deviation of 0 is taken as 1, so a column of equal scores
// stands at the base.
struct StandardScale {
    float mean = 0;
    float deviation = 1;
    float scale = 100;
    float base = 500;

    // The figures of one column of an exam, taken once.
    static StandardScale of(const Exam &exam, const QString &field, const QVector<qint16> &leftOut, float scale,
                            float base);
    // "#0.0" of the standard score; empty for a blank score, which has none.
    QString text(const QVariant &raw) const;
};

// The "定义标准分" values beside the score list extras.
struct StandardScoreDef {
    float scale = 100; // txtBiaoZhun
    float base = 500;  // txtBiaozhunJifen
};

// A stored value as the lists show it: nothing for Null, a number in its
// shortest form.
QString storedText(const QVariant &value);

// A score as the sheets print it: a text that is one number as a whole in
// the shortest form of its value ("８．５Ｅ１" and "85.0" print as "85"
// does), so that the form a score was stored in never widens a column;
// any other text ("缺考", "85分") as stored.
QString scoreText(const QVariant &value);

// A cell of a column as the sheets print it: a plain column's value as
// stored, a score column's as scoreText.
QString columnText(const QString &caption, const QVariant &value);

// Whether a column caption shows a stored value as it is (the roster
// fields and the ranks); every other caption (a subject, a total) is a
// score column with its standard score.
bool isPlainColumn(const QString &caption);

// Where each caption's field stands among the selected columns (-1 when
// it does not), and each score column's scale (none for a plain column).
std::vector<int> captionColumns(const ScoreListRows &rows, const QStringList &captions);
std::vector<std::optional<StandardScale>> standardScales(const RptSettings &s, const QStringList &captions,
                                                         const StandardScoreDef &def);

// The table code of the sheet.
QString standardSheetCode();

// Lays the detail sheet with raw and standard scores out on the canvas (its
// page already set up): titles, the table code and page count as the score
// lists have them, and every cell of the table as a label in the detail,
// fitted onto one page. With calcAgain the totals and ranks of the chosen
// total mode are worked out for this sheet (scoreListWorking): its cells,
// order and the standard scores of the totals take them; nothing is
// stored. Failures rise as AppError.
void buildStandardScoresRpt(ReportCanvas &rpt, const RptSettings &s, const ScoreListExtras &x,
                            const StandardScoreDef &def, const Progress &progress);

// The two documents of the score lists: a centred title paragraph in the
// data font (school name and title), one table of a caption row and a row
// per counted student in the list's order, on the dialog's page. The score
// detail document holds stored values; the standard-score document holds
// "raw/standard" in the score columns and is followed by the note
// "数据格式:原始分/标准分". With calcAgain they hold the working totals and
// ranks of the document, as the sheet does; nothing is stored. Return
// the path written; failures rise as AppError (DocumentError for the file).
QString writeScoresWord(const QString &file, const RptSettings &s, const ScoreListExtras &x,
                        const Progress &progress);
QString writeStandardScoresWord(const QString &file, const RptSettings &s, const ScoreListExtras &x,
                                const StandardScoreDef &def, const Progress &progress);

class Transaction;
// The table document of the lists: a centred title paragraph in the data
// font (school name and main title), one table of the captions and a row of
// texts per row, columns as wide as their share of widths, and a note after
// it (after the title when there are no rows), on the dialog's page. The
// document is saved, then unit (the writes it was made from) committed; a
// failed commit removes the file again. Returns the path written.
struct TableDocument {
    QStringList captions;
    std::vector<QStringList> rows;
    std::vector<double> widths; // shares; a column past the list takes 1
    QString note;
};
QString writeTableDocument(const QString &file, const RptSettings &s, const TableDocument &table, Transaction &unit,
                           const Progress &progress, double progressFrom, double progressSpan);
