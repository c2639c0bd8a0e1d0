// Times the exam-room arrangement of the benchmark grade (3,000 students in
// 60 classes of 50) into 100 rooms of "7,7,8,8", database writes included,
// by every method of the engine, plain and in groups of ten classes. The
// by-score methods rank the grade by the plain total of its 9 subjects in
// the same exam. The two-grade methods seat the grade with a copy of it as
// a second grade (6,000 students) in 200 rooms of another exam; the
// admission-number scheme groups the grade by nine subject codes.
//
// The roster-order arrangement is set against a floor program that does the
// least work with the same rows: one read of the roll in seat order and one
// insert per student with one prepared statement, in one transaction, on the
// engine directly. The two run alternately; their rows are compared first.
//
//   bench_examrooms [runs]
#include "BenchTiming.h"
#include "SchoolGenerator.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "examrooms/KaoShiBianPai.h"
#include "platform/db/Database.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Accepts the three result codes that mean success, so one helper serves prepare and exec (OK) as
// well as step (ROW or DONE). The text comes from the connection's last error, so check must run
// before any other call on db replaces it.
void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// The floor of bianPaiByNum without admission numbers.
void floorByNum(const Exam &exam, const std::vector<int> &capacities, int roomNumbers)
{
    // Works on the engine's own connection, so no transaction may be open on it when this starts:
    // SQLite refuses a nested BEGIN.
    sqlite3 *db = gDB.handle();
    // These byte arrays must outlive the three statements: SQLITE_STATIC makes SQLite keep the
    // pointers instead of copying the text.
    const QByteArray year = exam.year.toUtf8(), xueqi = exam.xueqi.toUtf8(), testt = exam.testt.toUtf8();
    // One transaction around the delete and all inserts. Without it each insert would commit on
    // its own, and the commits would swamp the time being measured.
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *del = nullptr, *sel = nullptr, *ins = nullptr;
    // Clears this exam's earlier rows first, so repeated runs replace the arrangement instead of
    // piling up a second one.
    check(sqlite3_prepare_v2(db, "DELETE FROM tKaoShiBianPai WHERE Year=?1 AND XueQi=?2 AND TestT=?3 AND GradeID=?4", -1, &del,
                             nullptr),
          db);
    sqlite3_bind_text(del, 1, year.constData(), int(year.size()), SQLITE_STATIC);
    sqlite3_bind_text(del, 2, xueqi.constData(), int(xueqi.size()), SQLITE_STATIC);
    sqlite3_bind_text(del, 3, testt.constData(), int(testt.size()), SQLITE_STATIC);
    sqlite3_bind_int(del, 4, exam.gcode);
    check(sqlite3_step(del), db);
    sqlite3_finalize(del);
    // The twelve columns stand in the order of insert parameters ?5 to ?16; changing one list
    // means changing the other. The rowid breaks ties between equal class and number, which keeps
    // the seating the same from run to run.
    check(sqlite3_prepare_v2(db, "SELECT ID,Cls,Num,StCode,bmh,zkh,StName,COALESCE(StSex,'男'),COALESCE(jisu,0),"
                                 "COALESCE(benxiao,1),stfrom,COALESCE(LiKe,1) FROM tXNCN WHERE Year=?1 AND Grade=?2 "
                                 "ORDER BY Cls,Num,rowid",
                             -1, &sel, nullptr),
          db);
    sqlite3_bind_text(sel, 1, year.constData(), int(year.size()), SQLITE_STATIC);
    sqlite3_bind_int(sel, 2, exam.gcode);
    // ?4 fills both GradeID and Grade. Parameters 1 to 4 are bound once before the loop, because
    // sqlite3_reset keeps bindings.
    check(sqlite3_prepare_v2(db, "INSERT INTO tKaoShiBianPai(Year,XueQi,TestT,GradeID,Grade,ID,cls,num,StCode,bmh,zkh,"
                                 "StName,StSex,jisu,benxiao,stfrom,LiKe,KaoShiIndex,KSNum) "
                                 "VALUES (?1,?2,?3,?4,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18)",
                             -1, &ins, nullptr),
          db);
    sqlite3_bind_text(ins, 1, year.constData(), int(year.size()), SQLITE_STATIC);
    sqlite3_bind_text(ins, 2, xueqi.constData(), int(xueqi.size()), SQLITE_STATIC);
    sqlite3_bind_text(ins, 3, testt.constData(), int(testt.size()), SQLITE_STATIC);
    sqlite3_bind_int(ins, 4, exam.gcode);
    // room counts from 0 and indexes capacities, seated counts the students already in that room,
    // and seat is the next number to give, from 1.
    int room = 0, seated = 0, seat = 1;
    while (sqlite3_step(sel) == SQLITE_ROW) {
        // Column i goes to parameter 5 + i, from ID at ?5 to LiKe at ?16. Passing the raw value
        // keeps its type and its nulls without a conversion.
        for (int i = 0; i < 12; ++i)
            sqlite3_bind_value(ins, 5 + i, sqlite3_column_value(sel, i));
        if (room < roomNumbers) {
            sqlite3_bind_int(ins, 17, room + 1);
            sqlite3_bind_int(ins, 18, seat);
            // With 30 seats, the 30th student is bound to seat 30, then room moves on and seat
            // drops to 0. The increment below makes it 1, so the 31st student gets room 2, seat 1.
            if (++seated >= capacities[size_t(room)])
                ++room, seated = 0, seat = 0;
            ++seat;
        } else {
            // Students beyond the last room are still inserted, without a seat. The nulls must be
            // bound explicitly, or the previous student's room and seat would stay in the
            // statement.
            sqlite3_bind_null(ins, 17);
            sqlite3_bind_null(ins, 18);
        }
        check(sqlite3_step(ins), db);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(sel);
    sqlite3_finalize(ins);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// Turns the whole table into one text for comparison, a line per row and every column included.
// Sorting by ID makes the result independent of insertion order, and "-" keeps a null apart from
// an empty string.
QString arrangement()
{
    QString out;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT * FROM tKaoShiBianPai ORDER BY ID"))) {
        for (const QVariant &v : r)
            out += (v.isNull() ? QStringLiteral("-") : v.toString()) + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A missing argument gives 9 runs; zero, a negative number or text that is no number gives 1,
    // so the medians always have a value.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    const SchoolPlan plan = benchmarkGrade();
    generateSchool(path, plan);
    openAsAdministrator(path);

    const Exam exam = Exam::of(CreateDB::yearLabel(plan.today.year()), QStringLiteral("上学期"), QStringLiteral("期中考"),
                               QStringLiteral("高一年"));
    const int rooms = 100;
    {
        // The rooms must exist before the first arrangement. Each holds 7+7+8+8 = 30, so 100 rooms
        // seat exactly the 3,000 students.
        Transaction t(gDB);
        for (int i = 1; i <= rooms; ++i)
            gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],KaoShiName,KaoShiPaiLie,Year,XueQi,TestT,Grade) "
                                    "VALUES (?,?,?,?,?,?,?)"),
                     {i, QStringLiteral("第%1考场").arg(i), QStringLiteral("7,7,8,8"), exam.year, exam.xueqi, exam.testt,
                      int(exam.gcode)});
        t.commit();
    }
    // A second grade for the shared rooms: the same roll under 高二年, and
    // admission numbers of nine subject codes for the scheme.
    const Exam shared = Exam::of(exam.year, exam.xueqi, QStringLiteral("期末考"), exam.grade);
    // Same year, term and test as exam, only the grade differs.
    const Exam second = Exam::of(exam.year, exam.xueqi, exam.testt, QStringLiteral("高二年"));
    {
        Transaction t(gDB);
        // The two digits after the prefix come from the class modulo 9, plus 1, so they run from
        // 01 to 09. Class 10, number 7 gives 150202007; class 1 falls under the same 02.
        gDB.exec(QStringLiteral("UPDATE tXNCN SET zkh='1502'||printf('%02d',Cls%9+1)||printf('%03d',Num) "
                                "WHERE Year=? AND Grade=?"),
                 {exam.year, int(exam.gcode)});
        // Must follow the update above, so that the copied students carry the admission numbers
        // too. The ID offset separates the copies from their originals.
        gDB.exec(QStringLiteral("INSERT INTO tXNCN(ID,Year,Grade,Cls,Num,StName,StSex,zkh) SELECT ID+1000000,Year,?,Cls,"
                                "Num,StName,StSex,zkh FROM tXNCN WHERE Year=? AND Grade=?"),
                 {int(second.gcode), exam.year, int(exam.gcode)});
        // Twice the rooms for twice the students: 200 x 30 = 6,000. They belong to the other test,
        // so the arrangements of exam keep their own 100 rooms.
        for (int i = 1; i <= 2 * rooms; ++i)
            gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],KaoShiName,KaoShiPaiLie,Year,XueQi,TestT,Grade) "
                                    "VALUES (?,?,?,?,?,?,?)"),
                     {i, QStringLiteral("第%1考场").arg(i), QStringLiteral("7,7,8,8"), shared.year, shared.xueqi,
                      shared.testt, int(shared.gcode)});
        t.commit();
    }
    QStringList groupTexts;
    // Builds six groups of ten consecutive classes, 1 to 10 up to 51 to 60, with commas inside a
    // group and "|" between groups.
    for (int g = 0; g < 6; ++g) {
        QStringList classes;
        for (int c = 1; c <= 10; ++c)
            classes << QString::number(g * 10 + c);
        groupTexts << classes.join(QLatin1Char(','));
    }
    const QString groups = groupTexts.join(QLatin1Char('|'));
    const QStringList subjects = plan.subjects;
    std::printf("%d students, %d rooms of 30 seats, groups of ten classes; two grades: %d students, %d rooms\n",
                gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tXNCN WHERE Year=? AND Grade=?"),
                           {exam.year, int(exam.gcode)})
                    .toInt(),
                rooms,
                gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tXNCN WHERE Year=? AND Grade IN (?,?)"),
                           {exam.year, int(exam.gcode), int(second.gcode)})
                    .toInt(),
                2 * rooms);

    // The floor's rows are those of the engine.
    bianPaiByNum(exam, false, false, {});
    // Must be read before the floor runs, which deletes and rewrites the same exam's rows.
    const QString ours = arrangement();
    floorByNum(exam, std::vector<int>(size_t(rooms), 30), rooms);
    // Stops before any timing, since a ratio between programs that write different rows would mean
    // nothing.
    if (arrangement() != ours) {
        std::fprintf(stderr, "the floor program's rows differ from the engine's\n");
        return 1;
    }

    // The two top-N methods share these settings and differ only in the order text.
    const auto topN = [&](const QString &order) {
        return QianNBianPai{.continuous = false, .makeZkh = true, .scoreExam = exam, .subjects = subjects, .n = 1000,
                            .orderText = order};
    };
    const auto two = [&](bool continuous, bool byRank) {
        return TwoGradeBianPai{.mainScore = exam, .secondScore = second, .mainSubjects = subjects,
                               .secondSubjects = subjects, .continuous = continuous, .makeZkh = true, .byRank = byRank};
    };
    struct Method {
        const char *name;
        std::function<void()> run;
        Timing timing;
    };
    // These calls pass true where the plain run below passes false for admission numbers, so their
    // times are not comparable with the floor.
    std::vector<Method> methods = {
        {"bianPaiByNum (roster order)", [&] { bianPaiByNum(exam, false, true, {}); }, {}},
        {"bianPaiByNumFenZu (groups)", [&] { bianPaiByNumFenZu(exam, false, true, groups, {}); }, {}},
        {"bianPaiByScore (by rank)", [&] { bianPaiByScore(exam, false, true, exam, subjects, {}); }, {}},
        {"bianPaiByScoreFenZu (by rank, groups)", [&] { bianPaiByScoreFenZu(exam, false, true, exam, subjects, groups, {}); }, {}},
        {"bianPaiQianN (N = 1000)", [&] { bianPaiQianN(exam, topN(QString())); }, {}},
        {"bianPaiQianNFenZu (N = 1000, groups)",
         [&] { bianPaiQianNFenZu(exam, topN(QStringLiteral(" cls,num ")), groups); }, {}},
        {"bianPaiTwoGradeJianGe (6,000, by rank)",
         [&] { bianPaiTwoGradeJianGe(shared, two(false, true)); }, {}},
        {"bianPaiTwoGrade (6,000, by class)",
         [&] { bianPaiTwoGrade(shared, two(true, false)); }, {}},
        {"bianPaiByZkh (9 codes, by score and seat)",
         [&] { bianPaiByZkh(exam, {.bySeat = true, .byScore = true, .seatAscending = true, .scoreAscending = false,
                                   .subjects = subjects, .continuous = false, .seatFromZkh = true,
                                   .codesAscending = true, .scoreExam = exam}); }, {}},
    };
    Timing floor, plain;
    // Every round runs the floor, the plain call and each method once, so a slow spell of the
    // machine touches them all and not just one.
    for (int r = 0; r < runs; ++r) {
        floor.time([&] { floorByNum(exam, std::vector<int>(size_t(rooms), 30), rooms); });
        plain.time([&] { bianPaiByNum(exam, false, false, {}); });
        for (Method &m : methods)
            m.timing.time(m.run);
    }
    for (const Method &m : methods)
        m.timing.print(m.name);
    floor.print("floor: one read, one insert per student");
    plain.print("bianPaiByNum, no admission numbers");
    std::vector<double> ratios;
    // Pairs the times of the same round. Plain times of 150 and 300 over floor times of 100 and
    // 200 give 1.5 twice, although the machine was half as fast in the second round.
    for (size_t i = 0; i < plain.wall.size(); ++i)
        ratios.push_back(plain.wall[i] / floor.wall[i]);
    std::printf("bianPaiByNum over the floor, run by run: median %.2f\n", medianOf(ratios));
    // Closes the database while its temporary folder still exists; the folder is removed when main
    // returns.
    gDB.close();
    return 0;
}
