#pragma once

#include "platform/document/DocxWriter.h"
#include "platform/ui/Progress.h"
#include "reports/framework/RptSettings.h"
#include "reports/framework/QualityOptions.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class ReportCanvas;

// The teaching-quality tracking table: for each ticked class and subject the
// figures of this exam (本次) under those of another exam of the same school
// year and grade (上次), with a column "合计" over the classes on the report.
//
// The two counting forms differ only in the second to fourth levels: the
// cross form counts every score at or above a level's line, the segment
// form each score in its band below the next line. In both a fourth level
// named exactly "低分" counts the scores at or below the low line; the
// stored name decides, whatever the options say.
// Menu: 综合报表 → 教学质量跟踪表(交叉统计)① and (分段统计)② (mnu_JiaoXueZhiLiangGenZong,
//   mnu_JiaoXueZhiLiangGenZongEX).

enum class TrackingForm { Cross, Segment };

// The tracking options beside RptSettings: the overview's segments, points
// or percent, counts or rates, and the exam compared (its semester and exam
// type; the year and grade are this exam's).
struct QualityTrackingExtras : QualityExtras {
    QString semesterEx;
    QString examTypeEx;
};

// Which exam a half of a row shows.
enum class TrackingSide { Compared = 0, This = 1 };

// One exam's figures, per class and subject (index class × subjects +
// subject), the segment counts per class, subject and segment.
struct TrackingCounts {
    std::vector<qint32> sitters;
    std::vector<float> sums;
    std::array<std::vector<qint32>, 4> levels;
    std::vector<qint32> segments;
};

// Every figure of one output, computed once: both the canvas table and the
// document render these, and the column "合计" is summed from them.
struct TrackingFigures {
    QVector<qint16> classes;
    QStringList subjects;
    QStringList segStart, segEnd; // the used segments' bounds as texts
    SegmentTable segments;        // every segment given, for the counts
    bool inPoints = false;
    bool asCounts = false;
    bool chineseClsName = false;
    QStringList levelNames; // four
    bool fourthLevelAbove = true;

    std::vector<qint32> classSize; // this exam only
    QStringList headTeachers;
    std::vector<QString> subjectTeachers; // per class and subject, the same for both exams
    std::array<TrackingCounts, 2> exams;  // by TrackingSide

    int classCount() const { return int(classes.size()); }
    int subjectCount() const { return int(subjects.size()); }
    int segmentCount() const { return int(segStart.size()); }
    // Rows of a subject block: 到考人数, 科任老师, 平均分, four levels, then
    // one per used segment.
    int rowCount() const { return 7 + segmentCount(); }

    // The texts every rendering shows. A column c from 0 to classCount() - 1
    // is a class; classCount() is "合计".
    QString classLabel(int c) const;
    QString headTeacher(int c) const;
    QString classSizeText(int c) const;
    // The caption of row r (1 to rowCount()) of a block.
    QString rowCaption(int r) const;
    // The cell of row r of subject s for one exam; row 2 is the teacher
    // (empty in "合计"). Averages and rates "#0.00", 0.00 with no sitter;
    // counts as digits; segment cells always counts.
    QString value(TrackingSide side, int c, int s, int r) const;
};

// Reads the figures of both exams. beforeClass(j) is called before class j
// (1 to the class count) is read, for the progress. Failures rise as they
// came: no figure is ever guessed.
TrackingFigures trackingFigures(const RptSettings &settings, const QualityTrackingExtras &extras, TrackingForm form,
                                const std::function<void(int)> &beforeClass = {});

// The progress value at the start of column pass j of n columns (the
// classes and "合计"): 66 + 30 j / n after "重新计算", else 100 j / n.
double trackingProgress(const RptSettings &settings, int j, int n);

// The table on the canvas (its page already set up): one page filling the
// printable area. A printable area too narrow or too low for the fixed
// part is refused with an AppError saying so.
// The cross form (教学质量跟踪表①).
void buildGenZongRpt(ReportCanvas &rpt, const RptSettings &settings, const QualityTrackingExtras &extras,
                     const Progress &progress);
// The segment form (教学质量跟踪表②).
void buildGenZongRptEX(ReportCanvas &rpt, const RptSettings &settings, const QualityTrackingExtras &extras,
                       const Progress &progress);

// The table as a word-processor document: two centred title lines in the
// data font, then one table of 4 + 25 × subjects rows and classes + 4
// columns, on the chosen paper's sheet. Any failure throws with its cause
// and no file is written.
DocxWriter trackingDocument(TrackingForm form, const RptSettings &settings, const QualityTrackingExtras &extras,
                            const Progress &progress);

// The document saved under file; returns the path written.
QString writeGenZongWord(const QString &file, const RptSettings &settings, const QualityTrackingExtras &extras,
                         const Progress &progress);
QString writeGenZongWordEX(const QString &file, const RptSettings &settings, const QualityTrackingExtras &extras,
                           const Progress &progress);

// The tracking table as the frame's outputs run it, in one unit of work
// each: a working total of the ticked subjects where the settings ask for
// "总分" with "重新计算" (never stored; the exam compared keeps its stored
// totals), then the layout or the document. The document step sets the
// canvas's page up for the report kind as the layout does.
struct ReportJob;
ReportJob trackingJob(TrackingForm form, std::function<QualityTrackingExtras()> extras);
