#include "RoomListChoices.h"

#include "core/ExamKey.h"
#include "core/ScoreText.h"
#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <cmath>

QString allRoomsItem()
{
    return QStringLiteral("所有考室");
}

QString allClassesItem()
{
    return QStringLiteral("所有班级");
}

void iniLstKaoShi(ListBox &list, const Exam &exam, bool allRooms)
{
    list.clear();
    const std::vector<QVariantList> rows = gDB.rows(
        QStringLiteral("SELECT DISTINCT KaoShiIndex FROM tKaoShiBianPai WHERE [Year]=? AND [XueQi]=? AND [TestT]=? "
                       "AND GradeID=? AND KaoShiIndex IS NOT NULL ORDER BY KaoShiIndex ASC"),
        {exam.year, exam.xueqi, exam.testt, int(exam.gcode)});
    for (const QVariantList &r : rows)
        list.addItem(QString::number(r[0].toLongLong()));
    if (allRooms)
        list.addItem(allRoomsItem());
    if (list.count() > 0)
        list.setCurrentIndex(0);
}

QString roomTitlePart(const QString &item, bool chineseName)
{
    if (item.isEmpty())
        return QString();
    if (item == allRoomsItem())
        return item;
    return QStringLiteral("第") + (chineseName ? getChineseNum(int(scoreValue(item))) : item) + QStringLiteral("考场");
}

QString classTitlePart(const QString &item, bool chineseName)
{
    if (item.isEmpty() || item == allClassesItem() || !chineseName)
        return item;
    return getChineseNum(getClsFromLabel(item)) + QStringLiteral("班");
}

ColumnsCheck checkColumnsText(const QString &text, int zeroAs, int atMost, bool capped)
{
    const double v = scoreValue(text);
    if (v == 0)
        return {QString::number(zeroAs), {}};
    if (v > atMost) {
        if (capped)
            return {QString::number(atMost), {}};
        return {text, QStringLiteral("每页栏数不能超过%1!").arg(atMost)};
    }
    return {text, {}};
}
