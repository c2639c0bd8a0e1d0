#pragma once

// Menu: 综合报表 → 班主任工作质量评估 (mnu_ClsMasterZhiliang).

#include "platform/ui/Progress.h"
#include "reports/framework/RptSettings.h"
#include "reports/framework/TeacherEvaluation.h"
#include "reports/framework/QualityOptions.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// The head-teacher and subject-teacher evaluation of one exam as figures:
// a column per chosen class and the column "合计", per subject the students
// who sat, the subject teacher, the average, the four levels and the used
// score segments, and at the bottom each class's evaluation. The canvas
// table and the document both render this one model, so they show the same
// texts in either counting form.
//
// The cross form counts every level at or above its line (a fourth level
// named "低分" at or below its line); the segment form counts the second to
// fourth levels in their own bands.
enum class EvalForm { Cross, Segment };

// What the dialog adds to RptSettings for this report.
struct EvalOptions {
    EvalForm form = EvalForm::Cross;
    QualityExtras extras;      // segments, points, counts
    QVector<PingGuRow> rows;   // the five weighted rows of the value
};

// One subject block of one column, as its cells read.
struct EvalBlock {
    QString sat;
    QString teacher;
    QString average;
    std::array<QString, 4> levels;
    QStringList segments;
};

// The bottom rows "班级评估", k = 1 (lowest) to 8: 名次, 评估值, 低分率%,
// 及格率%, 良好率%, 优秀率%, 平均分, 班主任.
using EvalBottom = std::array<QString, 8>;

struct EvalColumn {
    QString label;       // "三班", "3班" or "合计"
    QString headTeacher; // the recorded name, or nothing
    QString size;        // 班生数
    std::vector<EvalBlock> blocks; // one per subject
    EvalBottom bottom;
};

// A class's evaluation as it was computed: the five items (the average in
// points, the four level shares as fractions), the value and the rank.
struct ClassEvaluation {
    int cls = 0;
    std::array<float, 5> items{};
    float value = 0;
    qint32 rank = 0;
};

struct HeadTeacherEvaluation {
    QString gradeName;
    QStringList subjects;
    std::array<QString, 4> levelCaptions; // level name + "率%" or "人数"
    QStringList segmentCaptions;          // of the used segments
    std::vector<EvalColumn> columns;      // the classes in the order given, then "合计"
    std::vector<ClassEvaluation> evaluations;
};

// The scratch row of a class: keyed by the class, whatever its head
// teacher's recorded name, so that two classes of one head teacher and a
// class without one are each evaluated on their own figures.
QString evalRowKey(int cls);

// Computes the model from the statistics library (rows with blnTongji set;
// "总分" read as the rows hold it, or as a working total while one lives).
// A class's five evaluation rows and the column "合计"'s leave out "总分"
// (the latter also "总分一" and "总分二"). The scratch rows of tePingGuBiao
// live in one evaluation run and are gone afterwards, however it ends.
// Progress: 61 to 66 and then 66 + 30 i / (n + 1) per column with
// settings.calcAgain, else 100 i / (n + 1); 0 at the end. Failures rise
// with their cause.
HeadTeacherEvaluation computeHeadTeacherEvaluation(const RptSettings &settings, const EvalOptions &options,
                                                   const Progress &progress);
