/*
 * Loads and saves the two subject compositions of a grade, 总分一 and 总分二, with the lookup and the
 * write of a save in one transaction.
 */
#include "ZongFenOneTwo.h"

#include "core/ExamKey.h"
#include "core/References.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

ZongFenOneTwo loadZongFenOneTwo(const QString &grade)
{
    ZongFenOneTwo z;
    getZFOneTwoSubs(z.one, z.two, grade);
    return z;
}

bool saveZongFenOneTwo(const QString &grade, const QString &one, const QString &two)
{
    // Both compositions must be given, so a save cannot clear one.
    if (grade.isEmpty() || one.isEmpty() || two.isEmpty())
        return false;
    const int gcode = getGcode(grade);
    Transaction t(gDB);
    // If a grade has several rows, only the one with the lowest rowid is updated.
    const QVariant rowid =
        gDB.scalar(QStringLiteral("SELECT rowid FROM [ZFOT] WHERE [Grade]=? ORDER BY rowid LIMIT 1"), {gcode});
    if (rowid.isNull())
        gDB.exec(QStringLiteral("INSERT INTO [ZFOT]([总分一],[总分二],[Grade]) VALUES (?,?,?)"), {one, two, gcode});
    else
        gDB.exec(QStringLiteral("UPDATE [ZFOT] SET [总分一]=?,[总分二]=?,[Grade]=? WHERE rowid=?"),
                 {one, two, gcode, rowid});
    t.commit();
    return true;
}
