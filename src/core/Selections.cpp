#include "Selections.h"

#include "ExamKey.h"
#include "db/ColumnOwners.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

void getSelCls(QVector<qint16> &classes, const ListBox &list)
{
    const int n = list.selectedCount();
    // Nothing chosen leaves the caller's array as it was.
    if (n == 0)
        return;
    classes.clear();
    for (int i = 0; i < list.count(); ++i)
        if (list.isSelected(i))
            classes << getClsFromLabel(list.itemText(i));
}

void getUnSelCls(QVector<qint16> &classes, const ListBox &list)
{
    classes.clear();
    bool classless = false;
    for (int i = 0; i < list.count(); ++i) {
        if (list.isSelected(i))
            continue;
        const qint16 cls = getClsFromLabel(list.itemText(i));
        if (cls == 0)
            classless = true;
        else
            classes << cls;
    }
    // (0) leaves no class out: class numbers start at 1. 0班 left out comes
    // last, so that a list whose first entry is above 0 still leaves out
    // the classes after it; left out alone it is (0, 0), not the (0) of a
    // list with every class ticked.
    if (classless)
        classes << 0;
    if (classes.isEmpty() || (classless && classes.size() == 1))
        classes << 0;
}

void getUnSelClsEx(QVector<qint16> &classes, const ListBox &list)
{
    getUnSelCls(classes, list);
}

void getSelSubs(QStringList &subjects, const ListBox &list, bool addTotal)
{
    subjects.clear();
    for (int i = 0; i < list.count(); ++i)
        if (list.isSelected(i))
            subjects << list.itemText(i);
    if (addTotal)
        subjects << QStringLiteral("总分");
    else if (subjects.isEmpty())
        subjects << QString();
}

SubDim getSubDim(const QString &year, const QString &grade, const QString &subject)
{
    SubDim d;
    const auto rows = gDB.rows(QStringLiteral("SELECT Maxs, Es, liang, Jige, lowS, discount FROM "
                                              "tsubdim WHERE [year]=? AND [grade]=? AND [subject]=? ORDER BY rowid LIMIT 1"),
                               {year, getGcode(grade), subject});
    if (rows.empty())
        return d;
    // A limit left blank takes its default, as a missing row does.
    const QVariantList &r = rows.front();
    float *const fields[] = {&d.maxs, &d.es, &d.liang, &d.jige, &d.lows, &d.discount};
    for (int i = 0; i < 6; ++i)
        if (!r.value(i).isNull())
            *fields[i] = float(r.value(i).toDouble());
    return d;
}

void getABCDENames(QStringList &names)
{
    names = QStringList(4, QString());
    const auto rows = gDB.rows(QStringLiteral("SELECT name, code FROM tABCDETable ORDER BY code"));
    // Four levels; further rows are not shown anywhere.
    for (int k = 0; k < 4 && k < int(rows.size()); ++k)
        names[k] = rows[size_t(k)].value(0).toString();
}

QString getChineseNum(int n)
{
    static const char *const numerals[] = {"一",     "二",     "三",     "四",     "五",   "六",
                                           "七",     "八",     "九",     "十",     "十一", "十二",
                                           "十三",   "十四",   "十五",   "十六",   "十七", "十八",
                                           "十九",   "二十",   "二十一", "二十二", "二十三"};
    if (n >= 1 && n <= 23)
        return QString::fromUtf8(numerals[n - 1]);
    return QString::number(n);
}

QString getStsItemName(int item)
{
    static const char *const names[] = {"名次",    "评估值",  "低分率%", "及格率%",
                                        "良好率%", "优秀率%", "平均分",  "班主任"};
    return item >= 1 && item <= 8 ? QString::fromUtf8(names[item - 1]) : QString();
}

QString getRankField(const QString &totalField)
{
    return ColumnOwners::rankColumn(totalField);
}

QString getVerticalText(const QString &text)
{
    // One character per line; a character outside the basic plane keeps both
    // halves on its line.
    QStringList chars;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            chars << text.mid(i, 2);
            ++i;
        } else {
            chars << text.mid(i, 1);
        }
    }
    return chars.join(QStringLiteral("\r\n"));
}
