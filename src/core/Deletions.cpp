#include "Deletions.h"
#include "ScoreError.h"
#include "ExamKey.h"
#include "ExamRows.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QSet>

bool delTesttScores(const Exam &exam)
{
    const ExamRows scope(exam);
    Transaction t(gDB);
    gDB.exec(QStringLiteral("DELETE FROM [tHSR] WHERE ") + scope.where, scope.params);
    const bool deleted = gDB.changes() > 0;
    t.commit();
    return deleted;
}

bool delStsOutsideCls(const QString &year, const QString &grade, const QVector<qint16> &keptClasses)
{
    if (keptClasses.isEmpty())
        throw ScoreError(QStringLiteral("没有指定要保留的班级"));
    const int gcode = getGcode(grade);
    QString where = QStringLiteral("[year]=? AND [grade]=?");
    QVariantList params{year, gcode};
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
    QList<qint32> ids;
    {
        Statement rollRow(gDB, QStringLiteral("DELETE FROM [tXNCN] WHERE rowid=?"));
        for (const QVariantList &r : roll) {
            rollRow.bind(1, r[0]);
            rollRow.step();
            rollRow.reset();
            if (!r[1].isNull() && !ids.contains(qint32(r[1].toLongLong())))
                ids << qint32(r[1].toLongLong());
        }
    }
    {
        // Only this year and grade: the student's other years keep their scores.
        Statement stillOnRoll(gDB, QStringLiteral("SELECT 1 FROM [tXNCN] WHERE [ID]=? AND [year]=? AND [grade]=? LIMIT 1"));
        Statement scores(gDB, QStringLiteral("DELETE FROM [tHSR] WHERE [ID]=? AND [Year]=? AND [Grade]=?"));
        Statement papers(gDB, QStringLiteral("DELETE FROM [tABSR] WHERE [ID]=? AND [Year]=? AND [Grade]=?"));
        for (qint32 id : ids) {
            stillOnRoll.bindAll({id, year, gcode});
            const bool kept = stillOnRoll.step();
            stillOnRoll.reset();
            if (kept)
                continue; // also in a kept class of the same roll
            for (Statement *s : {&scores, &papers}) {
                s->bindAll({id, year, gcode});
                s->step();
                s->reset();
            }
        }
    }
    delStudentRecordsNoLongerNamed(ids);
    t.commit();
    return true;
}

int delStudentRecordsNoLongerNamed(const QList<qint32> &ids)
{
    if (ids.isEmpty())
        return 0;
    QSet<qint32> unnamed(ids.cbegin(), ids.cend());
    // One pass over each table (no index on ID), however many students.
    for (const char *table : {"tXNCN", "tHSR", "tABSR"}) {
        Statement st(gDB, QStringLiteral("SELECT DISTINCT [ID] FROM ") + quoteName(QLatin1String(table))
                              + QStringLiteral(" WHERE [ID] IS NOT NULL"));
        while (!unnamed.isEmpty() && st.step())
            unnamed.remove(qint32(st.value(0).toLongLong()));
    }
    int deleted = 0;
    Statement del(gDB, QStringLiteral("DELETE FROM [tStu] WHERE [Id]=?"));
    for (qint32 id : unnamed) {
        del.bind(1, id);
        del.step();
        del.reset();
        deleted += gDB.changes();
    }
    return deleted;
}

QString studentRowLabel(const QString &cls, const QString &num, const QString &name)
{
    QString label;
    if (!cls.isEmpty())
        label += cls + QStringLiteral("班");
    if (!num.isEmpty())
        label += num + QStringLiteral("号");
    return label + name;
}

bool deleteStudentRows(qint32 id, const std::function<void()> &studentRows, const std::function<bool()> &gridRow)
{
    Transaction t(gDB);
    if (id >= 1 && studentRows)
        studentRows();
    if (gridRow && !gridRow())
        return false;
    if (id >= 1)
        delStudentRecordsNoLongerNamed({id});
    t.commit();
    return true;
}
