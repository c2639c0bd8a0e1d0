/*
 * Turns stored values into the text a report prints. The QVariant overload picks a form by type
 * and hands doubles and floats to their own overloads; types without a case go through oneLine().
 * canvasLines() works apart from these and keeps a text's breaks.
 */
#include "CanvasValue.h"

#include "CanvasPainter.h"

#include "platform/base/SingleText.h"

#include <QDate>
#include <algorithm>
#include <QDateTime>
#include <charconv>
#include <cmath>

namespace {

QString shortest(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    char buf[64];
    // The fewest digits that read back as the same double; no terminating zero is written, so the
    // length comes from result.ptr.
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, int(result.ptr - buf));
}

} // namespace

QString oneLine(QString text)
{
    const auto breaks = [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    };
    // Most values hold none: they are not copied.
    if (std::none_of(text.cbegin(), text.cend(), breaks))
        return text;
    // Replaced one for one, so a CR LF leaves two spaces.
    for (QChar &c : text)
        if (breaks(c))
            c = QLatin1Char(' ');
    return text;
}

QString canvasText(double value)
{
    // Singles come back from the database as doubles holding a float's value:
    // print those the way the float prints.
    const float asFloat = float(value);
    // A Single 118.95 arrives as 118.949996..., equals its float and prints as 118.95; a double
    // 118.95 differs from its float and goes to shortest().
    if (std::isfinite(value) && double(asFloat) == value)
        return singleText(asFloat);
    return shortest(value);
}

QString canvasText(float value)
{
    return singleText(value);
}

QString canvasText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
        return canvasText(value.toDouble());
    case QMetaType::Float:
        return canvasText(value.toFloat());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight counts as a date alone.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return oneLine(value.toString());
    }
}

QString canvasLines(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    // The pairs go first: were each CR replaced before them, one CR LF would become two breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}
