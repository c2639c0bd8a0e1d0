#include "SchoolWide.h"

#include "RightsModel.h"
#include "Users.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"

QString schoolWideRefusal(const QString &what, const WriteRights &rights)
{
    return rights.all() ? QString() : rightsRefusalText({what});
}

bool checkSchoolWide(const QString &what, const WriteRights &rights)
{
    const QString why = schoolWideRefusal(what, rights);
    if (why.isEmpty())
        return true;
    msgError(why);
    return false;
}

QString schoolFileRefusal()
{
    // With no file open the rights cannot be read: whoever started the
    // program without logging in (or as the built-in administrator) may
    // bring a file back; a user who logged in on a file now closed may not.
    if (!gDB.isOpen()) {
        if (gstrUser.isEmpty() || gstrUser == builtinUserName())
            return {};
        return guardRefusalText(gstrUser, {}, {QStringLiteral("全校的数据")});
    }
    try {
        if (const RightsModel rights = RightsModel::current(); !rights.all)
            return guardRefusalText(rights.user, {}, {QStringLiteral("全校的数据")});
    } catch (const DbError &e) {
        // Rights that cannot be read are not the whole school's.
        return QStringLiteral("无法读取用户--%1的权限：%2").arg(gstrUser, e.cause());
    }
    return {};
}

bool checkSchoolFile()
{
    const QString why = schoolFileRefusal();
    if (why.isEmpty())
        return true;
    msgError(why);
    return false;
}
