/*
 * Tells why a room number or a desk layout cannot be stored, with an empty string for one that
 * passes. The layout check converts full-width digits first, so ７,8 is judged as 7,8.
 */
#include "RoomNumbers.h"

#include "platform/ui/NumberRule.h"

#include <QStringList>

QString roomNumberProblem(double number)
{
    // NaN fails both comparisons and so is refused too.
    if (number >= 1 && number <= double(kMostRoomNumber))
        return QString();
    return QStringLiteral("考室编号%1不在1到%2之间").arg(QString::number(number, 'g', 15)).arg(kMostRoomNumber);
}

QString kaoShiPaiLieText(const QString &layout)
{
    QString text = layout;
    for (QChar &c : text)
        if (c.unicode() >= u'０' && c.unicode() <= u'９')
            c = QChar(u'0' + (c.unicode() - u'０'));
    return text;
}

QString kaoShiPaiLieProblem(const QString &layout)
{
    if (layout.trimmed().isEmpty())
        return QString();
    const QString text = kaoShiPaiLieText(layout);
    // Empty parts are kept by the split, so a doubled or trailing comma is refused like a wrong
    // number.
    for (const QString &part : text.split(QLatin1Char(','))) {
        const NumberReading r = readNumberText(part, QString(), NumberForm::Integer, NumberForm::Unsigned);
        if (r.state == NumberReading::Number && r.value >= 1 && r.value <= kMostDesksInColumn)
            continue;
        const QString where = part == text ? QStringLiteral("考室排列“%1”").arg(layout)
                                           : QStringLiteral("考室排列“%1”中的“%2”").arg(layout, part.trimmed());
        return where + QStringLiteral("不是1到%1的整数(排列方式是每列的座位数，用英文逗号隔开，如7,7,8,8)")
                           .arg(kMostDesksInColumn);
    }
    return QString();
}
