/*
 * Finds the classes a division write touches and turns them, together with the grade and subjects,
 * into a refusal text when the user's rights fall short. The class lists are read from the rolls
 * and the division rows before the write happens, and may repeat a class, since lists from several
 * queries are simply joined. A separate check performs the run on trial to count the students it
 * would leave without a class. An empty text means the write may go ahead.
 */
#include "DicRights.h"
#include "DicMol.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/base/AppError.h"
#include "platform/db/TakenBackUnit.h"
#include "shell/WriteRights.h"

#include <QStringList>

#include <algorithm>

QVector<qint16> dicStoredClasses(const QString &table, const QString &year, const QString &grade)
{
    QString sql = QStringLiteral("SELECT DISTINCT [cls] FROM %1 WHERE [Year]=? AND [Grade]=? AND [cls] IS NOT NULL")
                      .arg(quoteName(table));
    QVariantList params = {year, int(getGcode(grade))};
    // tHSR holds the rows of other exams too, so the query is narrowed to the division's own
    // semester and exam type. The two values are appended last because their marks stand last in
    // the text.
    if (table.compare(QLatin1String("tHSR"), Qt::CaseInsensitive) == 0) {
        sql += QStringLiteral(" AND [XueQi]=? AND [TestT]=?");
        params << dicXueqi() << dicTestt();
    }
    QVector<qint16> out;
    for (const QVariantList &r : gDB.rows(sql, params))
        out << qint16(r[0].toInt());
    return out;
}

QVector<qint16> dicPromotionClasses(const QString &souYear, const QString &souGrade, const QString &desYear,
                                    const QString &desGrade)
{
    QVector<qint16> out = dicStoredClasses(QStringLiteral("tXNCN"), souYear, souGrade);
    out += dicStoredClasses(QStringLiteral("tXNCN"), desYear, desGrade);
    const bool replaces = gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [Year]=? AND [Grade]=?"),
                                     {desYear, int(getGcode(desGrade))})
                              .toInt()
                          > 0;
    // shengjiXncn backs up the target roll only when it has rows, and only then do the old backup
    // rows disappear. The backup's classes therefore count under the same condition.
    if (replaces)
        out += dicStoredClasses(QStringLiteral("backUptXNCN"), desYear, desGrade);
    return out;
}

QVector<qint16> dicRenumberClasses(const QString &year, const QString &grade, const QVector<qint16> &classes)
{
    QVector<qint16> out = classes;
    if (classes.isEmpty())
        return out;
    QStringList marks;
    QVariantList params = {year, int(getGcode(grade)), year, int(getGcode(grade)), dicXueqi(), dicTestt()};
    for (qint16 c : classes) {
        marks << QStringLiteral("?");
        params << int(c);
    }
    // A student's seat goes to the first roll row of the ID, as copyNumById writes it.
    const QString sql = QStringLiteral(
        "SELECT DISTINCT [cls] FROM [tXNCN] WHERE [cls] IS NOT NULL AND rowid IN (SELECT MIN(rowid) FROM [tXNCN] "
        "WHERE [Year]=? AND [Grade]=? AND [ID] IS NOT NULL GROUP BY [ID]) AND [ID] IN (SELECT [ID] FROM [tHSR] "
        "WHERE [Year]=? AND [Grade]=? AND [XueQi]=? AND [TestT]=? AND [cls] IN (%1))")
                            .arg(marks.join(QLatin1Char(',')));
    // The class returned is the roll's, not the division's. If class 3 is renumbered and one of
    // its students stands in class 5 in the roll, 5 joins the list.
    for (const QVariantList &r : gDB.rows(sql, params))
        out << qint16(r[0].toInt());
    return out;
}

QString dicWriteRefusal(const WriteRights &rights, const QString &grade, QVector<qint16> classes,
                        const QStringList &subjects)
{
    if (rights.all())
        return QString();
    std::sort(classes.begin(), classes.end());
    return rights.refusalOfAll({grade}, QVector<int>(classes.begin(), classes.end()), subjects);
}

QString dicClasslessRefusal(const WriteRights &rights, const QString &desYear, const QString &desGrade,
                            const std::function<void(const Progress &, DicOutcome &)> &run)
{
    if (rights.classless(desGrade))
        return {};
    int classless = 0;
    try {
        const TakenBackUnit trial(gDB);
        DicOutcome outcome;
        run(Progress(), outcome);
        // Count while trial still lives: the rows the run wrote are gone once the block is left.
        classless = gDB.scalar(QStringLiteral("SELECT count(*) FROM [tXNCN] WHERE [Year]=? AND [Grade]=? AND "
                                              "([Cls] IS NULL OR [Cls]<=0)"),
                               {desYear, int(getGcode(desGrade))})
                        .toInt();
    } catch (const AppError &) {
        return {};
    }
    if (classless == 0)
        return {};
    return rightsRefusalText({withoutClassLabel()})
           + QStringLiteral("\r\n这次分班后将有%1名学生留在名单中而没有班级、座号。").arg(classless);
}
