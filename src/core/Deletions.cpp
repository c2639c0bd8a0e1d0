#include "Deletions.h"
#include "ExamKey.h"
#include "ExamRows.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

bool delTesttScores(const QString &year, const QString &grade, const QString &xueqi, const QString &testt)
{
    const ExamRows exam(year, xueqi, testt, grade);
    Transaction t(gDB);
    gDB.exec(QStringLiteral("DELETE FROM [tHSR] WHERE ") + exam.where, exam.params);
    const bool deleted = gDB.changes() > 0;
    t.commit();
    return deleted;
}

bool delStsOutsideCls(const QString &year, const QString &grade, const QVector<qint16> &keptClasses)
{
    if (keptClasses.isEmpty())
        throw DbError(QStringLiteral("没有指定要保留的班级"));
    QString where = QStringLiteral("[year]=? AND [grade]=?");
    QVariantList params{year, int(getGcode(grade))};
    // A class-roll row without a class differs from nothing and stays.
    for (qint16 c : keptClasses) {
        where += QStringLiteral(" AND [cls]<>?");
        params << int(c);
    }
    const auto roll = gDB.rows(QStringLiteral("SELECT rowid,[ID] FROM [tXNCN] WHERE ") + where
                                   + QStringLiteral(" ORDER BY rowid"),
                               params);
    if (roll.empty())
        return false;

    Transaction t(gDB);
    Statement student(gDB, QStringLiteral("DELETE FROM [tStu] WHERE [Id]=?"));
    Statement scores(gDB, QStringLiteral("DELETE FROM [tHSR] WHERE [ID]=?"));
    Statement papers(gDB, QStringLiteral("DELETE FROM [tABSR] WHERE [ID]=?"));
    Statement rollRow(gDB, QStringLiteral("DELETE FROM [tXNCN] WHERE rowid=?"));
    for (const QVariantList &r : roll) {
        // The student goes from every exam of every year, not only this one.
        for (Statement *s : {&student, &scores, &papers}) {
            s->bind(1, r[1]);
            s->step();
            s->reset();
        }
        rollRow.bind(1, r[0]);
        rollRow.step();
        rollRow.reset();
    }
    t.commit();
    return true;
}
