/*
 * Turns the roll of a grade, read through gDB, into a sheet with a caption row and one row per
 * student, then saves it and returns the path. The layout decides only the fixed columns on the
 * left and how many score columns each subject gets. Scores are drawn from one seeded generator,
 * row by row in roll order, so the same roll, subjects, layout and seed give the same sheet. gDB
 * must already be open on a school that holds the grade.
 */
#include "GradeWorkbook.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QRandomGenerator>
#include <QVariantList>

QString writeGradeWorkbook(const QString &path, const QString &year, const QString &grade,
                           const QStringList &subjects, quint32 seed, GradeFile kind)
{
    WorkbookWriter book(path);
    book.addSheet(QStringLiteral("成绩"));
    QStringList fixed{QStringLiteral("班级"), QStringLiteral("编号"),   QStringLiteral("学籍号"),
                      QStringLiteral("准考号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                      QStringLiteral("文理科"), QStringLiteral("类别来源")};
    if (kind == GradeFile::TwoGrades)
        fixed[2] = QStringLiteral("年级");
    // The two captions replace all eight, but the row loop needs no remapping: class and number
    // are already the first two cells, so they serve as room and seat.
    if (kind == GradeFile::ByRoom)
        fixed = QStringList{QStringLiteral("考场"), QStringLiteral("座位号")};
    QStringList captions;
    for (const QString &s : subjects)
        captions << (kind == GradeFile::TwoPapers ? QStringList{s + QLatin1Char('1'), s + QLatin1Char('2')}
                                                  : QStringList{s});
    // Scores start right after the fixed columns: 8 + 1 = 9, column I, or 2 + 1 = 3, column C, by
    // room.
    const int first = int(fixed.size()) + 1;
    for (int c = 0; c < fixed.size(); ++c)
        book.setText(1, c + 1, fixed[c]);
    for (int s = 0; s < captions.size(); ++s)
        book.setText(1, first + s, captions[s]);
    QRandomGenerator random(seed);
    int row = 2;
    const auto roll = gDB.rows(QStringLiteral("SELECT Cls,Num,StCode,zkh,StName,StSex,LiKe,stfrom FROM tXNCN "
                                              "WHERE Year=? AND Grade=(SELECT Gcode FROM tGrade WHERE Grade=?) "
                                              "ORDER BY Cls,Num"),
                               {year, grade});
    for (const QVariantList &r : roll) {
        book.setNumber(row, 1, r[0].toDouble());
        book.setNumber(row, 2, r[1].toDouble());
        if (kind != GradeFile::ByRoom) {
            book.setText(row, 3, kind == GradeFile::TwoGrades ? grade : r[2].toString());
            book.setText(row, 4, r[3].toString());
            book.setText(row, 5, r[4].toString());
            book.setText(row, 6, r[5].toString());
            book.setText(row, 7, r[6].toInt() ? QStringLiteral("理科") : QStringLiteral("文科"));
            book.setText(row, 8, r[7].toString());
        }
        // Each paper draws its own absence, so with two papers a student can miss one and have a
        // score in the other. A paper gives 15 to 49.95, so two add up to 30 to 99.9, close to the
        // 30 to 99.95 of a single score.
        for (int s = 0; s < captions.size(); ++s) {
            // Now and then a student missed a paper.
            if (random.bounded(100) == 0)
                book.setText(row, first + s, QStringLiteral("缺考"));
            else if (kind == GradeFile::TwoPapers)
                book.setNumber(row, first + s, 15 + random.bounded(700) / 20.0);
            else
                book.setNumber(row, first + s, 30 + random.bounded(1400) / 20.0);
        }
        ++row;
    }
    return book.save();
}
