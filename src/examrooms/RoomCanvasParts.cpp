/*
 * Reads the rows of an exam's arrangement from tKaoShiBianPai for the layouts. roomRowFields fixes
 * both the columns of the SELECT and their order, and callers locate a value by its index in that
 * same list, so the two cannot drift apart.
 */
#include "RoomCanvasParts.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

const QStringList &roomRowFields()
{
    static const QStringList fields = {
        QStringLiteral("KaoShiIndex"), QStringLiteral("KSNum"), QStringLiteral("stname"),
        QStringLiteral("Grade"),       QStringLiteral("cls"),   QStringLiteral("num"),
        QStringLiteral("stcode"),      QStringLiteral("zkh"),   QStringLiteral("KaoShiDiDian"),
        QStringLiteral("总分")};
    return fields;
}

// The match ignores case but returns the list's own spelling, so the result can go into SQL text
// and be looked up again in roomRowFields.
QString roomRowField(const QString &caption)
{
    const QString field = getFieldOfCaption(caption);
    for (const QString &f : roomRowFields())
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return f;
    return QString();
}

// Only values are bound; gradeField, filterField and order become part of the SQL itself and must
// be known column names, never typed text.
std::vector<QVariantList> roomRows(const RptSettings &s, const QString &gradeField, const QString &filterField,
                                   const QVariant &filterValue, const QString &order)
{
    QStringList cols;
    for (const QString &f : roomRowFields())
        cols << QLatin1Char('[') + f + QLatin1Char(']');
    QString sql = QStringLiteral("SELECT ") + cols.join(QLatin1Char(','))
                  + QStringLiteral(" FROM tKaoShiBianPai WHERE [Year]=? AND [XueQi]=? AND [TestT]=? AND [")
                  + gradeField + QStringLiteral("]=?");
    QVariantList params = {s.schoolYear, s.semester, s.examType, int(getGcode(s.gradeName))};
    if (!filterField.isEmpty()) {
        sql += QStringLiteral(" AND [") + filterField + QStringLiteral("]=?");
        // Appended last because its placeholder comes last; the parameters must follow the order
        // of the question marks.
        params << filterValue;
    }
    // order has to end in a comma or be empty: "[KSNum] ASC," gives "ORDER BY [KSNum] ASC, rowid",
    // and rowid settles ties.
    sql += QStringLiteral(" ORDER BY ") + order + QStringLiteral(" rowid");
    return gDB.rows(sql, params);
}

QString roomCellText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}
