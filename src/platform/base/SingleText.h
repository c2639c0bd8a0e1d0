#pragma once

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

// The text of a single-precision value (a score, a total, a coefficient):
// the shortest decimal that reads back as the value, where "the value" is
// taken to a few binary steps. A running total held in single precision
// after each addition ends a step or two beside the decimal it stands for
// (118.95 summed as 118.950005, 92.1 as 92.10001); the reader is to see
// 118.95. At most seven significant digits, no exponent, no "-0".
inline QString singleText(float value)
{
    if (!std::isfinite(value))
        return QString::number(double(value));
    if (value == 0)
        return QStringLiteral("0");
    const double v = double(value);
    const double magnitude = std::fabs(v);
    const double step = double(std::nextafter(std::fabs(value), INFINITY)) - magnitude;
    const double tolerance = 4 * step;
    const int exponent = int(std::floor(std::log10(magnitude)));
    const int most = std::max(0, 6 - exponent); // seven significant digits
    char buf[80];
    char *end = buf;
    if (exponent > 6) {
        // Whole digits past the seventh are the binary value's, not the
        // figure's: 1.234567e10 is 12345670000.
        const double unit = std::pow(10.0, exponent - 6);
        end = std::to_chars(buf, buf + sizeof buf, std::round(v / unit) * unit, std::chars_format::fixed, 0).ptr;
        return QString::fromLatin1(buf, int(end - buf));
    }
    for (int decimals = 0; decimals <= most; ++decimals) {
        end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr;
        double back = 0;
        std::from_chars(buf, end, back);
        if (std::fabs(back - v) <= tolerance)
            break;
    }
    // Fixed decimals can leave trailing zeros ("250.0" where 250 is too far).
    if (std::find(buf, end, '.') != end) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    if (end - buf == 2 && buf[0] == '-' && buf[1] == '0')
        return QStringLiteral("0");
    return QString::fromLatin1(buf, int(end - buf));
}

// The number a single stands for, as a double: its text read back (92.1 for
// a running total of 92.10001), so that a file holding doubles stores the
// figure, not the single's binary tail (393.3999938964844).
inline double singleValue(float value)
{
    if (!std::isfinite(value))
        return double(value);
    const std::string text = singleText(value).toStdString();
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    return back;
}
