/*
 * Carries one exam arrangement in memory from the stored rooms and roster to the finished rows.
 * The calls have an order: checkRooms fills the rooms, refill the rows (appendRoster may add a
 * second roll), ordered yields row positions in a walk order, seatRows puts seats into those rows,
 * and write stores the result. Positions index into rows, so rows must not be reordered or
 * refilled between ordered and seatRows. A SeatCursor keeps the seating state between calls, which
 * lets a second batch of students go on in the same room. Students left without a seat are written
 * too, with an empty room.
 */
#include "BianPaiRun.h"
#include "ExamRoomError.h"
#include "KaoShiPaiLie.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <tuple>

namespace {

// Null gives an empty key, which compares lower than a number, so rows without a class or number
// come first.
std::optional<qint64> intKey(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
}

// Names sort as the database sorts its text fields: by character, ASCII
// letters without regard to case.
std::optional<QByteArray> nameKey(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    QByteArray bytes = v.toString().toUtf8();
    // Only the bytes A to Z change; in UTF-8 the bytes of non-ASCII characters are 0x80 or above,
    // so Chinese names pass through untouched.
    for (char &c : bytes)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return bytes;
}

// The roster's value wins; otherwise the target table's default is taken, and a field the table
// does not define stays null.
QVariant orDefault(const QVariant &value, const TableDef &def, const QString &field)
{
    if (!value.isNull())
        return value;
    const FieldDef *f = def.field(field);
    return f ? f->defaultValue : QVariant();
}

template <typename T>
QVariant nullable(const std::optional<T> &v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

} // namespace

BianPaiRun::BianPaiRun(const Exam &exam, bool continuous, bool makeZkh, const Progress &progress)
    : exam(exam), continuous(continuous), makeZkh(makeZkh), progress(progress)
{
}

// True means that the exam has room records, not that one of them can be used: a record without a
// number sets any but is left out of rooms. If all lack numbers, the seating finds its cursor
// exhausted at once.
bool BianPaiRun::checkRooms()
{
    rooms.clear();
    bool any = false;
    // A grade that tgrade does not hold has no rooms: its rows could carry
    // no grade code, and no later run would find them again.
    if (exam.gcode > 0) {
        Statement select(gDB, QStringLiteral("SELECT [index],[KaoShiDiDian],[KaoShiPaiLie] FROM [tKaoShiCanShu] "
                                             "WHERE [Year]=? AND [XueQi]=? AND [TestT]=? AND [Grade]=? "
                                             "ORDER BY [index],rowid"));
        select.bindAll({exam.year, exam.xueqi, exam.testt, int(exam.gcode)});
        while (select.step()) {
            any = true;
            if (select.isNull(0))
                continue;
            rooms.push_back({qint32(select.number(0)), select.value(1), getKaoShiSeats(select.text(2)), select.text(2)});
        }
    }
    if (!any)
        msgBox(exam.year + exam.xueqi + exam.testt + exam.grade + QStringLiteral("考室参数还未设置,\r\n"
                                                                                 "请您先到主界面的菜单[考试管理]->[考室参数]进行设置!"),
               MsgButtons::Ok, MsgIcon::Information, gstrTitle);
    return any;
}

void BianPaiRun::refill(double from, double span)
{
    rows.clear();
    appendRoster(exam.year, exam.gcode, from, span);
}

void BianPaiRun::appendRoster(const QString &year, qint16 gcode, double from, double span)
{
    const TableDef def = gDB.tableDef(QStringLiteral("tKaoShiBianPai"));
    const std::vector<QVariantList> roster =
        gDB.rows(QStringLiteral("SELECT [ID],[Cls],[Num],[StCode],[bmh],[zkh],[StName],[StSex],[jisu],[benxiao],"
                                "[stfrom],[LiKe] FROM [tXNCN] WHERE [Year]=? AND [Grade]=? ORDER BY rowid"),
                 {year, int(gcode)});
    // Same order as the SELECT columns and the v[] indexes below; the three must change together,
    // or values land in the wrong field.
    static const char *const fields[] = {"ID", "cls", "num", "StCode", "bmh", "zkh",
                                         "StName", "StSex", "jisu", "benxiao", "stfrom", "LiKe"};
    rows.reserve(rows.size() + roster.size());
    const double n = double(roster.size());
    for (size_t k = 0; k < roster.size(); ++k) {
        // With from 30 and span 70, k = 100 of 200 rows gives 65. The last row stops short of from
        // + span, so the caller sets the end value; an empty roster skips the loop and with it the
        // division.
        progress.set(from + span * double(k) / n);
        const QVariantList &r = roster[k];
        QVariant v[12];
        for (int i = 0; i < 12; ++i)
            v[i] = orDefault(r[i], def, QLatin1String(fields[i]));
        BianPaiRow row;
        row.id = v[0], row.cls = v[1], row.num = v[2], row.stCode = v[3], row.bmh = v[4], row.zkh = v[5];
        row.stName = v[6], row.stSex = v[7], row.jisu = v[8], row.benxiao = v[9], row.stfrom = v[10], row.like = v[11];
        row.grade = gcode;
        rows.push_back(std::move(row));
    }
}

void BianPaiRun::write(bool freeRooms)
{
    const QVariantList key = {exam.year, exam.xueqi, exam.testt, int(exam.gcode)};
    Transaction t(gDB, Transaction::Join);
    // Keyed by GradeID, the exam's grade, and not by Grade, the student's own: rows appended from
    // a second grade carry the exam's GradeID and are cleared with the rest.
    gDB.exec(QStringLiteral("DELETE FROM [tKaoShiBianPai] WHERE [Year]=? AND [XueQi]=? AND [TestT]=? AND [GradeID]=?"), key);
    Statement insert(gDB, QStringLiteral("INSERT INTO [tKaoShiBianPai]([Year],[XueQi],[TestT],[GradeID],[Grade],[ID],[cls],"
                                         "[num],[StCode],[bmh],[zkh],[StName],[StSex],[jisu],[benxiao],[stfrom],[LiKe],"
                                         "[KaoShiIndex],[KaoShiDiDian],[KSNum],[总分],[年段名次]) "
                                         "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (const BianPaiRow &r : rows) {
        // The exam's texts are written as they are, also an empty one, so
        // that the next run's clearing finds every row it wrote.
        insert.bindAll({exam.year, exam.xueqi, exam.testt, int(exam.gcode), r.grade, r.id, r.cls, r.num, r.stCode,
                        r.bmh, r.zkh, r.stName, r.stSex, r.jisu, r.benxiao, r.stfrom, r.like, nullable(r.kaoShiIndex),
                        r.kaoShiDiDian, nullable(r.ksNum), r.zongFen ? QVariant(double(*r.zongFen)) : QVariant(),
                        nullable(r.mingci)});
        insert.step();
        insert.reset();
    }
    if (freeRooms)
        gDB.exec(QStringLiteral("UPDATE [tKaoShiCanShu] SET [blnUse]=0 WHERE [Year]=? AND [XueQi]=? AND [TestT]=? "
                                "AND [Grade]=? AND [blnUse]<>0"),
                 key);
    t.commit();
}

void BianPaiRun::sortRows(std::vector<size_t> &positions, BianPaiOrder order) const
{
    auto by = [&](auto key) {
        std::stable_sort(positions.begin(), positions.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    };
    switch (order) {
    case BianPaiOrder::ClsNum:
        return by([&](size_t i) { return std::tuple(intKey(rows[i].cls), intKey(rows[i].num)); });
    case BianPaiOrder::NumCls:
        return by([&](size_t i) { return std::tuple(intKey(rows[i].num), intKey(rows[i].cls)); });
    case BianPaiOrder::Rank:
        // An empty rank is less than any number, so students without a rank come ahead of rank 1
        // unless keep has left them out.
        return by([&](size_t i) { return rows[i].mingci; });
    case BianPaiOrder::Cls:
        return by([&](size_t i) { return intKey(rows[i].cls); });
    case BianPaiOrder::Num:
        return by([&](size_t i) { return intKey(rows[i].num); });
    case BianPaiOrder::Name:
    case BianPaiOrder::NameClsNum: {
        // Each name folded once, not once per comparison.
        std::vector<std::optional<QByteArray>> names(rows.size());
        // names is indexed by row position, not by place in positions; the entries of rows left
        // out stay empty and are not read.
        for (size_t p : positions)
            names[p] = nameKey(rows[p].stName);
        if (order == BianPaiOrder::Name)
            return by([&](size_t i) -> const std::optional<QByteArray> & { return names[i]; });
        // The tuple type is spelled out to hold the name by reference; a deduced tuple would copy
        // it for each comparison.
        return by([&](size_t i) {
            return std::tuple<const std::optional<QByteArray> &, std::optional<qint64>, std::optional<qint64>>(
                names[i], intKey(rows[i].cls), intKey(rows[i].num));
        });
    }
    }
}

SeatCursor allRooms(const BianPaiRun &run)
{
    SeatCursor c;
    for (size_t i = 0; i < run.rooms.size(); ++i)
        c.rooms.push_back(i);
    return c;
}

SeatCursor freeRooms(const BianPaiRun &run, const std::vector<char> &taken)
{
    SeatCursor c;
    for (size_t i = 0; i < run.rooms.size(); ++i)
        if (!taken[i])
            c.rooms.push_back(i);
    return c;
}

void seatRows(BianPaiRun &run, const std::vector<size_t> &positions, SeatCursor &cursor, std::vector<char> *taken)
{
    for (size_t p : positions) {
        ++cursor.seated;
        // The remaining rows keep an empty room number; bianPaiDoneMessage finds them by that.
        if (cursor.exhausted())
            return;
        const BianPaiRoom &room = run.rooms[cursor.room()];
        BianPaiRow &row = run.rows[p];
        row.kaoShiIndex = room.index;
        if (!room.diDian.isNull())
            row.kaoShiDiDian = room.diDian;
        row.ksNum = cursor.seat;
        // Replaces the number taken from the roster; without makeZkh the roster's or default
        // number stands.
        if (run.makeZkh)
            row.zkh = kaoShiZkh(room.index, cursor.seat);
        // The capacity is compared after seating, so a room of no seats
        // still takes one student.
        if (cursor.seated >= room.capacity) {
            // Marked before the cursor moves on, since room() would then name the next room.
            if (taken)
                (*taken)[cursor.room()] = 1;
            ++cursor.at;
            cursor.seated = 0;
            // The increment below turns 0 into 1. With two rooms of 2 seats, three students get
            // seats 1, 2 and 1, or 1, 2 and 3 when the numbers run on.
            if (!run.continuous)
                cursor.seat = 0;
        }
        ++cursor.seat;
    }
}

// The texts are compared exactly, blanks included: "cls" without its surrounding spaces is
// refused.
BianPaiOrder bianPaiOrderOf(const QString &orderText)
{
    if (orderText.isEmpty() || orderText == QStringLiteral(" stName "))
        return BianPaiOrder::Name;
    if (orderText == QStringLiteral(" cls "))
        return BianPaiOrder::Cls;
    if (orderText == QStringLiteral(" num "))
        return BianPaiOrder::Num;
    if (orderText == QStringLiteral(" cls,num "))
        return BianPaiOrder::ClsNum;
    if (orderText == QStringLiteral("stname, cls,num "))
        return BianPaiOrder::NameClsNum;
    throw ExamRoomError(QStringLiteral("无法按“%1”排列考生：排列方式只能是姓名、班级、编号、班级和编号或者姓名、班级和编号").arg(orderText));
}
