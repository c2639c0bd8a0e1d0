#include "StudentRecords.h"

#include "core/Deletions.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

QString delRecordQuestion(const QString &cls, const QString &num, const QString &name)
{
    QString label;
    if (!cls.isEmpty())
        label += cls + QStringLiteral("班");
    if (!num.isEmpty())
        label += num + QStringLiteral("号");
    label += name;
    return QStringLiteral("您确定要删除\"") + label + QStringLiteral("\"的成绩记录吗?");
}

bool deleteStudentRecords(qint32 id, const std::function<bool()> &deleteScoreRow)
{
    Transaction t(gDB);
    if (id >= 1) {
        gDB.exec(QStringLiteral("DELETE FROM [tXNCN] WHERE [ID]=?"), {id});
        gDB.exec(QStringLiteral("DELETE FROM [tABSR] WHERE [ID]=?"), {id});
    }
    if (deleteScoreRow && !deleteScoreRow())
        return false;
    if (id >= 1)
        delStudentRecordsNoLongerNamed({id});
    t.commit();
    return true;
}
