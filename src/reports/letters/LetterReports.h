#pragma once

#include "reports/scoredetail/ScoreList.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

class ReportCanvas;

// The letter-grade reports: the summary lists and strips (the score lists
// over the letter-grade table tHSRex, a letter beside each subject) and the
// detail sheet and document (score and letter of every subject and total,
// the letter counts and the rank of the weighted letter score).
// Menu: 成绩明细表 → ABCD成绩简明表 (mnu_ABCDScore) and ABCD成绩详细表 (mnu_ABCDScoreDetail).

// The five letter labels from the dialog's boxes, best first: an empty box
// stands for its letter "A" .. "E"; any other text, blanks too, as typed.
QStringList letterLabels(const QStringList &boxes);

// The caption a summary column is headed by: "等级" for a letter column
// (any caption holding "等级"), the caption itself otherwise.
QString letterHeading(const QString &caption);

// The table codes of the summary: lists "(表二十一.样式①/②)", strips
// "(表二十二.样式①/②)".
QString letterListCode(ScoreListKind kind, ScoreListStyle style);

// The summary layouts: the score list of the given kind and style over
// tHSRex. The letter rows of the scope's class (of the grade for a group
// scope) are rebuilt with the weights 0, with calcAgain holding the list's
// working totals and ranks (tHSR is left as it is), all in one unit with
// the reading of the rows.
void buildLetterList(ReportCanvas &rpt, ScoreListKind kind, ScoreListStyle style, const RptSettings &s,
                     const ScoreListExtras &x, const QStringList &labels, const Progress &progress);

// What the detail dialog adds: the labels, the lowest totals of the letters
// A to D, and the weights of labels 1 to 4 in 等级成绩 (the fifth weighs 1).
struct LetterDetailDef {
    QStringList labels = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                          QStringLiteral("E")};
    std::array<float, 4> lines = {500, 400, 300, 200};
    std::array<float, 4> weights = {5, 4, 3, 2};
};

// The letter of a total against the four lines, "A" to "E" whatever the
// labels; nothing for a blank total.
QString totalLetter(const QVariant &total, const std::array<float, 4> &lines);

// How a detail caption is shown: a column of its own, or a score with its
// letter (a subject with its stored letter, a total with its total letter).
enum class LetterColumnKind { Single, Subject, Total };
LetterColumnKind letterColumnKind(const QString &caption);

// With calcAgain: the letter rows of every class rebuilt with the dialog's
// weights and the working totals and ranks of the chosen total mode (tHSR
// is left as it is), and 等级名次 ranked over
// the grade less the unticked classes, by the student scope and the rank
// style. Nothing without calcAgain. Joins the caller's transaction.
void rebuildLetterDetail(const RptSettings &s, const ScoreListExtras &x, const LetterDetailDef &def,
                         const Progress &progress);

// The rows of the detail in the list's order, each as the texts of its
// cells: one per single column, score and letter for the others; the
// document joins the two ("92A").
std::vector<std::vector<QStringList>> letterDetailCells(const RptSettings &s, const ScoreListExtras &x,
                                                        const LetterDetailDef &def);

// The table code of the detail sheet.
QString letterDetailCode();

// The detail sheet on the canvas, fitted onto one page: titles, code and
// page count as the score lists have them, the table as blocks of labels.
// The rebuild (with calcAgain) and the layout are one unit.
void buildABCDScoresDetailRpt(ReportCanvas &rpt, const RptSettings &s, const ScoreListExtras &x,
                              const LetterDetailDef &def, const Progress &progress);

// The detail as a word-processor document: a centred title (school name
// and main title) in the data font and one table, a caption row and a row
// per counted student; cells "92A", "450B", plain columns their value. The
// rebuild is kept only when the document was saved. Returns the path
// written; failures rise as AppError.
QString writeABCDScoresDetailWord(const QString &file, const RptSettings &s, const ScoreListExtras &x,
                                  const LetterDetailDef &def, const Progress &progress);
