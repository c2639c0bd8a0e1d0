// The division runs: totals in memory, deals, seats, all in one unit.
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

struct RunOrder {
    QString desYear, desGrade;
    DicSource source;
    DicOptions options;
    QVector<qint16> firstClasses; // empty for a balance run
    QVector<qint16> classes;      // the balance list, or the other classes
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

bool runDivision(const RunOrder &order, const Progress &progress, DicOutcome *outcome)
{
    const bool twoSpeed = !order.firstClasses.isEmpty();
    if (order.classes.isEmpty())
        throw DbError(QStringLiteral("没有可分的班级"));
    const QStringList &subjects = order.options.subjects;
    if (subjects.isEmpty())
        throw DbError(QStringLiteral("没有求总分的科目"));
    requireColumns(QStringLiteral("tHSR"), subjects);
    const int g = getGcode(order.desGrade);
    const int sg = getGcode(order.source.grade);
    const QString xq = dicXueqi(), tt = dicTestt();

    Transaction t(gDB, Transaction::Join);
    saveDicT(order.desYear, order.desGrade, order.source.year, order.source.grade, order.source.xueqi, order.source.testt,
             dicSubjectText(subjects), QString(), QString(), QString(), false);
    dic::backupRoll(order.desYear, g);
    progress.setValue(5);

    const bool ownSet = order.source.grade == order.desGrade && order.source.year == order.desYear
                        && order.source.xueqi == xq && order.source.testt == tt;
    QStringList subSql;
    for (const QString &s : subjects)
        subSql << quoteName(s);
    const QStringList head = {QStringLiteral("ID"),      QStringLiteral("stsex"), QStringLiteral("blnTongji"),
                              QStringLiteral("stname"),  QStringLiteral("StCode"), QStringLiteral("bmh"),
                              QStringLiteral("zkh"),     QStringLiteral("benXiao"), QStringLiteral("stFrom")};
    QStringList headSql;
    for (const QString &h : head)
        headSql << quoteName(h);

    std::vector<DicRow> rows;
    {
        Statement q(gDB, QStringLiteral("SELECT rowid,[cls],[num],[First],%1,%2 FROM [tHSR] WHERE [Year]=? AND "
                                        "[Grade]=? AND [XueQi]=? AND [TestT]=? ORDER BY rowid")
                             .arg(headSql.join(QLatin1Char(',')), subSql.join(QLatin1Char(','))));
        q.bindAll({order.source.year, sg, order.source.xueqi, order.source.testt});
        std::unique_ptr<Statement> ins;
        const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));
        if (!ownSet) {
            gDB.exec(QStringLiteral("DELETE FROM [tHSR] WHERE [Year]=? AND [Grade]=? AND [XueQi]=? AND [TestT]=?"),
                     {order.desYear, g, xq, tt});
            QStringList marks;
            for (int i = 0; i < 5 + head.size() + subjects.size(); ++i)
                marks << QStringLiteral("?");
            ins = std::make_unique<Statement>(
                gDB, QStringLiteral("INSERT INTO [tHSR]([Year],[Grade],[XueQi],[TestT],[总分],%1,%2) VALUES (%3)")
                         .arg(headSql.join(QLatin1Char(',')), subSql.join(QLatin1Char(',')),
                              marks.join(QLatin1Char(','))));
        }
        const int sub0 = 4 + int(head.size());
        while (q.step()) {
            DicRow r;
            double sum = 0;
            for (int i = 0; i < subjects.size(); ++i)
                if (!q.isNull(sub0 + i))
                    sum += scoreValue(q.text(sub0 + i));
            r.total = double(float(sum)); // as the Single field keeps it
            r.sex = q.value(5);
            r.benxiao = !q.isNull(11) && q.number(11) != 0;
            if (ownSet) {
                r.rowid = qint64(q.number(0));
                r.cls = q.value(1);
                r.num = q.value(2);
                r.first = !q.isNull(3) && q.number(3) != 0;
            } else {
                QVariantList v = {order.desYear, g, xq, tt, r.total};
                for (int i = 0; i < head.size(); ++i)
                    v << dic::orDefault(hsr, head[i], q.value(4 + i));
                for (int i = 0; i < subjects.size(); ++i)
                    v << q.value(sub0 + i);
                ins->bindAll(v);
                ins->step();
                ins->reset();
                r.rowid = gDB.lastInsertRowid();
                r.sex = dic::orDefault(hsr, QStringLiteral("stsex"), r.sex);
                if (q.isNull(11))
                    r.benxiao = dic::orDefault(hsr, QStringLiteral("benXiao"), {}).toBool();
            }
            rows.push_back(r);
        }
    }
    progress.setValue(10);

    const bool others = order.options.includeOthers;
    auto dealtSex = [&](const DicRow &r, const QString &sex) {
        return r.sex.toString() == sex && (others || r.benxiao);
    };
    QVector<qint16> all = order.classes;
    if (twoSpeed) {
        const std::vector<DicRow *> ranked = byTotal(rows, [](const DicRow &) { return true; });
        const int k = firstJinduCount(int(ranked.size()), order.firstClasses.size(), order.classes.size());
        for (size_t i = 0; i < ranked.size(); ++i)
            ranked[i]->first = int(i) < k;
        struct Deal {
            bool first;
            const QString *sex;
            const QVector<qint16> *classes;
            bool fromFirst;
            double start;
        } deals[] = {{true, &kMale, &order.firstClasses, true, 10},
                     {true, &kFemale, &order.firstClasses, false, 20},
                     {false, &kMale, &order.classes, true, 30},
                     {false, &kFemale, &order.classes, false, 40}};
        for (const Deal &d : deals)
            deal(byTotal(rows, [&](const DicRow &r) { return r.first == d.first && dealtSex(r, *d.sex); }),
                 *d.classes, d.fromFirst, d.start, 10, progress);
        all = order.firstClasses + order.classes;
        std::sort(all.begin(), all.end());
    } else {
        deal(byTotal(rows, [&](const DicRow &r) { return dealtSex(r, kMale); }), order.classes, true, 10, 30, progress);
        deal(byTotal(rows, [&](const DicRow &r) { return dealtSex(r, kFemale); }), order.classes, false, 40, 30,
             progress);
    }

    const double seatStart = twoSpeed ? 50 : 70, seatSpan = twoSpeed ? 50 : 30;
    int dealt = 0;
    for (int j = 0; j < all.size(); ++j) {
        progress.setValue(seatStart + seatSpan * j / all.size());
        std::vector<SeatRow> seats;
        std::vector<DicRow *> members;
        for (DicRow &r : rows)
            if ((others || r.benxiao) && !r.cls.isNull() && r.cls.toInt() == all[j]) {
                members.push_back(&r);
                seats.push_back({r.sex, r.total, 0});
            }
        std::vector<SeatRow *> ptrs;
        for (SeatRow &s : seats)
            ptrs.push_back(&s);
        numberSeats(ptrs, order.options.seatMethod, order.options.boysFirst);
        for (size_t i = 0; i < members.size(); ++i)
            members[i]->num = seats[i].num;
        dealt += int(members.size());
    }

    {
        Statement up(gDB, QStringLiteral("UPDATE [tHSR] SET [cls]=?,[num]=?,[First]=?,[总分]=? WHERE rowid=?"));
        for (const DicRow &r : rows) {
            up.bindAll({r.cls, r.num, r.first ? 1 : 0, r.total, r.rowid});
            up.step();
            up.reset();
        }
    }
    progress.setValue(100);
    const int unreached = copyDicToXncn(order.desYear, order.desGrade, true);
    t.commit();
    progress.setValue(0);
    if (outcome) {
        outcome->dealt = dealt;
        outcome->unreached = unreached;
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

void markFirstJindu(const QString &year, const QString &grade, int firstCount, int otherCount, bool byStream,
                    bool stream)
{
    const int g = getGcode(grade);
    Transaction t(gDB, Transaction::Join);
    QString sql = QStringLiteral("SELECT rowid,[总分] FROM [tHSR] WHERE [Year]=? AND [Grade]=? AND [TestT]=? AND "
                                 "[XueQi]=?");
    QVariantList params = {year, g, dicTestt(), dicXueqi()};
    if (byStream) {
        sql += QStringLiteral(" AND [LiKe]=?");
        params << (stream ? 1 : 0);
    }
    std::vector<std::pair<qint64, double>> rows;
    {
        Statement q(gDB, sql + QStringLiteral(" ORDER BY rowid"));
        q.bindAll(params);
        while (q.step())
            rows.push_back({qint64(q.number(0)), q.isNull(1) ? -HUGE_VAL : q.number(1)});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    const int k = firstJinduCount(int(rows.size()), firstCount, otherCount);
    Statement up(gDB, QStringLiteral("UPDATE [tHSR] SET [First]=? WHERE rowid=?"));
    for (size_t i = 0; i < rows.size(); ++i) {
        up.bindAll({int(i) < k ? 1 : 0, rows[i].first});
        up.step();
        up.reset();
    }
    t.commit();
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

bool balanceDic(const QString &desYear, const QString &desGrade, const DicSource &source, const DicOptions &options,
                int classCount, const Progress &progress, DicOutcome *outcome)
{
    if (classCount > 32767) // class numbers are 16-bit
        throw DbError(QStringLiteral("班级总数不能超过32767"));
    RunOrder order{desYear, desGrade, source, options, {}, {}};
    for (int i = 1; i <= classCount; ++i)
        order.classes << qint16(i);
    return runDivision(order, progress, outcome);
}

bool progressDic(const QString &desYear, const QString &desGrade, const DicSource &source, const DicOptions &options,
                 const QVector<qint16> &firstClasses, const QVector<qint16> &otherClasses, const Progress &progress,
                 DicOutcome *outcome)
{
    if (firstClasses.isEmpty() || otherClasses.isEmpty())
        throw DbError(QStringLiteral("第一进度班和其他班级都至少要有一个"));
    RunOrder order{desYear, desGrade, source, options, firstClasses, otherClasses};
    return runDivision(order, progress, outcome);
}
