/*
 * Keeps small reference tables: score bands, level names and a grade's total-score limits, with
 * lookups beside them. The writers that change several rows do so in one transaction. The lookups
 * each settle a missing row in their own way: a false result with the caller's values untouched, a
 * fixed name, or a built-in set of bands.
 */
#include "References.h"
#include "ExamKey.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <array>

namespace {

// A Null or empty text field carries no value for the readers below.
bool holdsText(const QVariant &v)
{
    return !v.isNull() && !v.toString().isEmpty();
}

} // namespace

void rebuildShuduan(float maximum, bool singleSubject)
{
    const QString table = singleSubject ? QStringLiteral("tSinSubShuduan") : QStringLiteral("tZFFenShuduan");
    // Emptying and refilling go together: a failed refill keeps the old bands.
    Transaction t(gDB);
    gDB.exec(QStringLiteral("DELETE FROM ") + quoteName(table));
    const QString insert = QStringLiteral("INSERT INTO ") + quoteName(table)
                           + QStringLiteral("([StartS],[EndS]) VALUES(?,?)");
    // Ten 20-point bands directly below the maximum, lowest first; the band
    // that would start at or below 0 is left out.
    for (int k = 10; k >= 1; --k) {
        // For a maximum of 150, k = 10 to 8 give -50, -30 and -10, which are dropped; k = 7 gives
        // 10 to 29 and k = 1 gives 130 to 149. A maximum of 20 or less leaves the table empty.
        const float start = maximum - 20.0f * float(k);
        if (start > 0.0f)
            gDB.exec(insert, {double(start), double(start + 19.0f)});
    }
    t.commit();
}

void saveABCDENames(const QString &n1, const QString &n2, const QString &n3, const QString &n4)
{
    const std::array<const QString *, 4> names{&n1, &n2, &n3, &n4};
    Transaction t(gDB);
    // Codes 1 to 4 take the names in argument order. Only existing rows are updated; a code
    // without a row gains none.
    for (int code = 1; code <= 4; ++code) {
        const QString &name = *names[code - 1];
        // An empty name keeps the level's old one.
        if (!name.isEmpty())
            gDB.exec(QStringLiteral("UPDATE [tABCDETable] SET [Name]=? WHERE [code]=?"), {name, code});
    }
    t.commit();
}

bool getZFOneTwoSubs(QString &zf1, QString &zf2, const QString &grade)
{
    const auto rows = gDB.rows(QStringLiteral("SELECT [总分一],[总分二] FROM [ZFOT] WHERE [Grade]=? "
                                              "ORDER BY rowid LIMIT 1"),
                               {int(getGcode(grade))});
    if (rows.empty())
        return false;
    // A total without subjects leaves the caller's own list in place.
    if (holdsText(rows[0].value(0)))
        zf1 = rows[0].value(0).toString();
    if (holdsText(rows[0].value(1)))
        zf2 = rows[0].value(1).toString();
    // True means the grade has a row, even when both its fields were blank and neither list
    // changed.
    return true;
}

void saveZongFenDim(const QString &year, const QString &grade, float maxs, float es, float liang,
                    float jige, float lows)
{
    const qint16 gcode = getGcode(grade);
    const QString total = QStringLiteral("总分");
    Recordset rs(gDB,
                 QStringLiteral("SELECT * FROM [tsubdim] WHERE [Year]=? AND [Grade]=? AND [Subject]=? ORDER BY rowid"),
                 {year, int(gcode), total});
    // The first row of this year, grade and total is overwritten, or one is added; the key fields
    // are set below in both cases, since a new row has to be given them.
    if (rs.eof()) {
        rs.addNew();
    } else {
        rs.moveFirst();
        rs.edit();
    }
    rs.setField(QStringLiteral("Maxs"), double(maxs));
    rs.setField(QStringLiteral("Es"), double(es));
    rs.setField(QStringLiteral("liang"), double(liang));
    rs.setField(QStringLiteral("Jige"), double(jige));
    rs.setField(QStringLiteral("lowS"), double(lows));
    rs.setField(QStringLiteral("Subject"), total);
    rs.setField(QStringLiteral("Subcode"), -1);
    rs.setField(QStringLiteral("discount"), 1);
    rs.setField(QStringLiteral("Year"), year);
    rs.setField(QStringLiteral("Grade"), int(gcode));
    rs.update();
}

QString getGradeName(int gcode)
{
    const auto rows = gDB.rows(QStringLiteral("SELECT [Grade] FROM [tGrade] WHERE [Gcode]=? ORDER BY rowid LIMIT 1"),
                               {gcode});
    // A code with no grade row is taken for the whole school.
    if (rows.empty())
        return QStringLiteral("全校");
    return rows[0].value(0).toString();
}

void getSinSubShuduanEx(const QString &subject, QVector<std::pair<float, float>> &bands)
{
    // The band entered last comes first.
    const auto rows = gDB.rows(QStringLiteral("SELECT [StartS],[EndS] FROM [tSinSubShuduanEx] "
                                              "WHERE [Subject]=? ORDER BY [Id] DESC"),
                               {subject});
    bands.clear();
    if (rows.empty()) {
        // Without stored bands the subject gets eight, highest first: 90 to 100, then 80 to 89.9,
        // down to 20 to 29.9.
        for (int top = 90; top >= 20; top -= 10)
            bands.append({float(top), top == 90 ? 100.0f : float(top + 9.9)});
        return;
    }
    for (const QVariantList &r : rows) {
        // A blank bound counts as 0, so every stored row still yields a band.
        const float start = holdsText(r.value(0)) ? r.value(0).toFloat() : 0.0f;
        const float end = holdsText(r.value(1)) ? r.value(1).toFloat() : 0.0f;
        bands.append({start, end});
    }
}
