#pragma once

#include "core/ExamRecompute.h"
#include "core/ScoreEngine.h"
#include "core/Exam.h"
#include "core/StatsRange.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

// What the "应用" button of a report dialog asks for one exam.
struct StatsApplyRequest {
    int range = 0;                 // 0 全部范围, 1 总分大于, 2 年段前, 3 班级前X名
    int scope = 0;                 // 0 全部考生, 1 本校学籍, 2 外校学籍
    float zongFen = 0;             // the threshold of range 1, as the number box read it
    qint32 njMingci = 0;           // the grade-rank limit of range 2
    QStringList subjects;          // ticked, without the total; empty when none
    QVector<qint16> unselClasses;  // classes left out of the grade ranking
    RankStyle rankStyle = RankStyle::Competition; // "名次不连续" ticked: 1, 2, 2, 4
    // Range 3 leaves every flag as the class top-X dialog set it (the
    // user-defined tables); otherwise the flags are first reset by scope.
    bool classTopXKeepsFlags = false;
};

struct StatsApplyResult {
    bool applied = false;
    QString message; // the refusal or the success message
};

// Stores the statistics range of the exam and sets the statistics flags
// of its score rows by scope and range (ranking the grade first for range
// 2). The subjects a range needs are checked before anything is written,
// and everything is written in one transaction, so a refused or failed
// Apply leaves the database as it was. The student scope goes into
// gbytStsfanWei when the range is applied. Database failures rise.
StatsApplyResult applyStatsRange(const Exam &exam, const StatsApplyRequest &request);

// The rights question of every Apply of a statistics range: the stored
// range, totals, ranks and flags are the whole grade's, so the user must
// hold the grade, every class of the exam's score rows and every class the
// Apply ranks (the class top-X ranks each class its caller lists, whether
// it holds rows yet or not). Empty when he does; else the usual refusal
// naming what lies outside.
QString statsRangeRefusal(const Exam &exam, const QVector<qint16> &ranked = {});

// The one store of every Apply of a statistics range (the report dialogs,
// the single-subject dialogs, the class top-X dialog, the user-defined
// tables): the rights question first (the classes the steps rank among
// those asked), then the range stored and the steps run over the exam's
// score rows (subjects as recomputeExam takes them), in one transaction. A
// refusal throws AppError before anything is written; database failures
// rise and roll everything back.
void storeStatsRange(const Exam &exam, const TongjiFanWei &range, const QStringList &subjects,
                     const std::vector<RecomputeStep> &steps, const Progress &progress = {});

// The same rights question before the class top-X dialog opens: its only
// purpose is an Apply of the whole grade. A refusal throws AppError.
// Nothing is written: the dialog holds the class limits it shows and
// stores them with its 应用 or an edited limit.
void prepareClassTopX(const Exam &exam);
