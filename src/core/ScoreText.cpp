#include "ScoreText.h"

#include "platform/ui/NumberRule.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

bool isSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\u3000';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int digitValue(QChar c, int radix)
{
    int d = -1;
    if (isDigit(c))
        d = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        d = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        d = c.unicode() - u'A' + 10;
    return d < radix ? d : -1;
}

// The digits after "&H" or "&O", blanks skipped.
double radixValue(const QString &text, int pos, int radix)
{
    double value = 0;
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (isSkipped(c))
            continue;
        const int d = digitValue(c, radix);
        if (d < 0)
            break;
        value = value * radix + d;
    }
    return std::isfinite(value) ? value : 0;
}

// The leading number without the skipped blanks, turned into a value by
// the C locale's reader.
double leadingValue(const QString &text)
{
    QString number;
    int pos = 0;
    const int n = int(text.size());
    auto skip = [&] {
        while (pos < n && isSkipped(text.at(pos)))
            ++pos;
    };

    skip();
    if (pos + 1 < n && text.at(pos) == u'&') {
        const QChar p = text.at(pos + 1).toUpper();
        if (p == u'H')
            return radixValue(text, pos + 2, 16);
        if (p == u'O')
            return radixValue(text, pos + 2, 8);
        return 0;
    }
    if (pos < n && (text.at(pos) == u'-' || text.at(pos) == u'+')) {
        if (text.at(pos) == u'-')
            number += u'-';
        ++pos;
    }
    QString whole, fraction;
    bool point = false;
    for (; pos < n; ++pos) {
        const QChar c = text.at(pos);
        if (isSkipped(c))
            continue;
        if (isDigit(c))
            (point ? fraction : whole) += c;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return 0;
    // "5." and ".5" spelled so that any reader takes them.
    number += whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!fraction.isEmpty())
        number += u'.' + fraction;

    skip();
    if (pos < n && (text.at(pos).toUpper() == u'E' || text.at(pos).toUpper() == u'D')) {
        QString exponent = QStringLiteral("e");
        int p = pos + 1;
        while (p < n && isSkipped(text.at(p)))
            ++p;
        if (p < n && (text.at(p) == u'-' || text.at(p) == u'+'))
            exponent += text.at(p++);
        int significant = 0;
        for (; p < n; ++p) {
            const QChar c = text.at(p);
            if (isSkipped(c))
                continue;
            if (!isDigit(c))
                break;
            // Leading zeros dropped; longer exponents overflow anyway.
            if (!(c == u'0' && significant == 0) && significant < 6) {
                exponent += c;
                ++significant;
            }
        }
        if (significant > 0) // "1E00" is 1
            number += exponent;
    }

    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // A number too large for any score reads as no number at all.
    return ok && std::isfinite(value) ? value + 0.0 : 0; // + 0.0: no "-0"
}

} // namespace

double scoreValue(const QString &text)
{
    // Plain decimals such as "85" or "92.5" are nearly every score: read
    // them directly.
    if (text.size() > 0 && text.size() < 24) {
        char buf[24];
        int len = 0, dots = 0;
        bool plain = true;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if ((u >= u'0' && u <= u'9') || (u == u'.' && ++dots == 1)) {
                buf[len++] = char(u);
            } else {
                plain = false;
                break;
            }
        }
        double v = 0;
        if (plain) {
            const auto r = std::from_chars(buf, buf + len, v);
            if (r.ec == std::errc() && r.ptr == buf + len)
                return v;
        }
    }
    // Full-width digits, point and signs (a Chinese input method's, older
    // files') read as the number rule reads them: "１２" is 12 in a total
    // as in a composite.
    return leadingValue(numberrule::plainText(text));
}

bool isNumericText(const QString &text)
{
    const int n = int(text.size());
    int pos = 0;
    auto blank = [&](int i) { return text.at(i) == u' ' || text.at(i) == u'\t'; };
    auto digitsFrom = [&](int &i) {
        const int start = i;
        while (i < n && isDigit(text.at(i)))
            ++i;
        return i - start;
    };

    while (pos < n && blank(pos))
        ++pos;
    if (pos < n && (text.at(pos) == u'+' || text.at(pos) == u'-'))
        ++pos;
    int mantissa = digitsFrom(pos);
    if (pos < n && text.at(pos) == u'.') {
        ++pos;
        mantissa += digitsFrom(pos);
    }
    if (mantissa == 0)
        return false;
    if (pos < n && (text.at(pos).toUpper() == u'E' || text.at(pos).toUpper() == u'D')) {
        ++pos;
        if (pos < n && (text.at(pos) == u'+' || text.at(pos) == u'-'))
            ++pos;
        if (digitsFrom(pos) == 0)
            return false;
    }
    while (pos < n && blank(pos))
        ++pos;
    return pos == n;
}

std::optional<double> wholeScore(const QString &text)
{
    const QString plain = numberrule::plainText(text).trimmed();
    return isNumericText(plain) ? std::optional<double>(scoreValue(plain)) : std::nullopt;
}

bool hasScore(const QString &text)
{
    for (QChar c : text)
        if (!c.isSpace())
            return true;
    return false;
}

bool hasScore(const QVariant &value)
{
    return !value.isNull() && hasScore(value.toString());
}

bool holdsDigit(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}
