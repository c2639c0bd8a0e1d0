#pragma once

// The four level lines of a school year and grade set from the score
// distribution of one of its exams: the excellent line becomes the score
// that the top given share of the grade's counted students reach, and so on.
// No widgets: the level-line dialog hands its inputs over.

#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// The exams of the year and grade that have score rows, as list entries:
// "上学期**" + exam type for the first semester, then "下学期**" + type, each
// in the order the exam types first got rows.
QStringList listExamsOfGrade(const QString &year, const QString &grade);

// The semester (first three characters) and exam type (from the sixth on)
// of an entry; false for a text that is no entry.
bool splitExamEntry(const QString &entry, QString &xueqi, QString &testt);

// The low line counts from the bottom when the fourth level is named "低分",
// from the top otherwise.
bool lowLineFromBottom(const QString &fourthLevelName);

// The score at position k of the counted scores of the subject, ordered
// from the highest (or from the lowest when fromBottom), where k is
// percent × n / 100 rounded to the nearest whole number, a half to the even
// one. The counted scores are those of the exam's rows whose blnTongji is
// set and that hold a score in the subject: a blank has no place in n nor
// in the order; a text without a leading number ("缺考") counts as 0.
// 0 when k is not between 1 and n, for a total and for a subject without a
// score column.
float getScoreAtPercent(const QString &year, const QString &grade, const QString &xueqi, const QString &testt,
                        const QString &subject, double percent, bool fromBottom);

// A line set above its subject's full mark: line 0 to 3 is Es, liang,
// Jige, lowS.
struct LineAboveFullMark {
    QString subject;
    int line = 0;
    float value = 0;
    float fullMark = 0;
};

class WriteRights;

// The rights question of the proportions for the year and grade: refused,
// naming what lies outside, when the grade is not the user's or none of
// the subjects whose lines they set is; else the subjects outside the
// rights, whose rows keep their lines.
struct LevelLinesRights {
    QString refusal;
    QStringList kept;
};
LevelLinesRights levelLinesRights(const QString &year, const QString &grade, const WriteRights &rights);

// Sets Es, liang, Jige and lowS of every limit row of the year and grade
// from the exam, by the four percentages (excellent, good, pass, low); a
// line whose score comes out 0, or whose percentage is missing, keeps its
// value, and the totals' rows keep theirs, as do the rows of the subjects
// in kept (those outside the user's rights). One transaction; the progress
// moves per limit row and ends at 0. Database failures rise, with nothing
// changed. Returns the lines set above their row's full mark (a Null full
// mark is none): they are stored, since the scores reach them, but the
// full mark is likely wrong and the user is to be told.
std::vector<LineAboveFullMark> calcSubDimByBili(const QString &year, const QString &grade, const QString &xueqi,
                                                const QString &testt,
                                                const std::array<std::optional<float>, 4> &percents,
                                                bool lowFromBottom, const Progress &progress = {},
                                                const QStringList &kept = {});

// What the user is told of such lines, each named by its subject and its
// level name (levelNames: the four as the page shows them); empty when
// there are none.
QString linesAboveFullMarkText(const std::vector<LineAboveFullMark> &lines, const std::array<QString, 4> &levelNames);
