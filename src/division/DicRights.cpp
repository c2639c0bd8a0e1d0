#include "DicRights.h"
#include "DicMol.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "shell/WriteRights.h"

#include <QStringList>

#include <algorithm>

QVector<qint16> dicStoredClasses(const QString &table, const QString &year, const QString &grade)
{
    QString sql = QStringLiteral("SELECT DISTINCT [cls] FROM %1 WHERE [Year]=? AND [Grade]=? AND [cls] IS NOT NULL")
                      .arg(quoteName(table));
    QVariantList params = {year, int(getGcode(grade))};
    if (table.compare(QLatin1String("tHSR"), Qt::CaseInsensitive) == 0) {
        sql += QStringLiteral(" AND [XueQi]=? AND [TestT]=?");
        params << dicXueqi() << dicTestt();
    }
    QVector<qint16> out;
    for (const QVariantList &r : gDB.rows(sql, params))
        out << qint16(r[0].toInt());
    return out;
}

QString dicWriteRefusal(const WriteRights &rights, const QString &grade, QVector<qint16> classes)
{
    if (rights.all())
        return QString();
    std::sort(classes.begin(), classes.end());
    return rights.refusalOfAll({grade}, QVector<int>(classes.begin(), classes.end()));
}
