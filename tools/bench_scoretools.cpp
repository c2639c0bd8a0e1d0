// Times the special entry and the score tools on a grade of 3,000 students
// (60 classes of 50, 9 subjects) with four exams of scores:
//   rooms new     score rows of an exam without rows made from its room
//                 arrangement (3,000 rows added);
//   rooms again   the same on the exam that has them (student fields, room
//                 and seat written again);
//   conversion    one subject of an exam multiplied by 1;
//   composite     one subject made the sum of three others;
//   evaluation    a target exam made from the four exams.
// Prints the median wall time of each over the runs.
//
//   bench_scoretools [runs]
#include "SchoolGenerator.h"

#include "core/Evaluation.h"
#include "core/Exam.h"
#include "core/ScoreArithmetic.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "entry/ScoreByRoom.h"
#include "examrooms/KaoShiBianPai.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    UiRecorder ui; // no boxes: a message would be a failure, printed below
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    SchoolPlan plan = benchmarkGrade();
    const QString up = QStringLiteral("上学期"), down = QStringLiteral("下学期");
    plan.exams = {{up, QStringLiteral("期中考")}, {up, QStringLiteral("期末考")},
                  {down, QStringLiteral("期中考")}, {down, QStringLiteral("期末考")}};
    generateSchool(path, plan);
    openAsAdministrator(path);
    const QString year = CreateDB::yearLabel(plan.today.year());
    const QString grade = QStringLiteral("高一年");
    const Exam rooms = Exam::of(year, up, QStringLiteral("第一次月考"), grade);
    {
        Transaction t(gDB);
        for (int i = 1; i <= 100; ++i)
            gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],KaoShiName,KaoShiPaiLie,Year,XueQi,TestT,Grade) "
                                    "VALUES (?,?,?,?,?,?,?)"),
                     {i, QStringLiteral("第%1考场").arg(i), QStringLiteral("7,7,8,8"), rooms.year, rooms.xueqi,
                      rooms.testt, int(rooms.gcode)});
        t.commit();
    }
    bianPaiByNum(rooms, false, true, {});
    std::printf("%d students, %d arranged\n", gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tXNCN")).toInt(),
                gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai")).toInt());

    const Exam first = Exam::of(year, up, QStringLiteral("期中考"), grade);
    const Exam target = Exam::of(year, down, QStringLiteral("学期总评成绩"), grade);
    ZongPingSources sources;
    for (size_t i = 0; i < 4; ++i)
        sources[i] = {plan.exams[int(i)].first, plan.exams[int(i)].second};
    gDB.exec(QStringLiteral("INSERT INTO TSubBLInZP(Sub,Year,Grade,Score1,Score2,Score3,Score4) "
                            "SELECT Subject,?,?,25,25,25,25 FROM tsubs"),
             {year, int(first.gcode)});

    std::vector<double> fresh, again, conversion, composite, evaluation;
    for (int r = 0; r < runs; ++r) {
        gDB.exec(QStringLiteral("DELETE FROM tHSR WHERE TestT=?"), {rooms.testt});
        fresh.push_back(timed([&] { genKSScoreRows(rooms.year, rooms.xueqi, rooms.testt, rooms.grade, {}); }));
        again.push_back(timed([&] { genKSScoreRows(rooms.year, rooms.xueqi, rooms.testt, rooms.grade, {}); }));
        conversion.push_back(timed([&] { calcSubScore(first, QStringLiteral("数学"), QStringLiteral("乘以"), 1.0f, {}); }));
        composite.push_back(timed([&] {
            sumSubsToSub(first, QStringLiteral("政治"), {QStringLiteral("物理"), QStringLiteral("化学"), QStringLiteral("生物")}, {});
        }));
        evaluation.push_back(timed([&] { calcZongPing(target, sources, {}); }));
    }
    std::printf("score rows of the exam: %d\n",
                gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tHSR WHERE TestT=?"), {rooms.testt}).toInt());
    std::printf("rooms new     %8.1f ms\n", median(fresh));
    std::printf("rooms again   %8.1f ms\n", median(again));
    std::printf("conversion    %8.1f ms\n", median(conversion));
    std::printf("composite     %8.1f ms\n", median(composite));
    std::printf("evaluation    %8.1f ms\n", median(evaluation));
    for (const QString &m : ui.texts())
        std::printf("message: %s\n", qPrintable(m));
    return ui.messages.empty() ? 0 : 1;
}
