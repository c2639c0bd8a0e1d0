#pragma once

#include "reports/framework/RptSettings.h"
#include "reports/framework/TeacherEvaluation.h"
#include "reports/framework/QualityOptions.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

// The teacher evaluation of one exam: per chosen subject a row per subject
// teacher of the chosen classes and a row for the whole grade, with counts,
// averages, standard scores, levels, segments and the teacher's weighted
// value and rank. The whole grade's row counts every counted row of the
// chosen classes, whoever teaches them, in all its cells alike. The canvas table and the document both print this model,
// so the two agree cell for cell.
// Menu: 综合报表 → 教师教学质量评价表 (mnu_TeJiaoXue).

// What the dialog adds to the frame's settings.
struct TeacherEvalOptions {
    SegmentTable segments;       // all six used; percent of the full mark unless inPoints
    bool inPoints = false;       // "启用分数标签"
    bool asCounts = false;       // "将百分率(%)转化为人数"
    bool cross = true;           // "交叉统计"
    int style = 0;               // segment cells: 0 "小计", 1 "累计", 2 "小计/累计"
    QVector<PingGuRow> rows;     // the evaluation rows
    float scale = 100;           // standard score = (x - mean) / sd * scale + offset
    float offset = 500;
};

inline constexpr int kEvalColumns = 18;

// The 18 cell texts of a row; the whole grade's row leaves the value and
// rank empty.
using TeacherEvalRow = std::array<QString, kEvalColumns>;

struct TeacherEvalBlock {
    QString subject;
    int teachers = 0;             // T: rows 0 .. T-1; row T is "全年级"
    QVector<TeacherEvalRow> rows;
};

struct TeacherEvalModel {
    QStringList levelNames;       // the four names of tABCDETable
    QVector<TeacherEvalBlock> blocks;
};

// Level captions: each name followed by "率", or by "人数" for counts.
QStringList levelCaptions(const QStringList &levelNames, bool asCounts);
// Segment captions, lines broken by CR LF: "90%" "以上"; "89.9" "～" "80%";
// ... ; "50%" "以下" (the unit "分" in points).
QStringList segmentCaptions(const SegmentTable &segments, bool inPoints);
// The tag of the page by style: "(表十一.样式①小计)共 1 页" ...
QString evalPageTag(int style);

// Names the teachers missing from the chosen classes (in memory), then
// computes every block inside one evaluation run of the scratch table,
// each subject evaluated and ranked right after its own rows, and leaves
// no scratch row behind. Progress: 30 before the first row, 30 to 100 over
// the rows (classes x subjects in all), 100 at the end.
TeacherEvalModel computeTeacherEval(const RptSettings &s, const TeacherEvalOptions &o, const Progress &progress);
