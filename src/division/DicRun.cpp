// The division runs: totals in memory, deals, seats, all in one unit.
#include "core/ScoreEngine.h"
#include "DivisionError.h"
#include "DicMol.h"
#include "DicRows.h"

#include "core/ExamKey.h"
#include "core/ScoreText.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

const QString kMale = QStringLiteral("男");
const QString kFemale = QStringLiteral("女");

// One division score row as the run works on it.
struct DicRow {
    qint64 rowid = 0;
    QVariant sex;
    bool benxiao = true;
    double total = 0;
    QVariant cls, num;
    bool first = false;
    // A row copied from another exam: its fields, stored once it is dealt.
    QVariantList copy = {};
};

// Rows in order of total, highest first; equal totals in storage order.
std::vector<DicRow *> byTotal(std::vector<DicRow> &rows, const std::function<bool(const DicRow &)> &keep)
{
    std::vector<DicRow *> out;
    for (DicRow &r : rows)
        if (keep(r))
            out.push_back(&r);
    std::stable_sort(out.begin(), out.end(), [](const DicRow *a, const DicRow *b) { return a->total > b->total; });
    return out;
}

// One stream of a run: the rows it takes, the subjects of their total and
// the classes they are dealt into.
struct Stream {
    int like = -1;                // -1: every row; 1: science (LiKe) rows; 0: arts rows
    QStringList subjects;         // the total, a plain sum
    QVector<qint16> firstClasses; // two-speed runs: the first-progress classes
    QVector<qint16> classes;      // the balance list, or the other classes
};

struct RunOrder {
    QString desYear, desGrade;
    DicSource source;
    DicOptions options;
    bool wenli = false; // arts/science: streams by LiKe, which the copy carries with bs
    QStringList copied = {}; // the subject columns copied into the division rows
    QVector<Stream> streams = {};
    DicTLists recorded = {};
};

void deal(const std::vector<DicRow *> &rows, const QVector<qint16> &classes, bool fromFirst, double start,
          double span, const Progress &progress)
{
    const QVector<qint16> to = dealClsSnake(classes, int(rows.size()), fromFirst);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i % 256 == 0)
            progress.setValue(start + span * double(i) / double(rows.size()));
        rows[i]->cls = int(to[int(i)]);
    }
}

// The subject columns a run reads: those it copies, then each stream's
// total's. Every student dealt has a class to go to: no class 0.
QStringList columnsRead(const RunOrder &order, bool twoSpeed)
{
    QStringList read = order.copied;
    for (const Stream &st : order.streams) {
        if (st.classes.isEmpty() || (twoSpeed && st.firstClasses.isEmpty()))
            throw DivisionError(QStringLiteral("没有可分的班级"));
        if (st.subjects.isEmpty())
            throw DivisionError(QStringLiteral("没有求总分的科目"));
        for (const QString &s : st.subjects)
            if (!read.contains(s, Qt::CaseInsensitive))
                read << s;
    }
    if (order.streams.isEmpty())
        throw DivisionError(QStringLiteral("没有可分的班级"));
    return read;
}

// The rows of a run, and the stream each belongs to.
struct RunRows {
    std::vector<DicRow> rows;
    std::vector<int> streamOf; // by row: index into order.streams, -1 for none
    QString insertSql;         // the copied rows' insert, cls, num and First last

    bool inStream(const DicRow &r, int s) const { return streamOf[size_t(&r - rows.data())] == s; }
};

// Where a run's rows are: the exam they are read from and the division
// rows they go to (the same rows when the run divides its own).
struct RunPlace {
    int g = 0, sg = 0; // the grade codes of the division and of the source
    QString xq, tt;    // the division rows' semester and exam type
};

// ID .. stFrom, then LiKe and bs, which only an arts/science run copies.
const QStringList kHead = {QStringLiteral("ID"),     QStringLiteral("stsex"),   QStringLiteral("blnTongji"),
                           QStringLiteral("stname"), QStringLiteral("StCode"),  QStringLiteral("bmh"),
                           QStringLiteral("zkh"),    QStringLiteral("benXiao"), QStringLiteral("stFrom"),
                           QStringLiteral("LiKe"),   QStringLiteral("bs")};
const int kLikeAt = 4 + 9;               // LiKe in the rows read
const int kSub0 = 4 + int(kHead.size()); // the first subject in the rows read

// Each stream's subjects as indexes into the columns read.
QVector<QVector<int>> streamSubjects(const RunOrder &order, const QStringList &read)
{
    QVector<QVector<int>> streamSubs;
    for (const Stream &st : order.streams) {
        QVector<int> at;
        for (const QString &s : st.subjects)
            for (int i = 0; i < read.size(); ++i)
                if (read[i].compare(s, Qt::CaseInsensitive) == 0) {
                    at << i;
                    break;
                }
        streamSubs << at;
    }
    return streamSubs;
}

// The stream of a row with this LiKe: the one stream of a general run;
// in an arts/science run the stream of its kind, -1 for none.
int streamOfRow(const RunOrder &order, const QVariant &like)
{
    if (!order.wenli)
        return 0;
    int stream = -1;
    for (int s = 0; s < order.streams.size(); ++s)
        if (!like.isNull() && order.streams[s].like == (like.toBool() ? 1 : 0))
            stream = s;
    return stream;
}

// A row's total over the subjects at these indexes.
float rowTotal(const Statement &q, const QVector<int> &subjects)
{
    float sum = 0; // the total's arithmetic, as every total of the program
    for (int i : subjects)
        if (!q.isNull(kSub0 + i) && hasScore(q.text(kSub0 + i)))
            sum = addToTotal(sum, scoreValue(q.text(kSub0 + i)));
    return sum;
}

// Reads the source exam's rows with their totals; rows of another exam
// replace the division rows there, stored by writeRows once dealt: a row
// is never stored without the class it is dealt into.
RunRows readRows(const RunOrder &order, const QStringList &read, const RunPlace &at)
{
    const bool ownSet = dicSourceIsOwn(order.desYear, order.desGrade, order.source);
    QStringList subSql;
    for (const QString &s : read)
        subSql << quoteName(s);
    const int copiedHead = order.wenli ? int(kHead.size()) : int(kHead.size()) - 2;
    QStringList headSql;
    for (const QString &h : kHead)
        headSql << quoteName(h);
    const QVector<QVector<int>> streamSubs = streamSubjects(order, read);

    RunRows out;
    Statement q(gDB, QStringLiteral("SELECT rowid,[cls],[num],[First],%1,%2 FROM [tHSR] WHERE [Year]=? AND "
                                    "[Grade]=? AND [XueQi]=? AND [TestT]=? ORDER BY rowid")
                         .arg(headSql.join(QLatin1Char(',')), subSql.join(QLatin1Char(','))));
    q.bindAll({order.source.year, at.sg, order.source.xueqi, order.source.testt});
    const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));
    if (!ownSet) {
        gDB.exec(QStringLiteral("DELETE FROM [tHSR] WHERE [Year]=? AND [Grade]=? AND [XueQi]=? AND [TestT]=?"),
                 {order.desYear, at.g, at.xq, at.tt});
        QStringList marks;
        for (int i = 0; i < 8 + copiedHead + order.copied.size(); ++i)
            marks << QStringLiteral("?");
        QStringList insSql = headSql.mid(0, copiedHead);
        insSql << subSql.mid(0, order.copied.size());
        out.insertSql = QStringLiteral("INSERT INTO [tHSR]([Year],[Grade],[XueQi],[TestT],[总分],%1,[cls],[num],[First]) "
                                       "VALUES (%2)")
                            .arg(insSql.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    while (q.step()) {
        DicRow r;
        // A copy without a stream takes the field's default.
        const int stream =
            streamOfRow(order, !order.wenli || ownSet ? q.value(kLikeAt)
                                                      : dic::orDefault(hsr, QStringLiteral("LiKe"), q.value(kLikeAt)));
        r.total = double(stream >= 0 ? rowTotal(q, streamSubs[stream]) : 0.0f);
        r.sex = q.value(5);
        r.benxiao = !q.isNull(11) && q.number(11) != 0;
        if (ownSet) {
            r.rowid = qint64(q.number(0));
            r.cls = q.value(1);
            r.num = q.value(2);
            r.first = !q.isNull(3) && q.number(3) != 0;
        } else {
            r.copy = {order.desYear, at.g, at.xq, at.tt, r.total};
            for (int i = 0; i < copiedHead; ++i)
                r.copy << dic::orDefault(hsr, kHead[i], q.value(4 + i));
            for (int i = 0; i < order.copied.size(); ++i)
                r.copy << q.value(kSub0 + i);
            r.sex = dic::orDefault(hsr, QStringLiteral("stsex"), r.sex);
            if (q.isNull(11))
                r.benxiao = dic::orDefault(hsr, QStringLiteral("benXiao"), {}).toBool();
        }
        out.rows.push_back(r);
        out.streamOf.push_back(stream);
    }
    return out;
}

// Deals each stream's rows into its classes, boys and girls apart, by
// total; a two-speed run first marks the stream's best as first-progress
// and deals them into the first-progress classes. Returns every class
// dealt into, ascending.
QVector<qint16> dealStreams(const RunOrder &order, bool twoSpeed, RunRows &run, const Progress &progress)
{
    std::vector<DicRow> &rows = run.rows;
    const bool others = order.options.includeOthers;
    auto dealtSex = [&](const DicRow &r, int s, const QString &sex) {
        return run.inStream(r, s) && r.sex.toString() == sex && (others || r.benxiao);
    };
    QVector<qint16> all;
    const double dealSpan = (twoSpeed ? 40.0 : 60.0) / order.streams.size();
    for (int s = 0; s < order.streams.size(); ++s) {
        const Stream &st = order.streams[s];
        const double start = 10 + dealSpan * s;
        all += st.classes + st.firstClasses;
        if (!twoSpeed) {
            deal(byTotal(rows, [&](const DicRow &r) { return dealtSex(r, s, kMale); }), st.classes, true, start,
                 dealSpan / 2, progress);
            deal(byTotal(rows, [&](const DicRow &r) { return dealtSex(r, s, kFemale); }), st.classes, false,
                 start + dealSpan / 2, dealSpan / 2, progress);
            continue;
        }
        // The best K of the stream, boarders of other schools counted too.
        const std::vector<DicRow *> ranked = byTotal(rows, [&](const DicRow &r) { return run.inStream(r, s); });
        const int k = firstJinduCount(int(ranked.size()), st.firstClasses.size(), st.classes.size());
        for (size_t i = 0; i < ranked.size(); ++i)
            ranked[i]->first = int(i) < k;
        struct Deal {
            bool first;
            const QString *sex;
            const QVector<qint16> *classes;
            bool fromFirst;
        } deals[] = {{true, &kMale, &st.firstClasses, true},
                     {true, &kFemale, &st.firstClasses, false},
                     {false, &kMale, &st.classes, true},
                     {false, &kFemale, &st.classes, false}};
        for (int d = 0; d < 4; ++d)
            deal(byTotal(rows, [&](const DicRow &r) { return r.first == deals[d].first && dealtSex(r, s, *deals[d].sex); }),
                 *deals[d].classes, deals[d].fromFirst, start + dealSpan / 4 * d, dealSpan / 4, progress);
    }
    if (twoSpeed)
        for (size_t i = 0; i < rows.size(); ++i)
            if (run.streamOf[i] < 0)
                rows[i].first = false;
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// Numbers the seats of each class dealt into; returns the students seated.
int seatClasses(std::vector<DicRow> &rows, const QVector<qint16> &all, const DicOptions &options, bool twoSpeed,
                const Progress &progress)
{
    const double seatStart = twoSpeed ? 50 : 70, seatSpan = twoSpeed ? 50 : 30;
    int dealt = 0;
    for (int j = 0; j < all.size(); ++j) {
        progress.setValue(seatStart + seatSpan * j / all.size());
        std::vector<SeatRow> seats;
        std::vector<DicRow *> members;
        for (DicRow &r : rows)
            if ((options.includeOthers || r.benxiao) && !r.cls.isNull() && r.cls.toInt() == all[j]) {
                members.push_back(&r);
                seats.push_back({r.sex, r.total, 0});
            }
        std::vector<SeatRow *> ptrs;
        for (SeatRow &s : seats)
            ptrs.push_back(&s);
        numberSeats(ptrs, options.seatMethod, options.boysFirst);
        for (size_t i = 0; i < members.size(); ++i)
            members[i]->num = seats[i].num;
        dealt += int(members.size());
    }
    return dealt;
}

// Stores the rows dealt: the copied ones anew, in the order read.
void writeRows(const RunRows &run)
{
    if (!run.insertSql.isEmpty()) {
        Statement ins(gDB, run.insertSql);
        for (const DicRow &r : run.rows) {
            QVariantList v = r.copy;
            v[4] = r.total;
            v << r.cls << r.num << (r.first ? 1 : 0);
            ins.bindAll(v);
            ins.step();
            ins.reset();
        }
        return;
    }
    Statement up(gDB, QStringLiteral("UPDATE [tHSR] SET [cls]=?,[num]=?,[First]=?,[总分]=? WHERE rowid=?"));
    for (const DicRow &r : run.rows) {
        up.bindAll({r.cls, r.num, r.first ? 1 : 0, r.total, r.rowid});
        up.step();
        up.reset();
    }
}

bool runDivision(const RunOrder &order, const Progress &progress, DicOutcome *outcome)
{
    const bool twoSpeed = !order.streams.isEmpty() && !order.streams.first().firstClasses.isEmpty();
    const QStringList read = columnsRead(order, twoSpeed);
    requireColumns(QStringLiteral("tHSR"), read);
    RunPlace at;
    at.g = getGcode(order.desGrade);
    at.sg = getGcode(order.source.grade);
    at.xq = dicXueqi();
    at.tt = dicTestt();

    Transaction t(gDB, Transaction::Join);
    saveDicT(order.desYear, order.desGrade, order.source, order.recorded, order.wenli);
    dic::backupRoll(order.desYear, at.g);
    progress.setValue(5);
    RunRows run = readRows(order, read, at);
    progress.setValue(10);
    const QVector<qint16> all = dealStreams(order, twoSpeed, run, progress);
    const int dealt = seatClasses(run.rows, all, order.options, twoSpeed, progress);
    const int unplaced =
        int(std::count_if(run.rows.begin(), run.rows.end(), [](const DicRow &r) { return r.cls.isNull(); }));
    writeRows(run);
    progress.setValue(100);
    // The general runs leave LiKe and bs as the roll had them.
    const int unreached = copyDicToXncn(order.desYear, order.desGrade, !order.wenli);
    t.commit();
    progress.setValue(0);
    if (outcome) {
        outcome->dealt = dealt;
        outcome->unreached = unreached;
        outcome->unplaced = unplaced;
    }
    return true;
}

} // namespace

QVector<qint16> dealClsSnake(const QVector<qint16> &classes, int rowCount, bool fromFirst)
{
    QVector<qint16> out;
    if (classes.isEmpty())
        return out;
    out.reserve(rowCount);
    const int last = classes.size() - 1;
    int at = fromFirst ? 0 : last;
    bool forward = fromFirst;
    for (int i = 0; i < rowCount; ++i) {
        out << classes[at];
        if (forward) {
            if (++at > last) {
                forward = false;
                at = last;
            }
        } else if (--at < 0) {
            forward = true;
            at = 0;
        }
    }
    return out;
}

int firstJinduCount(int rowCount, int firstCount, int otherCount)
{
    if (firstCount + otherCount <= 0)
        return 0;
    const double k = double(rowCount) / double(firstCount + otherCount) * double(firstCount);
    return int(std::nearbyint(k)); // the default rounding mode: halves to even
}

void numberSeats(std::vector<SeatRow *> &rows, int seatMethod, bool boysFirst)
{
    // Null sex sorts below any text, as the database sorts it.
    auto sexLess = [](const SeatRow *a, const SeatRow *b) {
        if (a->sex.isNull() || b->sex.isNull())
            return a->sex.isNull() && !b->sex.isNull();
        return a->sex.toString() < b->sex.toString();
    };
    std::vector<SeatRow *> order = rows;
    std::stable_sort(order.begin(), order.end(), [&](const SeatRow *a, const SeatRow *b) {
        if (seatMethod == 0) {
            if (boysFirst ? sexLess(b, a) : sexLess(a, b))
                return true;
            if (boysFirst ? sexLess(a, b) : sexLess(b, a))
                return false;
        }
        return a->total > b->total;
    });
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->num = int(i) + 1;
}

int renumberSeats(const QString &year, const QString &grade, const QVector<qint16> &classes, int seatMethod,
                  bool boysFirst, const Progress &progress)
{
    const int g = getGcode(grade);
    Transaction t(gDB, Transaction::Join);
    struct Row {
        qint64 rowid;
        QVariant cls;
        SeatRow seat;
    };
    std::vector<Row> rows;
    {
        Statement q(gDB, QStringLiteral("SELECT rowid,[cls],[stsex],[总分] FROM [tHSR] WHERE [Year]=? AND [Grade]=? "
                                        "AND [XueQi]=? AND [TestT]=? ORDER BY rowid"));
        q.bindAll({year, g, dicXueqi(), dicTestt()});
        while (q.step())
            rows.push_back({qint64(q.number(0)), q.value(1), {q.value(2), q.isNull(3) ? -HUGE_VAL : q.number(3), 0}});
    }
    Statement up(gDB, QStringLiteral("UPDATE [tHSR] SET [num]=? WHERE rowid=?"));
    for (int k = 0; k < classes.size(); ++k) {
        progress.setValue(20.0 * k / classes.size());
        std::vector<SeatRow *> seats;
        std::vector<Row *> members;
        for (Row &r : rows)
            if (!r.cls.isNull() && r.cls.toInt() == classes[k]) {
                seats.push_back(&r.seat);
                members.push_back(&r);
            }
        numberSeats(seats, seatMethod, boysFirst);
        for (Row *r : members) {
            up.bindAll({r->seat.num, r->rowid});
            up.step();
            up.reset();
        }
    }
    progress.setValue(20);
    const int written = copyNumById(year, g, classes);
    progress.setValue(100);
    t.commit();
    return written;
}

namespace {

// A general run: one stream of every row, the total over the chosen subjects.
RunOrder generalOrder(const QString &desYear, const QString &desGrade, const DicSource &source,
                      const DicOptions &options, const QVector<qint16> &firstClasses,
                      const QVector<qint16> &classes)
{
    RunOrder order{.desYear = desYear,
                   .desGrade = desGrade,
                   .source = source,
                   .options = options,
                   .wenli = false,
                   .copied = options.subjects,
                   .streams = {Stream{-1, options.subjects, firstClasses, classes}},
                   .recorded = {}};
    order.recorded.subs = dicSubjectText(options.subjects);
    return order;
}

// An arts/science run: science rows by the science total, arts rows by the
// arts total, every subject's score and the stream copied.
RunOrder wenliOrder(const QString &desYear, const QString &desGrade, const DicSource &source,
                    const DicOptions &options, const WenliClasses &c)
{
    if (c.likeOther.isEmpty() && c.likeFirst.isEmpty())
        throw DivisionError(QStringLiteral("没有理科班"));
    if (c.wenkeOther.isEmpty() && c.wenkeFirst.isEmpty())
        throw DivisionError(QStringLiteral("没有文科班"));
    RunOrder order{.desYear = desYear,
                   .desGrade = desGrade,
                   .source = source,
                   .options = options,
                   .wenli = true,
                   .copied = options.allSubjects,
                   .streams = {Stream{1, options.subjects, c.likeFirst, c.likeOther},
                               Stream{0, options.subjectsEx, c.wenkeFirst, c.wenkeOther}},
                   .recorded = {}};
    auto sorted = [](QVector<qint16> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    order.recorded.subs = dicSubjectText(options.subjects);
    order.recorded.subsEx = dicSubjectText(options.subjectsEx);
    order.recorded.likeClss = dicClassText(sorted(c.likeFirst + c.likeOther));
    order.recorded.wenkeClss = dicClassText(sorted(c.wenkeFirst + c.wenkeOther));
    return order;
}

} // namespace

bool balanceDic(const QString &desYear, const QString &desGrade, const DicSource &source, const DicOptions &options,
                int classCount, const Progress &progress, DicOutcome *outcome)
{
    if (classCount > 32767) // class numbers are 16-bit
        throw DivisionError(QStringLiteral("班级总数不能超过32767"));
    QVector<qint16> classes;
    for (int i = 1; i <= classCount; ++i)
        classes << qint16(i);
    return runDivision(generalOrder(desYear, desGrade, source, options, {}, classes), progress, outcome);
}

bool progressDic(const QString &desYear, const QString &desGrade, const DicSource &source, const DicOptions &options,
                 const QVector<qint16> &firstClasses, const QVector<qint16> &otherClasses, const Progress &progress,
                 DicOutcome *outcome)
{
    if (firstClasses.isEmpty() || otherClasses.isEmpty())
        throw DivisionError(QStringLiteral("第一进度班和其他班级都至少要有一个"));
    return runDivision(generalOrder(desYear, desGrade, source, options, firstClasses, otherClasses), progress,
                       outcome);
}

bool wenliBalanceDic(const QString &desYear, const QString &desGrade, const DicSource &source,
                     const DicOptions &options, const QVector<qint16> &likeClasses,
                     const QVector<qint16> &wenkeClasses, const Progress &progress, DicOutcome *outcome)
{
    return runDivision(wenliOrder(desYear, desGrade, source, options,
                                  {.likeFirst = {}, .likeOther = likeClasses, .wenkeFirst = {}, .wenkeOther = wenkeClasses}), progress,
                       outcome);
}

bool wenliProgressDic(const QString &desYear, const QString &desGrade, const DicSource &source,
                      const DicOptions &options, const WenliClasses &classes, const Progress &progress,
                      DicOutcome *outcome)
{
    if (classes.likeFirst.isEmpty() || classes.likeOther.isEmpty())
        throw DivisionError(QStringLiteral("理科的第一进度班和其他班级都至少要有一个"));
    if (classes.wenkeFirst.isEmpty() || classes.wenkeOther.isEmpty())
        throw DivisionError(QStringLiteral("文科的第一进度班和其他班级都至少要有一个"));
    return runDivision(wenliOrder(desYear, desGrade, source, options, classes), progress, outcome);
}
