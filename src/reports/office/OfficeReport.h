#pragma once

// Menu: 综合报表 → 送交上级部门统计表 (mnu_ShongjiaoBiao).

#include "reports/framework/ReportJob.h"
#include "reports/framework/RptSettings.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

class ReportCanvas;

// What the education-office table takes from its dialog besides the
// frame's settings.
struct ShangJiaoExtras {
    int style = 0;                        // 0 小计, 1 累计, 2 小计/累计
    QString tianBaoRen;                   // 填报人, as typed
    QString tianBaoDate;                  // 填报日期, as typed
    std::array<float, 3> totalBands{300, 600, 20}; // start, end, step
    std::array<float, 3> subjectBands{30, 140, 10};
};

// One score band of a definition (start, end, step), counted from the top.
// A band counts from its lower end up to the lower end of the band above
// (the top one has no ceiling, the bottom one takes everything below the
// band above it), so every score is in one band whatever the captions'
// closed ends leave between them.
struct OfficeBand {
    float lower = 0; // kBottomBand for the bottom band
    QString subjectCaption; // "139.9\r\n～\r\n130"
    QString totalCaption;   // "599.9~\r\n580"
};

// The bands of a definition: Int((end - start) / step) + 2 of them, the top
// one from the end up, the bottom one captioned below the start.
// Throws AppError when the step is not above 0 or the end lies below the
// start, which the dialog refuses before it gets here.
QVector<OfficeBand> shangJiaoBands(const std::array<float, 3> &definition);

// The total bands a dialog starts from for a total of fullMark points (the
// ticked subjects' full marks): 40 % to 80 % of it, each end to a multiple
// of 10, in steps of 20 (10 up to 300 points), so that 750 gives 300, 600,
// 20. Without a full mark, 300, 600, 20.
std::array<float, 3> shangJiaoTotalBandDefaults(float fullMark);

// The figures of one subject row.
struct OfficeSubjectRow {
    QString subject;
    qint32 candidates = 0;
    float highest = 0;
    QString average, passRate, goodRate, excellentRate; // as printed
    QVector<qint32> bandCounts;                         // per subject band
};

// Every figure of one output, counted once and laid out or written from.
struct OfficeFigures {
    float fullMark = 0; // the ticked subjects' full marks summed
    QVector<OfficeBand> subjectBands, totalBands;
    QVector<OfficeSubjectRow> rows;
    QVector<qint32> totalCounts; // per total band
};

// Where the counting moves the progress bar: from + span x share for the
// subjects' statistics, their band counts and the total bands, in the
// order each output shows them.
struct OfficeProgressPlan {
    double subjectsFrom, subjectsSpan;
    double bandsFrom, bandsSpan;
    double totalsFrom, totalsSpan;
};

// Counts the figures over the grade of the exam less the unticked classes,
// rows flagged for statistics only; "总分" as the statistics read it (a
// working total while one lives).
OfficeFigures countShangJiao(const RptSettings &settings, const ShangJiaoExtras &extras,
                             const OfficeProgressPlan &plan, const Progress &progress);

// A band cell of a subject row in the chosen style: the count, the running
// sum, or both as "12/57".
QString shangJiaoBandCell(int style, qint32 count, qint32 running);

// The table on the canvas and the table as a document.
void buildShangJiaoRpt(ReportCanvas &rpt, const RptSettings &settings, const ShangJiaoExtras &extras,
                       const Progress &progress);
QString writeShangJiaoWord(const QString &file, const RptSettings &settings, const ShangJiaoExtras &extras,
                           const Progress &progress);

// The report as the frame's outputs run it. With settings.calcAgain the
// total of every row of the exam is the sum of the ticked subjects (with
// their coefficients when settings.useDiscount), worked out for this output
// only: the stored totals are left as they are.
ReportJob shangJiaoJob(std::function<ShangJiaoExtras()> extras);
