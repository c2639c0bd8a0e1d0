#pragma once

#include "core/Evaluation.h"
#include "core/Exam.h"
#include "core/ScoreArithmetic.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>
#include <memory>

class WriteRights;

// What the two-paper entry and the score tools compute apart from their
// windows.
// Menu: 成绩 → AB卷成绩录入 (mnu_ABScoresinput); 系统 → 成绩换算 (mnu_ScoreCal) and 综合科换算
//   (mnu_ZHCal); 综合报表 → 各类型成绩总评表 (mnu_ZongPingScore).

// The subject's score of two papers: the sum of their values, blank when
// both are blank.
QString abPaperSum(const QString &paper1, const QString &paper2);

// The exam's two-paper rows (one class when cls >= 1, the grade for a group
// label) ordered by one field; a score or paper column by value, equal
// values in class and number order. Null while the exam is incomplete.
std::shared_ptr<Recordset> openABRowsSortedBy(const Exam &exam, int cls, const QString &field, bool descending);

// The confirmations of the conversion and the composite.
QString scoreCalQuestion(const QString &subject, const QString &op, const QString &factor);
QString zhCalQuestion(const QString &target, const QStringList &operands);
// The refusal of a composite whose target is also one of its operands.
QString zhTargetAmongOperandsText(const QString &target);
// The rows a conversion or the composite left for one cause, "3班 5号 张三
// 152.5", in class and number order.
QStringList rowsLeft(const std::vector<ScoreLeft> &rows, ScoreLeft::Cause cause);
// A heading and the rows under it: at most 20 rows, then their count.
QString rowListText(const QString &heading, const QStringList &rows);
// What the composite's report adds for sums above the full mark.
QString zhAboveFullMarkText(const QString &target, float fullMark, const QStringList &rows);
// What the reports of a conversion (converting true) or of the composite
// add for the rows they left, each cause under its heading; empty when none.
QString scoresLeftText(const ScoreRun &run, const QString &subject, float fullMark, bool converting);

// Overall evaluation: the caption of source i (0 to 3).
QString zongPingSourceCaption(int i);
// The confirmation, listing the chosen sources two to a line.
QString zongPingQuestion(const QString &year, const QString &grade, const QString &xueqi, const QString &testt,
                         const ZongPingSources &sources);
// Stores the default weights of a year and grade, 25 each for every subject
// of tsubs, when it has none (nothing without a year or grade).
void addZongPingDefaults(const QString &year, const QString &grade);
// The subjects an evaluation of the year and grade writes: those ticked in
// its weight rows, or, before any is stored, every subject of tsubs (the
// defaults addZongPingDefaults stores, ticked). Reads only.
QStringList zongPingSubjects(const QString &year, const QString &grade);
// Empty when rights cover everything an evaluation into target removes and
// writes (zongPingSubjects, the roll's classes, and every grade, class and
// subject the target's rows hold now); else the refusal naming the rest.
QString zongPingRefusal(const WriteRights &rights, const Exam &target);
// The weight rows of a year and grade, in table order. Null without a year
// or grade.
std::shared_ptr<Recordset> zongPingRows(const QString &year, const QString &grade);
// A weight cell when it is stored, as the number rule read it: empty or 0
// stores 25.
QVariant weightStoredValue(const QVariant &read);
