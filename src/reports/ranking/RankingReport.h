#pragma once

#include "core/ScoreEngine.h"
#include "platform/ui/Progress.h"
#include "reports/framework/RptSettings.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ReportCanvas;

// What the ranking dialogs add to the report settings. Ranks are dense
// (1, 1, 2) when "名次不连续" is not ticked, else they skip after ties
// (1, 2, 2, 4).
// Menu: 综合报表 → 总分前N名分布表(自定义), 各科两端人数分布表, 各班总分名次明细表 and 各班单科名次明细表
//   (RankingCommands.cpp).

struct TopNSettings {
    QVector<qint16> limits; // the ticked limits, in row order
    RankStyle rankStyle = RankStyle::Competition;
};

struct BothEndsSettings {
    int first = 10;      // 前N名
    int last = 10;       // 后N名
    int scopeClass = 0;  // 1 or more: that class alone; else the ticked classes
    RankStyle rankStyle = RankStyle::Competition;
};

struct RankBandSettings {
    int start = 1;
    int end = 500;
    int width = 10;
    RankStyle rankStyle = RankStyle::Competition;
    bool singleSubject = false; // rank the one subject passed, whatever "重新计算" says
};

// ---------------------------------------------------------------- checks

// The bands' refusals after the boxes were normalised ("" when they pass).
QString rankBandRefusal(int start, int end, int width);

// ---------------------------------------------------------------- figures

// One row of a top-N block: 总分 or a subject.
struct TopNRow {
    QString caption;
    float lowest = 0, highest = 0;
    QVector<qint32> counts; // per class
    qint32 sum = 0;
};
// The rows of the block of one limit: how many of each class stand among
// the grade's first N of the total, and of the total and each subject.
QVector<TopNRow> topNBlock(const RptSettings &s, const TopNSettings &t, int n);

// The columns of the both-ends table: each subject, then the total; for
// each the first N and the last N students (name followed by the value),
// best first and worst first. Cells without a student are empty.
struct BothEndsColumn {
    QString caption;
    QStringList top;    // first N
    QStringList bottom; // last N, the lowest first
};
QVector<BothEndsColumn> bothEndsColumns(const RptSettings &s, const BothEndsSettings &b);

// The bands of ranks and their figures.
struct RankBand {
    int low = 0, high = 0;
    float average = 0;
    QVector<qint32> counts; // per class
};
int rankBandCount(int start, int end, int width);
QVector<RankBand> rankBands(const RptSettings &s, const RankBandSettings &b);

// ---------------------------------------------------------------- texts

QString rankClassLabel(int cls, bool chinese);
QString topNCaption(int n);
QString bothEndsRowLabel(int row, int first, int last); // row 1 .. first + last
QString countText(qint32 count, qint32 running);

// ---------------------------------------------------------------- outputs

// The canvas layouts, on a page already set up, and the documents. Every
// working total or rank lives in memory for the one output; nothing is
// written into the score rows. Each throws on failure.
void buildZFQianNRpt(ReportCanvas &rpt, const RptSettings &s, const TopNSettings &t, const Progress &progress);
void buildLiangDuanFBRpt(ReportCanvas &rpt, const RptSettings &s, const BothEndsSettings &b,
                         const Progress &progress);
void buildMingciDetailRpt(ReportCanvas &rpt, const RptSettings &s, const RankBandSettings &b,
                          const Progress &progress);

void writeZFQianNWord(const QString &file, const RptSettings &s, const TopNSettings &t, const Progress &progress);
void writeLiangDuanFBWord(const QString &file, const RptSettings &s, const BothEndsSettings &b,
                          const Progress &progress);
void writeMingciDetailWord(const QString &file, const RptSettings &s, const RankBandSettings &b,
                           const Progress &progress);
