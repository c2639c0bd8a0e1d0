#include "ListFillers.h"

#include "ExamKey.h"
#include "Subjects.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <vector>

namespace {

using Rows = std::vector<QVariantList>;

// The first column of every row as item texts; a Null gives no item.
QStringList texts(const Rows &rows)
{
    QStringList out;
    for (const QVariantList &r : rows)
        if (!r.value(0).isNull())
            out << r.value(0).toString();
    return out;
}

void addAll(ListBox &box, const QStringList &items)
{
    for (const QString &t : items)
        box.addItem(t);
}

// A reference table in stored order. An empty table leaves the box exactly
// as it was, so a window keeps what it showed.
bool fillFromReference(ListBox &box, const QString &sql)
{
    const Rows rows = gDB.rows(sql);
    if (rows.empty())
        return false;
    box.clear();
    addAll(box, texts(rows));
    return true;
}

// Exam types with score rows in one of the score tables, in the order in
// which they first got rows.
bool fillExamTypes(ListBox &box, const QString &table, const QString &year, const QString &xueqi,
                   const QString &grade)
{
    const qint16 gcode = getGcode(grade);
    box.clear();
    const Rows rows = gDB.rows(
        QStringLiteral("SELECT [testt] FROM %1 WHERE [year]=? AND [xueqi]=? AND [grade]=? "
                       "GROUP BY [testt] ORDER BY min(rowid)")
            .arg(quoteName(table)),
        {year, xueqi, gcode});
    addAll(box, texts(rows));
    if (box.count() > 0)
        box.setCurrentIndex(0);
    return !rows.empty();
}

// Class labels of a year and grade in class order (1, 2, 10, not 1, 10, 2).
bool fillClasses(ListBox &box, const QString &year, const QString &grade)
{
    const qint16 gcode = getGcode(grade);
    box.clear();
    const Rows rows = gDB.rows(
        QStringLiteral("SELECT DISTINCT cls FROM tXNCN WHERE [year]=? AND [grade]=? ORDER BY cls"),
        {year, gcode});
    for (const QVariantList &r : rows)
        if (!r.value(0).isNull())
            box.addItem(clsLabel(r.value(0).toInt()));
    return !rows.empty();
}

// The subjects but the deleted ones; a failing read lists what it could
// (nothing) and goes on.
void fillSubjects(ListBox &box, bool append)
{
    if (!append)
        box.clear();
    try {
        addAll(box, subjectsInUse());
    } catch (const DbError &e) {
        logPassed(e, "subject list not read");
    }
}

} // namespace

bool iniCmbGrade(ListBox &box)
{
    return fillFromReference(box, QStringLiteral("SELECT Grade FROM [tgrade] ORDER BY rowid"));
}

bool iniLstGrade(ListBox &box)
{
    return iniCmbGrade(box);
}

bool iniCmbYear(ListBox &box)
{
    if (!fillFromReference(box, QStringLiteral("SELECT xlname FROM txl ORDER BY xlname DESC")))
        return false;
    // The current school year, even when the table lacks it.
    box.setText(currentSchoolYear());
    return true;
}

bool iniCmbXueqi(ListBox &box)
{
    if (!fillFromReference(box, QStringLiteral("SELECT xueqi FROM [txueqi] ORDER BY rowid")))
        return false;
    if (box.count() > 0)
        box.setText(box.itemText(0));
    return true;
}

bool iniCmbTestt(ListBox &box)
{
    if (!fillFromReference(box, QStringLiteral("SELECT Tname FROM [testt] ORDER BY rowid")))
        return false;
    if (box.count() > 0)
        box.setText(box.itemText(0));
    return true;
}

bool iniCmbTesttInABSR(ListBox &box, const QString &year, const QString &xueqi, const QString &grade)
{
    return fillExamTypes(box, QStringLiteral("tABSR"), year, xueqi, grade);
}

bool iniCmbTesttInHSR(ListBox &box, const QString &year, const QString &xueqi, const QString &grade)
{
    return fillExamTypes(box, QStringLiteral("tHSR"), year, xueqi, grade);
}

bool iniCmbCls(ListBox &box, const QString &year, const QString &grade)
{
    const bool found = fillClasses(box, year, grade);
    box.addItem(QStringLiteral("所有班级"));
    box.setCurrentIndex(box.count() - 1);
    return found;
}

bool iniLstCls(ListBox &box, const QString &year, const QString &grade)
{
    const bool found = fillClasses(box, year, grade);
    for (int i = 0; i < box.count(); ++i)
        box.setSelected(i, true);
    return found;
}

void iniLstSubs(ListBox &box, bool append)
{
    fillSubjects(box, append);
}

void iniCmbSubs(ListBox &box, bool append)
{
    fillSubjects(box, append);
    if (box.count() > 0)
        box.setCurrentIndex(0);
}

void iniLstTestt(const QString &year, const QString &grade, const QString &xueqi, ListBox &box)
{
    const Rows rows = gDB.rows(
        QStringLiteral("SELECT [testt] FROM [tHSR] WHERE [year]=? AND [grade]=? AND [xueqi]=? "
                       "GROUP BY [testt] ORDER BY min(rowid)"),
        {year, getGcode(grade), xueqi});
    box.clear();
    addAll(box, texts(rows));
}

void getSubOrder(QStringList &order, const QString &grade)
{
    // Every "+" ends one name; empty names are kept, so "语文++数学" gives
    // three elements. One empty element means no saved order.
    order = QStringList{QString()};
    try {
        const QStringList deleted = deletedSubjects();
        const QVariant saved = gDB.scalar(
            QStringLiteral("SELECT SubOrder FROM zfot WHERE [grade]=? ORDER BY rowid"),
            {getGcode(grade)});
        if (!saved.isNull())
            order = saved.toString().split(u'+');
        // A subject deleted since the order was saved is offered no more.
        if (!deleted.isEmpty()) {
            order.removeIf([&](const QString &s) { return deleted.contains(s, Qt::CaseInsensitive); });
            if (order.isEmpty())
                order = QStringList{QString()};
        }
    } catch (const DbError &e) {
        // No saved order: the subjects keep the order of tsubs.
        logPassed(e, "subject order not read");
    }
}
