/*
 * Reads and rewrites the tKaoShiCanShu rows of one exam. The two functions that number rooms check
 * the whole range before they open a transaction, so a refused range leaves the table untouched.
 * Each writer then does its work inside one transaction and commits last. Rows are handled by
 * rowid while they are being renumbered, because their index is the very value that changes.
 */
#include "KaoShiCanShu.h"
#include "ExamRoomError.h"
#include "KaoShiPaiLie.h"

#include "core/RoomNumbers.h"

#include "db/Globals.h"
#include "platform/db/Database.h"

namespace {

// Three placeholders, to be bound as year, semester, exam type in that order. No grade is tested,
// so rooms of different grades are counted and renumbered together.
const QString kExamWhere = QStringLiteral("[Year]=? AND [XueQi]=? AND [TestT]=?");

// Rooms first to first + count - 1 must all be numbers a school uses,
// whichever window asks for them.
void checkRoomRange(qint32 count, qint32 first)
{
    // Without rooms there is no last number to check. In applyKaoShiNums such a count goes on to
    // delete every room.
    if (count <= 0)
        return;
    // The two ends stand for all numbers between them. The last one is added up as a double, which
    // cannot overflow: first 990 with count 12 gives 990 and 1001, and the second is refused.
    for (const double number : {double(first), double(first) + count - 1})
        if (const QString why = roomNumberProblem(number); !why.isEmpty())
            throw ExamRoomError(why);
}

} // namespace

QString kaoShiName(qint64 index)
{
    return QStringLiteral("第%1考场").arg(index);
}

ExamRooms readExamRooms(const QString &year, const QString &xueqi, const QString &testt)
{
    ExamRooms out;
    const auto rows = gDB.rows(QStringLiteral("SELECT [index] FROM [tKaoShiCanShu] WHERE ") + kExamWhere +
                                   QStringLiteral(" ORDER BY [index],rowid"),
                               {year, xueqi, testt});
    out.count = int(rows.size());
    // Null sorts first in SQLite, so a single room without a number leaves firstIndex empty even
    // when others have one.
    if (!rows.empty() && !rows.front()[0].isNull())
        out.firstIndex = rows.front()[0].toInt();
    return out;
}

void createDefaultRooms(const QString &year, const QString &xueqi, const QString &testt, qint32 count, qint32 first,
                        qint32 gcode)
{
    checkRoomRange(count, first);
    Transaction t(gDB);
    // A grade code of 0 is bound as Null, which coalesce turns into 1.
    Statement insert(gDB, QStringLiteral("INSERT INTO [tKaoShiCanShu]([index],[KaoShiName],[KaoShiPaiLie],[Year],"
                                         "[XueQi],[TestT],[Grade]) VALUES (?,?,?,?,?,?,coalesce(?,1))"));
    for (qint32 k = 0; k < count; ++k) {
        const qint64 index = qint64(first) + k;
        insert.bindAll({index, kaoShiName(index), defaultKaoShiPaiLie(), year, xueqi, testt,
                        gcode > 0 ? QVariant(gcode) : QVariant()});
        insert.step();
        insert.reset();
    }
    t.commit();
}

bool applyKaoShiNums(const QString &year, const QString &xueqi, const QString &testt, qint32 count, qint32 first,
                     qint32 gcode)
{
    checkRoomRange(count, first);
    const QVariantList exam = {year, xueqi, testt};
    Transaction t(gDB);
    std::vector<qint64> rowids;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT rowid FROM [tKaoShiCanShu] WHERE ") + kExamWhere +
                                              QStringLiteral(" ORDER BY [index],rowid"),
                                          exam))
        rowids.push_back(r[0].toLongLong());
    if (rowids.empty())
        return false;
    const size_t wanted = size_t(std::max(count, 0));
    // The list is in index order, so its back is the room with the largest number.
    while (rowids.size() > wanted) {
        gDB.exec(QStringLiteral("DELETE FROM [tKaoShiCanShu] WHERE rowid=?"), {rowids.back()});
        rowids.pop_back();
    }
    while (rowids.size() < wanted) {
        gDB.exec(QStringLiteral("INSERT INTO [tKaoShiCanShu]([Year],[XueQi],[TestT],[KaoShiPaiLie],[Grade]) "
                                "VALUES (?,?,?,?,coalesce(?,1))"),
                 {year, xueqi, testt, defaultKaoShiPaiLie(), gcode > 0 ? QVariant(gcode) : QVariant()});
        // Must follow its insert directly, since another insert on the connection would change the
        // answer.
        rowids.push_back(gDB.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong());
    }
    // Appended rows have neither number nor name until this pass. Rooms 3, 5, 9 with count 4 and
    // first 1 become 1, 2, 3 plus a new 4; kept rooms keep their layout and grade, but not their
    // name.
    Statement renumber(gDB, QStringLiteral("UPDATE [tKaoShiCanShu] SET [index]=?,[KaoShiName]=? WHERE rowid=?"));
    for (size_t k = 0; k < rowids.size(); ++k) {
        const qint64 index = qint64(first) + qint64(k);
        renumber.bindAll({index, kaoShiName(index), rowids[k]});
        renumber.step();
        renumber.reset();
    }
    t.commit();
    return true;
}

void fillRoomGrade(const QString &year, const QString &xueqi, const QString &testt, qint32 gcode)
{
    Transaction t(gDB);
    gDB.exec(QStringLiteral("UPDATE [tKaoShiCanShu] SET [Grade]=?,[blnUse]=0 WHERE ") + kExamWhere,
             {gcode, year, xueqi, testt});
    t.commit();
}
