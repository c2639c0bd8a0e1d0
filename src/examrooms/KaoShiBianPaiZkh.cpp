#include "KaoShiBianPai.h"

#include "core/ExamKey.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>
#include <map>

namespace {

// Codes compare as the database compares its text fields: by character,
// ASCII letters without regard to case.
QByteArray codeKey(const QString &code)
{
    QByteArray bytes = code.toUtf8();
    for (char &c : bytes)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return bytes;
}

std::optional<qint64> numKey(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
}

// a before b in the group's order; equal keys keep the roll's order.
struct GroupOrder {
    const std::vector<BianPaiRow> &rows;
    bool bySeat, byScore, seatAscending, scoreAscending;

    template <typename T>
    static int compare(const std::optional<T> &a, const std::optional<T> &b, bool ascending)
    {
        // An empty value comes before every other one going up, after
        // every other one going down.
        const int c = a < b ? -1 : (b < a ? 1 : 0);
        return ascending ? c : -c;
    }
    bool operator()(size_t a, size_t b) const
    {
        if (byScore)
            if (const int c = compare(rows[a].zongFen, rows[b].zongFen, scoreAscending))
                return c < 0;
        if (bySeat)
            if (const int c = compare(numKey(rows[a].num), numKey(rows[b].num), seatAscending))
                return c < 0;
        return false;
    }
};

} // namespace

QString bmhOfZkh(const QVariant &zkh)
{
    const QString text = zkh.isNull() ? QString() : zkh.toString();
    return text.size() >= 6 ? text.mid(4, 2) : QStringLiteral("0");
}

QVariant numOfZkh(const QVariant &zkh, const QVariant &num, bool seatFromZkh)
{
    if (zkh.isNull())
        return num;
    const QString text = zkh.toString();
    if (text.size() < 9 || (!seatFromZkh && !num.isNull()))
        return num;
    const double seat = toWhole(scoreValue(text.mid(6, 3)));
    return qint32(std::clamp(seat, 0.0, double(std::numeric_limits<qint32>::max())));
}

void bianPaiOneBmh(BianPaiRun &run, const std::vector<size_t> &group, std::vector<char> &taken)
{
    SeatCursor cursor = freeRooms(run, taken);
    if (cursor.exhausted())
        return;
    // Seats start at 1 in every group, with continuous numbering too.
    cursor.seat = 1;
    seatRows(run, group, cursor, &taken);
    // The room the group ends in is the group's, even after an exact fill.
    if (!cursor.exhausted())
        taken[cursor.room()] = 1;
}

bool bianPaiByZkh(const Exam &exam, const ZkhBianPai &how, const Progress &progress)
{
    const auto &[bySeat, byScore, seatAscending, scoreAscending, subjects, continuous, seatFromZkh, codesAscending,
                 scoreExam] = how;
    // The students keep their own admission numbers.
    BianPaiRun run(exam, continuous, false, progress);
    if (!run.checkRooms())
        return false;
    run.progress.set(10);
    run.progress.set(30);
    run.refill(30, 40);
    for (BianPaiRow &row : run.rows) {
        row.bmh = bmhOfZkh(row.zkh);
        row.num = numOfZkh(row.zkh, row.num, seatFromZkh);
    }
    if (byScore)
        fillZongFenMingci(scoreExam, subjects, run.rows, run.progress, 30);

    // The groups in the order of their codes; each group's rows in the
    // roll's order until sorted.
    std::map<QByteArray, std::vector<size_t>> groups;
    for (size_t i = 0; i < run.rows.size(); ++i)
        groups[codeKey(run.rows[i].bmh.toString())].push_back(i);
    std::vector<std::vector<size_t> *> ordered;
    for (auto &g : groups)
        ordered.push_back(&g.second);
    if (!codesAscending)
        std::reverse(ordered.begin(), ordered.end());

    const GroupOrder order{run.rows, bySeat, byScore, seatAscending, scoreAscending};
    std::vector<char> taken(run.rooms.size(), 0);
    for (std::vector<size_t> *group : ordered) {
        std::stable_sort(group->begin(), group->end(), order);
        bianPaiOneBmh(run, *group, taken);
    }
    run.write(true);
    run.progress.set(0);
    return true;
}

bool writeZkhToXncn(const QString &year, const QString &xueqi, const QString &testt, const QString &grade)
{
    const qint16 gcode = getGcode(grade);
    // The first arrangement row of each ID, by the student's own grade.
    QHash<qint64, QString> zkhOf;
    {
        Statement select(gDB, QStringLiteral("SELECT [ID],[zkh] FROM [tKaoShiBianPai] WHERE [Year]=? AND [XueQi]=? "
                                             "AND [TestT]=? AND [Grade]=? ORDER BY [ID],rowid"));
        select.bindAll({year, xueqi, testt, int(gcode)});
        QSet<qint64> seen;
        while (select.step()) {
            if (select.isNull(0))
                continue;
            const qint64 id = qint64(select.number(0));
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (!select.isNull(1) && !select.text(1).isEmpty())
                zkhOf.insert(id, select.text(1));
        }
    }
    Transaction t(gDB, Transaction::Join);
    bool any = false;
    Statement update(gDB, QStringLiteral("UPDATE [tXNCN] SET [zkh]=? WHERE rowid=?"));
    Statement select(gDB, QStringLiteral("SELECT rowid,[ID],[zkh] FROM [tXNCN] WHERE [Year]=? AND [Grade]=?"));
    select.bindAll({year, int(gcode)});
    std::vector<std::pair<qint64, QString>> writes;
    while (select.step()) {
        if (select.isNull(1))
            continue;
        const auto it = zkhOf.constFind(qint64(select.number(1)));
        if (it == zkhOf.constEnd())
            continue;
        // Only rows that change are written.
        if (!select.isNull(2) && select.text(2) == *it) {
            any = true;
            continue;
        }
        any = true;
        writes.emplace_back(qint64(select.number(0)), *it);
    }
    for (const auto &[rowid, zkh] : writes) {
        update.bindText(1, zkh);
        update.bindInt(2, rowid);
        update.step();
        update.reset();
    }
    t.commit();
    return any;
}
