/*
 * Turns a typed text into a number with its clean text, or into a refusal message. readNumberText
 * takes the steps in order: characters are made plain, the shape is checked before any conversion,
 * then sign, upper limit and kind are applied. The first check that fails ends the reading, so a
 * refused text carries one message.
 */
#include "NumberRule.h"

#include <cmath>

// Full-width forms lie at a fixed distance from ASCII: U+FF15 gives 0xFF15 - 0xFF01 + 0x21 = 0x35,
// the figure 5.
QChar numberrule::plainChar(QChar c)
{
    const char16_t u = c.unicode();
    // Every full-width form of a printable ASCII character (digits, point,
    // signs, the exponent's E and D, the & of &H1F) is that character.
    if (u >= 0xFF01 && u <= 0xFF5E)
        return QChar(char16_t(u - 0xFF01 + 0x21));
    if (u == u'。')
        return QLatin1Char('.');
    return c;
}

namespace {

// A decimal written as it is stored: an optional minus, digits, and digits
// after a point if there is one ("85", "-2.5"; not "+5", ".5" or "5.").
// A scan rather than a pattern: imports read every score cell through here.
bool plainDecimal(const QString &text)
{
    qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const auto digits = [&text, &i] {
        const qsizetype from = i;
        while (i < text.size() && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9')
            ++i;
        return i > from;
    };
    if (!digits())
        return false;
    if (i == text.size())
        return true;
    if (text.at(i) != QLatin1Char('.'))
        return false;
    ++i;
    return digits() && i == text.size();
}

} // namespace

namespace numberrule {

bool numberLike(const QString &text)
{
    const QString t = text.trimmed();
    bool point = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0)
            continue;
        else
            return false;
    }
    return true;
}

double roundHalfEven(double v)
{
    const double r = std::round(v);
    // std::round takes halves away from zero, so they go another way: 2.5 gives 2 * round(1.25) =
    // 2, and 3.5 gives 2 * round(1.75) = 4.
    if (std::fabs(v - std::trunc(v)) == 0.5)
        return 2.0 * std::round(v / 2.0);
    return r;
}

QString plainText(QString text)
{
    for (QChar &c : text)
        c = plainChar(c);
    return text;
}

} // namespace numberrule

NumberReading readNumberText(const QString &typed, const QString &name, NumberForm::Kind kind, NumberForm::Sign sign,
                             double most)
{
    NumberReading r;
    const QString text = numberrule::plainText(typed).trimmed();
    if (text.isEmpty())
        return r;
    bool ok = numberrule::numberLike(text);
    double v = ok ? text.toDouble(&ok) : 0;
    r.state = NumberReading::Refused;
    if (!ok || !std::isfinite(v)) {
        r.why = QStringLiteral("“%1”须填数字，“%2”不是数字，请重新输入!").arg(name, typed);
        return r;
    }
    if (v < 0 && sign == NumberForm::Unsigned) {
        r.why = QStringLiteral("“%1”不能是负数(填的是“%2”)，请重新输入!").arg(name, typed);
        return r;
    }
    // The limit meets the number as typed, before rounding: with most = 2, 2.5 is refused even for
    // RoundedInteger.
    if (v > most) {
        r.why =
            QStringLiteral("“%1”不能大于%2(填的是“%3”)，请重新输入!").arg(name, QString::number(most, 'g', 15), typed);
        return r;
    }
    if (kind != NumberForm::Decimal) {
        if (kind == NumberForm::Integer && v != std::trunc(v)) {
            r.why = QStringLiteral("“%1”须填整数，“%2”不是整数，请重新输入!").arg(name, typed);
            return r;
        }
        v = kind == NumberForm::WholePart ? std::floor(v) : numberrule::roundHalfEven(v);
        // Checked before the cast to qint64, which is undefined for a double out of its range.
        if (std::abs(v) > 2147483647.0) {
            r.why = QStringLiteral("“%1”的数“%2”太大，请重新输入!").arg(name, typed);
            return r;
        }
        r.text = QString::number(qint64(v));
    } else {
        // Plain decimals keep their digits as typed ("85.50" stays so); "+5" becomes "5" and ".5"
        // becomes "0.5".
        r.text = plainDecimal(text) ? text : QString::number(v, 'g', 15);
    }
    if (v == 0)
        v = 0; // no "-0"
    r.state = NumberReading::Number;
    r.value = v;
    return r;
}
