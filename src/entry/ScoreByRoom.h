#pragma once

#include "core/Exam.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

// Score rows of an exam kept in the order of the exam rooms: made from the
// exam's room arrangement (tKaoShiBianPai), shown room by room, seat by seat.
// Menu: 成绩 → 按考室成绩录入 (mnu_ScoreInputByKS).

// Creates or updates the exam's score row of every arranged student: the
// arrangement's student fields that hold a value, its room into KS and its
// seat into KSNum; scores are never written. One transaction. Tells the user
// why when it cannot (no grade, no arrangement, a failure) and gives false.
// writes, when given, says which classes the user may write (0: the
// students without a class): the arranged students of the others are
// passed over, their classes in skipped.
bool genKSScoreRows(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                    const Progress &progress, const std::function<bool(int cls)> &writes = {},
                    QList<int> *skipped = nullptr);

// The rooms that occur in the exam's score rows, ascending; empty when none.
QStringList ksRoomNumbers(const Exam &exam);

// The exam's score rows of one room (room < 1: every room), ordered by room,
// then seat; or by field (a score column by value), rows of equal value in
// room and seat order.
std::shared_ptr<Recordset> openKSScoreRows(const Exam &exam, int room, const QString &field = QString(),
                                           bool descending = false);

// The grid caption: the exam's texts, then the room ("" none chosen,
// "所有考室", or a number).
QString ksGridCaption(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                      const QString &room);

// The message for a failure of the room list or the generation: the upgrade
// hint when the score table lacks KS or KSNum, otherwise the cause.
void showKSFailure(const AppError &error);
