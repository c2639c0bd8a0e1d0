/*
 * Checks a worksheet name and finds free ones. sheetNameProblem() returns the first rule broken as
 * a message, while the two functions that make names try numbered candidates against the names
 * taken, through the same comparison without regard to case. They do not check the other rules.
 */
#include "SheetNames.h"

namespace {
constexpr int kMaxNameLength = 31;
}

QString sheetNameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("工作表名称不能为空");
    if (name.size() > kMaxNameLength)
        return QStringLiteral("工作表名称“%1”超过31个字符").arg(name);
    for (QChar c : name) {
        if (QStringLiteral(":\\/?*[]").contains(c))
            return QStringLiteral("工作表名称“%1”中不能有以下字符：: \\ / ? * [ ]").arg(name);
        if (c.unicode() < 0x20)
            return QStringLiteral("工作表名称“%1”中不能有控制字符").arg(name);
    }
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("工作表名称“%1”不能以单引号开头或结尾").arg(name);
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("“History”是保留的工作表名称");
    return QString();
}

bool containsSheetName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

QString uniqueSheetName(const QString &name, const QStringList &taken)
{
    if (!containsSheetName(taken, name))
        return name;
    // Each n gives a different candidate, so a finite list of taken names is passed in the end.
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The suffix is kept whole and the name gives way: a name of 31 characters keeps 27 before
        // " (2)" and 26 before " (10)".
        QString base = name.left(kMaxNameLength - suffix.size());
        // Do not cut a character outside the basic plane in two.
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
        const QString candidate = base + suffix;
        if (!containsSheetName(taken, candidate))
            return candidate;
    }
}

QString defaultSheetName(const QStringList &taken)
{
    // Starting past the count skips lower numbers even if free: with "Data" and "Sheet1" taken,
    // the first try is "Sheet3".
    for (qsizetype n = taken.size() + 1;; ++n) {
        const QString candidate = QStringLiteral("Sheet%1").arg(n);
        if (!containsSheetName(taken, candidate))
            return candidate;
    }
}
