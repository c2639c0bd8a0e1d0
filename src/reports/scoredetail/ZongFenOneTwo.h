#pragma once

#include <QString>

// The compositions of a grade's two extra totals (subject names joined by
// "+") as ZFOT stores them; empty texts when the grade has none.
struct ZongFenOneTwo {
    QString one;
    QString two;
};
ZongFenOneTwo loadZongFenOneTwo(const QString &grade);

// Stores both compositions in the grade's ZFOT row (added when there is
// none). Nothing is written, and false returned, when the grade or either
// composition is empty. Database errors rise.
bool saveZongFenOneTwo(const QString &grade, const QString &one, const QString &two);
