#include "StudentRecords.h"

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

void deleteStudentRecords(qint32 id)
{
    if (id < 1)
        return;
    Transaction t(gDB);
    gDB.exec(QStringLiteral("DELETE FROM [tXNCN] WHERE [ID]=?"), {id});
    gDB.exec(QStringLiteral("DELETE FROM [tABSR] WHERE [ID]=?"), {id});
    gDB.exec(QStringLiteral("DELETE FROM [tStu] WHERE [Id]=?"), {id});
    t.commit();
}
