#pragma once

#include <QString>
#include <optional>

// The defaults an empty box of the equal-step bands gets, from the
// full-mark sum S of the ticked subjects: 上限分 S, 下限分 the smallest
// positive S - 20i (i up to 10; empty when S <= 20), 间隔分 20.
struct StepDefaults {
    QString upper, lower, step;
};
StepDefaults stepDefaults(float fullMark);

// The three step boxes as the report reads them, or the box that is wrong
// (0 上限分, 1 下限分, 2 间隔分) with the message that names it: each must
// be a number, the step above 0, the upper limit not below the lower (and
// above 0 where asked).
struct StepCheck {
    float upper = 0, lower = 0, step = 0;
    int badBox = -1;
    QString message;
    bool ok() const { return badBox < 0; }
};
StepCheck checkStepBoxes(const QString &upper, const QString &lower, const QString &step,
                         bool upperAboveZero = false);
// "间隔分" as the per-subject report takes it: "20" when it reads as 0
// (empty, 0 or no number).
QString stepOrDefault(const QString &step);

// A top-N number box, taken whole: its number to the nearest whole one
// (halves to the even one), 6 when the box is empty; at most 32767.
int topCountOf(const QString &text);
