#include "SchoolWide.h"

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
