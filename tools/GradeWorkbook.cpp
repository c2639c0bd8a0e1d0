#include "GradeWorkbook.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QRandomGenerator>
#include <QVariantList>

QString writeGradeWorkbook(const QString &path, const QString &year, const QString &grade,
                           const QStringList &subjects, quint32 seed)
{
    WorkbookWriter book(path);
    book.addSheet(QStringLiteral("成绩"));
    const QStringList fixed{QStringLiteral("班级"), QStringLiteral("编号"),   QStringLiteral("学籍号"),
                            QStringLiteral("准考号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                            QStringLiteral("文理科"), QStringLiteral("类别来源")};
    for (int c = 0; c < fixed.size(); ++c)
        book.setText(1, c + 1, fixed[c]);
    for (int s = 0; s < subjects.size(); ++s)
        book.setText(1, 9 + s, subjects[s]);
    QRandomGenerator random(seed);
    int row = 2;
    const auto roll = gDB.rows(QStringLiteral("SELECT Cls,Num,StCode,zkh,StName,StSex,LiKe,stfrom FROM tXNCN "
                                              "WHERE Year=? AND Grade=(SELECT Gcode FROM tGrade WHERE Grade=?) "
                                              "ORDER BY Cls,Num"),
                               {year, grade});
    for (const QVariantList &r : roll) {
        book.setNumber(row, 1, r[0].toDouble());
        book.setNumber(row, 2, r[1].toDouble());
        book.setText(row, 3, r[2].toString());
        book.setText(row, 4, r[3].toString());
        book.setText(row, 5, r[4].toString());
        book.setText(row, 6, r[5].toString());
        book.setText(row, 7, r[6].toInt() ? QStringLiteral("理科") : QStringLiteral("文科"));
        book.setText(row, 8, r[7].toString());
        for (int s = 0; s < subjects.size(); ++s) {
            // Now and then a student missed a paper.
            if (random.bounded(100) == 0)
                book.setText(row, 9 + s, QStringLiteral("缺考"));
            else
                book.setNumber(row, 9 + s, 30 + random.bounded(1400) / 20.0);
        }
        ++row;
    }
    return book.save();
}
