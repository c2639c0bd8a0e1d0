#pragma once

#include "reports/framework/RptSettings.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

class ReportCanvas;

// What the score detail dialog hands its score lists besides the settings
// record (which already carries the left-out classes and the coefficient
// flag).
struct ScoreListExtras {
    int colsPerPage = 1;        // "每页栏数": rows or strips side by side
    QString clsScope;           // a class label ("3班") or a group item ("全年段")
    QString sortItem = QStringLiteral("编号");
    bool sortAscending = true;
    bool consecutiveRanks = false; // ranks 1, 1, 2 ("名次不连续" unticked)
    bool showZFOneTwo = false;     // 总分一 and 总分二 instead of 总分
    int rowSpacing = 1;            // strips only: the band's height times this
    QStringList selCols;           // column captions in report order
};

// The two kinds and two styles of the score lists.
enum class ScoreListKind { List, Strips };
enum class ScoreListStyle { Lines, Boxes };

// Where a score list's rows come from, when not from the stored score rows
// as they stand: another table keyed like tHSR (the letter-grade table),
// its own table code, the text a caption is headed by, and a rebuild of
// that table run in one unit with the recompute and the reading of the
// rows. Progress: framed once the page frame is laid, the recompute from
// recomputeFrom over recomputeSpan.
struct ScoreListSource {
    QString table = QStringLiteral("tHSR");
    QString code;                                    // empty: scoreListCode
    std::function<QString(const QString &)> heading; // none: the caption itself
    std::function<void(const Progress &)> rebuild;
    double framed = 20;
    double recomputeFrom = 30;
    double recomputeSpan = 60;
};

// Lays a score list out on the canvas (its page already set up): titles,
// the table code, page columns, the column captions and one bound band per
// counted score row. With calcAgain the totals and ranks of the chosen
// total mode are recomputed first and stored; the recompute and the reading
// of the rows are one unit, so a failure leaves the stored totals and ranks
// as they were. Failures rise as AppError (DbError for the database).
void buildScoreList(ReportCanvas &rpt, ScoreListKind kind, ScoreListStyle style, const RptSettings &s,
                    const ScoreListExtras &x, const Progress &progress, const ScoreListSource &source = {});

// The four layouts under the names the dialog knows them by.
void buildScoresRpt(ReportCanvas &rpt, const RptSettings &s, const ScoreListExtras &x, const Progress &progress);
void buildScoresRptEX(ReportCanvas &rpt, const RptSettings &s, const ScoreListExtras &x, const Progress &progress);
void buildScoresTiaoRpt(ReportCanvas &rpt, const RptSettings &s, const ScoreListExtras &x, const Progress &progress);
void buildScoresTiaoRptEX(ReportCanvas &rpt, const RptSettings &s, const ScoreListExtras &x,
                          const Progress &progress);

// Titles, date, footnote, the table code, page columns and the page-count
// chain: what every score list lays out the same way.
void layoutScoreListFrame(ReportCanvas &rpt, const RptSettings &s, const QString &code, int cols,
                          const Progress &progress, double framed = 20);

// The table code a layout prints: "(表一.样式①)" and so on.
QString scoreListCode(ScoreListKind kind, ScoreListStyle style);

// Recomputes and stores the totals and ranks of the chosen total mode over
// the ticked subjects: 总分 (with coefficients when s.useDiscount), the class
// ranks of the ticked classes and the grade rank less the left-out classes;
// or 总分一 and 总分二 by the grade's compositions (all ticked subjects
// where a composition names none of them, or the grade has none) with
// their ranks, leaving 总分, 班级名次 and 年段名次 as stored. Ranks take the
// student scope of the settings. One unit.
// Progress runs from progressFrom over progressSpan.
void recalcScoreListTotals(const RptSettings &s, const ScoreListExtras &x, const Progress &progress,
                           double progressFrom = 30, double progressSpan = 60);

// The counted score rows of a list (of tHSR, or of a table keyed alike), in
// its order: the fields the captions stand for (columns named as the
// fields), each field once.
struct ScoreListRows {
    QStringList columns;
    std::vector<QVariantList> rows;
};
ScoreListRows selectScoreListRows(const RptSettings &s, const ScoreListExtras &x,
                                  const QString &table = QStringLiteral("tHSR"));
