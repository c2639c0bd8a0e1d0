// Times the score export of the benchmark grade (3,000 students in 60
// classes of 50, 9 subjects, one exam) and its blank file by room (the grade
// arranged into 60 rooms of 50 seats), each with the save, set against a
// floor program that reads the same rows with one query and writes the same
// cells with the workbook writer, without any of the writers' checks. The
// two alternate in one run; prints the medians and the ratio run by run.
#include "BenchTiming.h"
#include "SchoolGenerator.h"

#include "core/Exam.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "exchange/ExportWriters.h"
#include "platform/db/Database.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The least work for the same file: one query, every cell as it comes.
void floorExport(const QString &path, const Exam &exam, const QStringList &subjects)
{
    QStringList cols{QStringLiteral("cls"), QStringLiteral("num"), QStringLiteral("StCode"), QStringLiteral("zkh"),
                     QStringLiteral("StName"), QStringLiteral("StSex"), QStringLiteral("LiKe"), QStringLiteral("stfrom")};
    for (const QString &s : subjects)
        cols << QLatin1Char('[') + s + QLatin1Char(']');
    const auto rows = gDB.rows(QStringLiteral("SELECT %1 FROM tHSR WHERE Year=? AND Grade=? AND XueQi=? AND TestT=? "
                                              "ORDER BY cls,num")
                                   .arg(cols.join(QLatin1Char(','))),
                               {exam.year, exam.gcode, exam.xueqi, exam.testt});
    WorkbookWriter book(path);
    book.addSheet();
    for (int c = 0; c < cols.size(); ++c)
        book.setText(1, c + 1, cols[c]);
    int r = 1;
    for (const QVariantList &row : rows) {
        ++r;
        book.setNumber(r, 1, row[0].toDouble());
        book.setNumber(r, 2, row[1].toDouble());
        for (int c = 2; c < row.size(); ++c)
            if (!row[c].isNull())
                book.setText(r, c + 1, row[c].toString());
    }
    book.save();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("bench.mdb"));
    const SchoolPlan plan = benchmarkGrade();
    generateSchool(db, plan);
    openAsAdministrator(db);
    const Exam exam = Exam::of(CreateDB::yearLabel(plan.today.year()), QStringLiteral("上学期"),
                               QStringLiteral("期中考"), QStringLiteral("高一年"));
    // The grade arranged: one room per class, the number as the seat.
    gDB.exec(QStringLiteral("INSERT INTO tKaoShiBianPai(KaoShiIndex,KSNum,Year,XueQi,testt,GradeID,Grade,Cls,Num,"
                            "StCode,stName,stSex,Like,stfrom) SELECT cls,num,Year,?,?,Grade,Grade,cls,num,StCode,"
                            "StName,StSex,LiKe,stfrom FROM tXNCN WHERE Year=? AND Grade=?"),
             {exam.xueqi, exam.testt, exam.year, exam.gcode});
    std::printf("grade: %d score rows, %d arranged, %lld subjects\n",
                gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tHSR")).toInt(),
                gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai")).toInt(),
                qlonglong(plan.subjects.size()));

    Timing scores, byRoom, floor;
    int n = 0;
    for (int r = 0; r < runs; ++r) {
        const QString a = dir.filePath(QStringLiteral("a%1.xlsx").arg(r)), b = dir.filePath(QStringLiteral("b%1.xlsx").arg(r)),
                      c = dir.filePath(QStringLiteral("c%1.xlsx").arg(r));
        floor.time([&] { floorExport(c, exam, plan.subjects); });
        scores.time([&] { n = writeScoreExport(a, exam, {0}, plan.subjects, false).rows; });
        byRoom.time([&] { writeBlankByRoom(b, exam, {0}, plan.subjects); });
    }
    std::printf("rows exported: %d\n", n);
    scores.print("score export with the save");
    byRoom.print("blank file by room with the save");
    floor.print("floor: one query, the same cells, the save");
    scores.printRatio("score export over the floor", floor);
    byRoom.printRatio("blank file by room over the floor", floor);
    gDB.close();
    return 0;
}
