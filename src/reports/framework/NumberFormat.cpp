#include "NumberFormat.h"

#include "platform/base/SingleText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

struct Pattern {
    int minInt = 0; // integer digits always written
    int minDec = 0; // decimals always written
    int maxDec = 0; // decimals written at most
};

Pattern parse(const QString &pattern)
{
    Pattern p;
    const int point = pattern.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString decimals = point < 0 ? QString() : pattern.mid(point + 1);
    p.minInt = int(whole.count(QLatin1Char('0')));
    p.minDec = int(decimals.count(QLatin1Char('0')));
    p.maxDec = p.minDec + int(decimals.count(QLatin1Char('#')));
    return p;
}

// digits: the shortest fixed form without sign, such as "3.125" or "80".
QString format(bool negative, const std::string &digits, const Pattern &p)
{
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string decimals = point == std::string::npos ? std::string() : digits.substr(point + 1);

    if (int(decimals.size()) > p.maxDec) {
        const bool up = decimals[size_t(p.maxDec)] >= '5';
        decimals.resize(size_t(p.maxDec));
        if (up) {
            // Carry through the kept decimals into the whole part.
            int i = int(decimals.size()) - 1;
            for (; i >= 0 && decimals[size_t(i)] == '9'; --i)
                decimals[size_t(i)] = '0';
            if (i >= 0) {
                ++decimals[size_t(i)];
            } else {
                int j = int(whole.size()) - 1;
                for (; j >= 0 && whole[size_t(j)] == '9'; --j)
                    whole[size_t(j)] = '0';
                if (j >= 0)
                    ++whole[size_t(j)];
                else
                    whole.insert(whole.begin(), '1');
            }
        }
    }
    while (int(decimals.size()) > p.minDec && decimals.back() == '0')
        decimals.pop_back();
    while (int(decimals.size()) < p.minDec)
        decimals.push_back('0');

    // Leading zeros only as far as the pattern asks for them.
    size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? std::string() : whole.substr(first);
    while (int(whole.size()) < p.minInt)
        whole.insert(whole.begin(), '0');

    const bool zero = whole.find_first_not_of('0') == std::string::npos
                      && decimals.find_first_not_of('0') == std::string::npos;
    std::string out = (negative && !zero) ? "-" : "";
    out += whole;
    if (!decimals.empty())
        out += '.' + decimals;
    return QString::fromLatin1(out.c_str());
}

} // namespace

QString formatNum(float value, const QString &pattern)
{
    if (!std::isfinite(value))
        return QString();
    // A single's shortest decimal is the figure it stands for: a running
    // total of 92.10001 is 92.1 under any pattern.
    return format(std::signbit(value), singleText(std::fabs(value)).toStdString(), parse(pattern));
}

QString formatNum(double value, const QString &pattern)
{
    if (!std::isfinite(value))
        return QString();
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    return format(std::signbit(value), std::string(buf, r.ptr), parse(pattern));
}
