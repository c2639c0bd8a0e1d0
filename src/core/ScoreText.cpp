#include "ScoreText.h"

#include "platform/db/TextFunctions.h"
#include "platform/ui/NumberRule.h"


#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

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

// The characters of a score text as the readers see them: blanks left out,
// full-width forms in their plain ones. A null character is the end.
class ScoreChars {
public:
    explicit ScoreChars(QStringView text) : m_text(text) {}
    QChar peek()
    {
        while (m_pos < m_text.size() && isScoreBlank(m_text[m_pos]))
            ++m_pos;
        return m_pos < m_text.size() ? numberrule::plainChar(m_text[m_pos]) : QChar();
    }
    void next() { ++m_pos; }
    bool atEnd() { return peek().isNull(); }
    qsizetype pos() const { return m_pos; }
    void back(qsizetype pos) { m_pos = pos; }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

void readRadix(ScoreChars &c, int radix, ScoreReading &r)
{
    double value = 0;
    int digits = 0;
    for (int d; (d = digitValue(c.peek(), radix)) >= 0; c.next(), ++digits)
        value = value * radix + d;
    if (!std::isfinite(value))
        return;
    r.value = value;
    r.whole = digits > 0 && c.atEnd();
}

void readDecimal(ScoreChars &c, ScoreReading &r)
{
    std::string number;
    if (c.peek() == u'-' || c.peek() == u'+') {
        if (c.peek() == u'-')
            number += '-';
        c.next();
    }
    int digits = 0, fraction = 0;
    bool point = false;
    for (QChar ch; !(ch = c.peek()).isNull(); c.next()) {
        if (isDigit(ch)) {
            number += char(ch.unicode());
            ++digits;
            fraction += point ? 1 : 0;
        } else if (ch == u'.' && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return;
    long exponent = 0;
    if (const QChar e = c.peek().toUpper(); e == u'E' || e == u'D') {
        const qsizetype at = c.pos();
        c.next();
        bool negative = false;
        if (c.peek() == u'-' || c.peek() == u'+') {
            negative = c.peek() == u'-';
            c.next();
        }
        int expDigits = 0;
        for (QChar ch; isDigit(ch = c.peek()); c.next(), ++expDigits)
            exponent = std::min(exponent * 10 + (ch.unicode() - u'0'), 100000L);
        if (expDigits == 0) {
            c.back(at); // "1E" is 1 followed by a letter
            exponent = 0;
        } else if (negative) {
            exponent = -exponent;
        }
    }
    if (exponent != 0)
        number += 'e' + std::to_string(exponent);
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number too large, or too small, for any score reads as no number.
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return;
    r.value = value + 0.0; // no "-0"
    r.decimals = int(std::clamp<long>(fraction - exponent, 0, 30));
    r.whole = c.atEnd();
}

// tscore(x) in the program's queries: a stored score as readScore reads
// it, Null where there is no score.
std::optional<double> sqlScore(QStringView text)
{
    const ScoreReading r = readScore(text);
    return r.present ? std::optional<double>(r.value) : std::nullopt;
}

const bool s_sqlScoreKnown = (addTextNumberFunction("tscore", sqlScore), true);

} // namespace

QString scoreSql(const QString &expression)
{
    (void)s_sqlScoreKnown;
    return QStringLiteral("tscore(%1)").arg(expression);
}

// A space, a control or format character (a zero-width space, a NUL), and
// the characters that print as nothing though Unicode counts them as letters
// or symbols: the Hangul fillers U+115F, U+1160, U+3164 and U+FFA0, and
// U+2800, the blank Braille pattern.
bool isScoreBlank(QChar c)
{
    if (c.unicode() < 0x80)
        return c.unicode() <= u' ' || c.unicode() == 0x7f;
    // Letters that show nothing though they are no space: the Hangul fillers
    // and the blank Braille pattern print as a blank.
    switch (c.unicode()) {
    case 0x115F:
    case 0x1160:
    case 0x3164:
    case 0xFFA0:
    case 0x2800:
        return true;
    default:
        break;
    }
    const QChar::Category k = c.category();
    return c.isSpace() || k == QChar::Other_Control || k == QChar::Other_Format;
}

ScoreReading readScore(QStringView text)
{
    ScoreReading r;
    ScoreChars c(text);
    if (c.atEnd())
        return r;
    r.present = true;
    if (c.peek() == u'&') {
        c.next();
        const QChar p = c.peek().toUpper();
        if (p == u'H' || p == u'O') {
            c.next();
            readRadix(c, p == u'H' ? 16 : 8, r);
        }
        return r;
    }
    readDecimal(c, r);
    return r;
}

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
    return readScore(text).value;
}

QString printedScore(const QString &stored)
{
    const ScoreReading r = readScore(stored);
    return r.whole ? singleText(float(r.value)) : stored;
}

QVariant printedScore(const QVariant &stored)
{
    return stored.isNull() ? stored : QVariant(printedScore(stored.toString()));
}

QString storedScoreText(const ScoreReading &reading)
{
    return QString::number(reading.value, 'f', reading.decimals);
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

int classCellNumber(const QString &text)
{
    return isNumericText(text) ? int(scoreValue(text)) : 0;
}

std::optional<double> wholeScore(const QString &text)
{
    const ScoreReading r = readScore(text);
    return r.whole ? std::optional<double>(r.value) : std::nullopt;
}

bool hasScore(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !isScoreBlank(c); });
}

bool hasScore(const QVariant &value)
{
    return !value.isNull() && hasScore(value.toString());
}

bool holdsDigit(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}
