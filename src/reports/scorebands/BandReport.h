#pragma once

// Menu: 综合报表 → 总分分布及各班前N名一览表 and 各班各科分数段人数分布表; 成绩明细表 → 单科分数段细化表
//   (ScoreBandCommands.cpp).

#include "BandColumns.h"

#include "platform/ui/Progress.h"
#include "reports/framework/RptSettings.h"

#include <QString>

class ReportCanvas;

// What a score-band dialog adds to the report settings: the bands, how
// many names to list, precision, style, and the field the report counts.
// The total-score report counts 总分 over the ticked subjects; the
// single-subject report a subject's column, with its own two texts.
struct BandSettings {
    BandList bands;
    bool tenths = false;      // "0.1分"
    bool style2 = false;      // "样式②": count/running sum
    bool classSuffix = true;  // "需要班级后缀"
    int gradeX = 6;           // names of the grade's N highest totals
    int clsX = 6;             // names of each class's X highest totals
    QString field = QStringLiteral("总分");
    bool singleSubject = false;
};

// What the report counts: the field, recounted in memory over the ticked
// subjects when "重新计算" is ticked.
struct BandField;
BandField bandFieldOf(const RptSettings &settings, const BandSettings &bands);

// The title cell and page tag of the report.
QString bandTitleText(bool singleSubject, float fullMark);
QString bandPageTag(bool singleSubject, bool style2);
// A class as the tables label it: 三班 or 3班.
QString bandClassLabel(int cls, bool chinese);

// Lays the one-page band report out on the canvas, its page already set
// up: the band table in the upper 0.4 of the printable height, the name
// table below. Throws on a database failure.
void buildFenShuduanRpt(ReportCanvas &rpt, const RptSettings &settings, const BandSettings &bands,
                        const Progress &progress);

// Writes the same report as a word-processor document and returns the path
// written. Throws on failure; nothing is left behind then.
QString writeFenShuduanWord(const QString &file, const RptSettings &settings, const BandSettings &bands,
                            const Progress &progress);

// What the per-subject report adds to the report settings: equal steps
// (upper, lower, step) for every subject, or each subject's stored bands.
struct EachSubSettings {
    bool dengCha = true;
    BandList steps;
    bool tenths = false;
};
// The rows of one subject, highest scores first.
QVector<BandColumn> eachSubRowsOf(const EachSubSettings &settings, const QString &subject);

// Lays the per-subject report out on one page: a block per subject, a
// column per class with its count and running count, and 合计. Throws on a
// database failure.
void buildEachSubFenBuRpt(ReportCanvas &rpt, const RptSettings &settings, const EachSubSettings &each,
                          const Progress &progress);

// Writes it as a document, a table per subject (the last subject first),
// cells "count/running sum"; returns the path written. Throws on failure;
// nothing is left behind then.
QString writeEachSubFenBuWord(const QString &file, const RptSettings &settings, const EachSubSettings &each,
                              const Progress &progress);
