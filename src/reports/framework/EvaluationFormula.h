#pragma once

#include "TeacherEvaluation.h"

#include <QString>
#include <QVector>

// The weighted evaluation value of the teacher and head-teacher evaluations:
// five rows of weight, operator and item, their formula text and the notes
// on how the levels are counted. Plain texts, shared by both dialogs.

namespace evaluation {

inline constexpr int kRows = 5;

// 1.0 乘 平均分, 200 乘 优秀率, 150 乘 良好率, 100 乘 及格率, -50 乘 低分率.
QVector<PingGuRow> defaultRows();
// "加", "减", "乘", "除" and "平均分" ... "低分率", in list order.
QStringList operatorWords();
QStringList itemCaptions();

// name + "=(" + weight sign item + ")+(" ... + ")", the sign of an unknown
// operator empty: "教师评估值=(1.0x平均分)+(200x优秀率)+...".
QString formulaText(const QString &name, const QVector<PingGuRow> &rows);

// The first line of the three-line footnote, by counting form.
QString levelSentence(bool cross);
// The note beside "交叉统计", by counting form.
QString levelNote(bool cross);
// levelSentence, CR LF, "2." + formula, CR LF, "3.参加统计的班级=" + classes.
QString threeLineFootnote(bool cross, const QString &formula, const QString &classTitle);

} // namespace evaluation
