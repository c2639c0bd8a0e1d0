/*
 * Turns the texts of the score-band boxes into numbers and supplies values for empty ones. It
 * works on texts alone and touches no widget, so a caller gets back values, or the index of a
 * wrong box with its message. checkStepBoxes() reads all three boxes before it compares them, and
 * the first failure ends the check.
 */
#include "BandChecks.h"

#include "core/ExamRows.h"
#include "core/ScoreText.h"
#include "core/TextRoutines.h"
#include "reports/framework/ReportPage.h"

#include <algorithm>
#include <cmath>

StepDefaults stepDefaults(float s)
{
    StepDefaults d;
    d.upper = singleText(s);
    // The largest drop is tried first, so the first positive result is the smallest: for 150, i =
    // 10, 9 and 8 give -50, -30 and -10, and i = 7 gives 10.
    for (int i = 10; i >= 1; --i) {
        const float lower = s - 20.0f * float(i);
        if (lower > 0) {
            d.lower = singleText(lower);
            break;
        }
    }
    d.step = QStringLiteral("20");
    return d;
}

StepCheck checkStepBoxes(const QString &upper, const QString &lower, const QString &step, bool upperAboveZero)
{
    static const char *const names[] = {"上限分", "下限分", "间隔分"};
    StepCheck c;
    const QString *texts[] = {&upper, &lower, &step};
    float *values[] = {&c.upper, &c.lower, &c.step};
    auto bad = [&c](int box, const QString &message) {
        c.badBox = box;
        c.message = message;
        return c;
    };
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromUtf8(names[i]);
        if (texts[i]->trimmed().isEmpty())
            return bad(i, QStringLiteral("请您输入%1!").arg(name));
        if (!isNumericText(*texts[i]))
            return bad(i, QStringLiteral("%1须是一个数字,请您重新输入!").arg(name));
        *values[i] = float(scoreValue(*texts[i]));
    }
    // Negated like this, the test also refuses NaN.
    if (!(c.step > 0))
        return bad(2, QStringLiteral("间隔分须大于0,请您重新输入!"));
    if (upperAboveZero && !(c.upper > 0))
        return bad(0, QStringLiteral("上限分须大于0,请您重新输入!"));
    if (c.upper < c.lower)
        return bad(0, QStringLiteral("上限分不能小于下限分,请您重新输入!"));
    return c;
}

int topCountOf(const QString &text)
{
    // Other texts are rounded and clamped: 2.5 gives 2, 3.5 gives 4, and 40000 gives 32767.
    if (text.trimmed().isEmpty())
        return 6;
    // The box was taken whole: a number, never negative. nearbyint rounds
    // halves to the even neighbour in the default mode.
    return int(std::min(32767.0, std::nearbyint(std::max(0.0, text.toDouble()))));
}

QString stepOrDefault(const QString &step)
{
    // A step that is not 0 goes back as typed, not reformatted.
    return scoreValue(step) == 0 ? QStringLiteral("20") : step;
}
