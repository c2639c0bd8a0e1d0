/*
 * Runs the arrangement methods: by number, by score or with the top N first, each for the whole
 * grade or per class group. They share one path: check the rooms, read the roll, add totals and
 * ranks where scores count, seat in walk order, then write. Without rooms they return false before
 * writing, so the stored arrangement stays. In the grouped methods the taken marks and the running
 * seat number pass from group to group, so the order of the groups decides who gets the lower
 * rooms. bianPaiDoneMessage reads the written table back and explains who still has no room.
 */
#include "KaoShiBianPai.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Students of the listed classes.
auto inClasses(const QVector<qint16> &classes)
{
    // Holds the list by reference, so the predicate must not outlive it. A row without a class
    // counts as class 0.
    return [&classes](const BianPaiRow &r) { return classes.contains(bianPaiGroupClass(r.cls)); };
}

// The steps before the seating of the by-score methods: room check,
// progress 10 and 20, the roll (20 to 50), the totals and ranks over span.
bool prepareByScore(BianPaiRun &run, const Exam &scoreExam, const QStringList &subjects, double refillSpan,
                    double totalsSpan, double refillFrom)
{
    if (!run.checkRooms())
        return false;
    run.progress.set(10);
    run.progress.set(refillFrom);
    run.refill(refillFrom, refillSpan);
    // Needs the rows from refill, since it fills the totals and ranks into them.
    fillZongFenMingci(scoreExam, subjects, run.rows, run.progress, totalsSpan);
    return true;
}

// The two runs of the top-N method over the students that pass keep.
template <typename Keep>
void seatQianN(BianPaiRun &run, SeatCursor &cursor, qint16 n, BianPaiOrder order, Keep keep,
               std::vector<char> *taken)
{
    // Everyone ranked n or better goes in, so two students sharing rank n are both in the first
    // run, which can then exceed n students.
    const auto first = run.ordered(BianPaiOrder::Rank, [&](const BianPaiRow &r) { return keep(r) && r.mingci && *r.mingci <= n; });
    seatRows(run, first, cursor, taken);
    // Marks the room the first run ends in; the cursor does not move, so the rest go on in the
    // same room at the next seat.
    if (taken && !cursor.exhausted())
        (*taken)[cursor.room()] = 1;
    // Testing r.mingci keeps the unranked out of this run as well, so they get no room by this
    // method.
    const auto rest = run.ordered(order, [&](const BianPaiRow &r) { return keep(r) && r.mingci && *r.mingci > n; });
    seatRows(run, rest, cursor, taken);
    if (taken && !cursor.exhausted())
        (*taken)[cursor.room()] = 1;
}

} // namespace

qint16 bianPaiGroupClass(const QVariant &cls)
{
    return cls.isNull() ? qint16(0) : qint16(cls.toInt());
}

QString bianPaiDoneMessage(const Exam &exam, const QString *groups, bool rankedOnly)
{
    // The answer comes from the stored rows, so this must run after write.
    const std::vector<QVariantList> left =
        gDB.rows(QStringLiteral("SELECT [cls],[年段名次] FROM [tKaoShiBianPai] WHERE [Year]=? AND [XueQi]=? AND [TestT]=? "
                                "AND [GradeID]=? AND [KaoShiIndex] IS NULL"),
                 {exam.year, exam.xueqi, exam.testt, int(exam.gcode)});
    if (left.empty())
        return QStringLiteral("考室编排成功!");
    QSet<qint16> grouped;
    if (groups)
        for (const QVector<qint16> &g : bianPaiGroups(*groups))
            for (qint16 c : g)
                grouped.insert(c);
    // Why each student has no room: his class is in no group, he has no
    // rank where only the ranked are seated, or the rooms ran out.
    QList<qint16> outside;
    int outsideCount = 0, unranked = 0;
    for (const QVariantList &r : left) {
        const qint16 cls = bianPaiGroupClass(r[0]);
        // The group test comes first: an unranked student outside the groups counts as outside.
        // The causes therefore do not overlap, and of 10 left with 4 outside and 3 unranked, 3
        // lack a room.
        if (groups && !grouped.contains(cls)) {
            ++outsideCount;
            if (!outside.contains(cls))
                outside << cls;
        } else if (rankedOnly && r[1].isNull()) {
            ++unranked;
        }
    }
    const int noRoom = int(left.size()) - outsideCount - unranked;
    std::sort(outside.begin(), outside.end());
    QStringList classes;
    for (qint16 c : outside)
        classes << clsLabel(c);
    QStringList lines{QStringLiteral("考室编排成功！但还有%1个学生尚未编入考室！").arg(left.size())};
    const bool oneCause = (outsideCount > 0) + (unranked > 0) + (noRoom > 0) == 1;
    const auto part = [oneCause](int count, const QString &why) {
        return (oneCause ? QStringLiteral("他们") : QStringLiteral("其中%1个学生").arg(count)) + why;
    };
    if (outsideCount > 0)
        lines << part(outsideCount, QStringLiteral("的班级（%1）不在班级分组里，请您把这些班级加进班级分组，或者不选班级分组!")
                                        .arg(classes.join(QStringLiteral("、"))));
    if (unranked > 0)
        lines << part(unranked, QStringLiteral("在所选考试里没有年段名次，这种编排方式只安排有名次的学生!"));
    if (noRoom > 0)
        lines << (oneCause ? QStringLiteral("请您到考室参数里适当增加考室!")
                           : QStringLiteral("其中%1个学生没有空余的考室，请您到考室参数里适当增加考室!").arg(noRoom));
    return lines.join(QStringLiteral("\r\n"));
}

std::vector<QVector<qint16>> bianPaiGroups(const QString &groups)
{
    QStringList texts;
    splitClsFenZu(groups, texts);
    std::vector<QVector<qint16>> lists(size_t(texts.size()));
    QHash<qint16, size_t> lastGroup;
    for (size_t g = 0; g < lists.size(); ++g) {
        splitClsList(texts[qsizetype(g)], lists[g]);
        for (qint16 c : lists[g])
            lastGroup[c] = g;
    }
    // A class is seated once, with the last group that lists it, so that
    // no earlier group's rooms keep holes where it sat first.
    std::vector<QVector<qint16>> out(lists.size());
    // Groups listing 1,2 and 2,3 come out as 1 and 2,3. The contains test drops a class repeated
    // within one list.
    for (size_t g = 0; g < lists.size(); ++g)
        for (qint16 c : lists[g])
            if (lastGroup.value(c) == g && !out[g].contains(c))
                out[g] << c;
    return out;
}

// seat carries the next number in and out: when numbers run on and the group ends at 32, the next
// group begins at 33. With no free room it returns before touching seat, and the group's students
// stay unseated.
void bianPaiOneFenZu(BianPaiRun &run, const QVector<qint16> &classes, std::vector<char> &taken, qint32 &seat,
                     bool byRank)
{
    SeatCursor cursor = freeRooms(run, taken);
    if (cursor.exhausted())
        return;
    if (!run.continuous)
        seat = 1;
    cursor.seat = seat;
    seatRows(run, run.ordered(byRank ? BianPaiOrder::Rank : BianPaiOrder::NumCls, inClasses(classes)), cursor, &taken);
    // The room the group ends in is the group's, even when it has seats
    // left; after an exact fill that is the next room, which stays empty.
    if (!cursor.exhausted())
        taken[cursor.room()] = 1;
    seat = cursor.seat;
}

void bianPaiQianNOneFenZu(BianPaiRun &run, const QVector<qint16> &classes, std::vector<char> &taken,
                          qint32 &seat, qint16 n, BianPaiOrder order)
{
    SeatCursor cursor = freeRooms(run, taken);
    if (cursor.exhausted())
        return;
    if (!run.continuous)
        seat = 1;
    cursor.seat = seat;
    // Marks the rooms itself, so no marking follows here as it does in bianPaiOneFenZu.
    seatQianN(run, cursor, n, order, inClasses(classes), &taken);
    seat = cursor.seat;
}

bool bianPaiByNum(const Exam &exam, bool continuous, bool makeZkh, const Progress &progress)
{
    BianPaiRun run(exam, continuous, makeZkh, progress);
    if (!run.checkRooms())
        return false;
    run.progress.set(10);
    run.progress.set(30);
    run.refill(30, 70);
    run.progress.set(100);
    SeatCursor cursor = allRooms(run);
    seatRows(run, run.ordered(BianPaiOrder::ClsNum), cursor);
    run.write(false);
    run.progress.set(0);
    return true;
}

bool bianPaiByNumFenZu(const Exam &exam, bool continuous, bool makeZkh, const QString &groups,
                       const Progress &progress)
{
    BianPaiRun run(exam, continuous, makeZkh, progress);
    if (!run.checkRooms())
        return false;
    run.progress.set(10);
    run.progress.set(30);
    run.refill(30, 70);
    run.progress.set(100);
    // One mark per entry of run.rooms, shared by the groups, so a room given to one is not offered
    // to the next.
    std::vector<char> taken(run.rooms.size(), 0);
    qint32 seat = 1;
    for (const QVector<qint16> &classes : bianPaiGroups(groups))
        bianPaiOneFenZu(run, classes, taken, seat, false);
    // Students whose classes are in no group are written as well, without a room, so that
    // bianPaiDoneMessage can count them.
    run.write(true);
    run.progress.set(0);
    return true;
}

bool bianPaiByScore(const Exam &exam, bool continuous, bool makeZkh, const Exam &scoreExam,
                    const QStringList &subjects, const Progress &progress)
{
    BianPaiRun run(exam, continuous, makeZkh, progress);
    if (!prepareByScore(run, scoreExam, subjects, 30, 50, 20))
        return false;
    run.progress.set(100);
    SeatCursor cursor = allRooms(run);
    // No filter here: students without a rank are seated too, ahead of rank 1, as sortRows puts an
    // empty rank first.
    seatRows(run, run.ordered(BianPaiOrder::Rank), cursor);
    run.write(false);
    run.progress.set(0);
    return true;
}

bool bianPaiByScoreFenZu(const Exam &exam, bool continuous, bool makeZkh, const Exam &scoreExam,
                         const QStringList &subjects, const QString &groups, const Progress &progress)
{
    BianPaiRun run(exam, continuous, makeZkh, progress);
    if (!prepareByScore(run, scoreExam, subjects, 40, 30, 30))
        return false;
    run.progress.set(100);
    std::vector<char> taken(run.rooms.size(), 0);
    qint32 seat = 1;
    for (const QVector<qint16> &classes : bianPaiGroups(groups))
        bianPaiOneFenZu(run, classes, taken, seat, true);
    run.write(true);
    run.progress.set(0);
    return true;
}

bool bianPaiQianN(const Exam &exam, const QianNBianPai &how, const Progress &progress)
{
    // Read before the run starts, so an unknown order text throws before any row is read or
    // written.
    const BianPaiOrder order = bianPaiOrderOf(how.orderText);
    BianPaiRun run(exam, how.continuous, how.makeZkh, progress);
    if (!prepareByScore(run, how.scoreExam, how.subjects, 30, 50, 20))
        return false;
    run.progress.set(100);
    SeatCursor cursor = allRooms(run);
    // One cursor walks all the rooms for both runs, so no marks are needed to keep groups apart.
    seatQianN(run, cursor, how.n, order, [](const BianPaiRow &) { return true; }, nullptr);
    run.write(false);
    run.progress.set(0);
    return true;
}

bool bianPaiQianNFenZu(const Exam &exam, const QianNBianPai &how, const QString &groups, const Progress &progress)
{
    const BianPaiOrder order = bianPaiOrderOf(how.orderText);
    BianPaiRun run(exam, how.continuous, how.makeZkh, progress);
    if (!prepareByScore(run, how.scoreExam, how.subjects, 30, 50, 20))
        return false;
    run.progress.set(100);
    std::vector<char> taken(run.rooms.size(), 0);
    qint32 seat = 1;
    // n is compared with the grade rank, not with a rank inside the group: a group with nobody
    // ranked n or better has an empty first run.
    for (const QVector<qint16> &classes : bianPaiGroups(groups))
        bianPaiQianNOneFenZu(run, classes, taken, seat, how.n, order);
    run.write(true);
    run.progress.set(0);
    return true;
}
