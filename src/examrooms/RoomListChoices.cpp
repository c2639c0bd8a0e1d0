/*
 * Supplies the room dialogs with their room list, the test for an existing arrangement, title
 * parts and the column check. The two items for all rooms and all classes are recognised by
 * comparing text, so the lists and title parts must take them from the functions here.
 */
#include "RoomListChoices.h"

#include "core/ExamKey.h"
#include "core/ScoreText.h"
#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportTitles.h"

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
    // Added even when the query found no room, so the list may hold this item alone.
    if (allRooms)
        list.addItem(allRoomsItem());
    if (list.count() > 0)
        list.setCurrentIndex(0);
}

// Uses the same conditions as the query in iniLstKaoShi, so it is true exactly when that list
// would hold a room.
bool hasArrangement(const Exam &exam)
{
    return gDB.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tKaoShiBianPai WHERE [Year]=? AND [XueQi]=? AND [TestT]=? "
                                     "AND GradeID=? AND KaoShiIndex IS NOT NULL)"),
                      {exam.year, exam.xueqi, exam.testt, int(exam.gcode)})
        .toBool();
}

QString noArrangementText(const Exam &exam)
{
    return exam.year + exam.xueqi + exam.testt + exam.grade
           + QStringLiteral("考室还未编排!\n请到菜单 考试管理->考场编排进行编排!");
}

// Item "3" becomes "第3考场" with Arabic naming; the Chinese form converts the number first.
QString roomTitlePart(const QString &item, bool chineseName)
{
    if (item.isEmpty())
        return QString();
    if (item == allRoomsItem())
        return item;
    return QStringLiteral("第") + (chineseName ? getChineseNum(int(scoreValue(item))) : item) + QStringLiteral("考场");
}

QString classListTitlePart(const QString &item, bool chineseName)
{
    return item == allClassesItem() ? item : classTitlePart(item, chineseName);
}

// Zero is replaced before the limit is looked at. With zeroAs 1 and atMost 2, "0" gives "1" and
// "3" gives "2" when capped, otherwise the text unchanged plus a refusal. Anything else goes back
// as typed, so "1.5" stays and is cut to 1 by roomSettings.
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
