/*
 * Removes score rows, class-roll rows and student records inside transactions on gDB, and works
 * out which grades, classes and subjects a removal touches. The functions that take a student's
 * rows away finish with delStudentRecordsNoLongerNamed, which decides by what is still stored and
 * so has to run after the other deletions. The describing functions only read and gather their
 * findings in a RemovedUnit, mainly through addRemovedRows. They have to be called before the
 * deletion, since afterwards the rows they look at are gone.
 */
#include "Deletions.h"
#include "ScoreError.h"
#include "ExamKey.h"
#include "ExamRows.h"
#include "References.h"
#include "Subjects.h"
#include "ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QSet>

bool delTesttScores(const Exam &exam)
{
    const ExamRows scope(exam);
    Transaction t(gDB);
    gDB.exec(QStringLiteral("DELETE FROM [tHSR] WHERE ") + scope.where, scope.params);
    // The count belongs to the statement just run, so it is taken right after the DELETE.
    const bool deleted = gDB.changes() > 0;
    t.commit();
    return deleted;
}

// Lists the roll rows to go, deletes them by rowid, and then decides student by student about the
// scores. With keptClasses {1, 2} the condition ends in two tests [cls]<>? bound to 1 and 2, so a
// row of class 3 is picked.
bool delStsOutsideCls(const QString &year, const QString &grade, const QVector<qint16> &keptClasses)
{
    // Without a kept class the condition below would hold only year and grade and would pick the
    // whole grade.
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
    // Leaves before the transaction is opened, so nothing has been written.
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
            // A roll row without an ID is deleted too but names no student to follow up. A student
            // with two deleted rows enters the list once.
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
            // The roll rows to go are already deleted, so a hit is a row that stays. With class 2
            // kept, a student listed in classes 2 and 3 loses the row of class 3, is still found
            // through class 2 and keeps the scores. A remaining row without a class counts as a
            // hit as well.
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
    // Has to follow the score deletions, because a score or paper row still stored would keep the
    // student record. It stands before the commit so that roll rows, scores and records go
    // together or not at all.
    delStudentRecordsNoLongerNamed(ids);
    t.commit();
    return true;
}

// Takes the given IDs as unnamed at first, strikes off those it meets in the three tables and
// deletes the records of the rest. For the IDs 5, 7 and 9, with 7 on another year's roll and 9 in
// a score row, only record 5 goes. It opens no transaction of its own: the callers in this file
// run it inside theirs.
int delStudentRecordsNoLongerNamed(const QList<qint32> &ids)
{
    if (ids.isEmpty())
        return 0;
    // A database without the seat table skips this step and goes on to the records.
    if (gDB.hasTable(QStringLiteral("tKaoShiBianPai"))) {
        // A seat is of a student on the roll of its year and grade: the
        // student's other years keep theirs.
        Statement seats(gDB, QStringLiteral("DELETE FROM [tKaoShiBianPai] WHERE [ID]=? AND NOT EXISTS "
                                            "(SELECT 1 FROM [tXNCN] AS [r] WHERE [r].[ID]=[tKaoShiBianPai].[ID] "
                                            "AND [r].[Year]=[tKaoShiBianPai].[Year] "
                                            "AND [r].[Grade]=[tKaoShiBianPai].[Grade])"));
        for (qint32 id : ids) {
            seats.bind(1, id);
            seats.step();
            seats.reset();
        }
    }
    // As a set, an ID given twice is looked up and deleted once.
    QSet<qint32> unnamed(ids.cbegin(), ids.cend());
    // One pass over each table (no index on ID), however many students.
    for (const char *table : {"tXNCN", "tHSR", "tABSR"}) {
        Statement st(gDB, QStringLiteral("SELECT DISTINCT [ID] FROM ") + quoteName(QLatin1String(table))
                              + QStringLiteral(" WHERE [ID] IS NOT NULL"));
        // The set is tested before the step, so reading stops as soon as the last student has been
        // found, and the remaining tables are not stepped through.
        while (!unnamed.isEmpty() && st.step())
            unnamed.remove(qint32(st.value(0).toLongLong()));
    }
    int deleted = 0;
    Statement del(gDB, QStringLiteral("DELETE FROM [tStu] WHERE [Id]=?"));
    for (qint32 id : unnamed) {
        del.bind(1, id);
        del.step();
        del.reset();
        // An ID without a record in tStu adds 0, so the result counts deleted records and not IDs.
        deleted += gDB.changes();
    }
    return deleted;
}

// Leaves out the parts that are missing: class "0" with number "12" gives only the number and the
// name. A class text that is not a number is shown as it stands.
QString studentRowLabel(const QString &cls, const QString &num, const QString &name)
{
    QString label;
    // A row stored with class 0 is of a student without a class, named as
    // one stored with none.
    if (!cls.isEmpty() && !(isNumericText(cls) && scoreValue(cls) < 1))
        label += cls + QStringLiteral("班");
    if (!num.isEmpty())
        label += num + QStringLiteral("号");
    return label + name;
}

// Both callbacks run inside the transaction opened here, so what they delete through gDB stands or
// falls with the rest.
bool deleteStudentRows(qint32 id, const std::function<void()> &studentRows, const std::function<bool()> &gridRow)
{
    Transaction t(gDB);
    if (id >= 1 && studentRows)
        studentRows();
    // Returning without a commit also undoes what studentRows deleted. A gridRow that is not given
    // counts as success.
    if (gridRow && !gridRow())
        return false;
    // Comes after both callbacks, as the grid's own row may be the last one that names the
    // student.
    if (id >= 1)
        delStudentRecordsNoLongerNamed({id});
    t.commit();
    return true;
}

// ---- what a removal takes, for the rights question ---------------------------

namespace {

// Expects from to begin with a space and to hold the table and its condition. Grades and classes
// are gathered apart: the rows (7,1), (7,2) and (8,1) give two grades and the classes 1 and 2,
// without telling which class belongs to which grade. The contains tests also let several calls
// add to the same unit.
void addGradesAndClasses(RemovedUnit &unit, const QString &from, const QVariantList &params)
{
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT DISTINCT [Grade],[cls]") + from
                                              + QStringLiteral(" ORDER BY 1,2"),
                                          params)) {
        // A null grade, or a code of 0 or less, yields no name and adds nothing.
        const QString grade = r[0].toInt() > 0 ? getGradeName(r[0].toInt()) : QString();
        if (!grade.isEmpty() && !unit.grades.contains(grade))
            unit.grades << grade;
        if (!r[1].isNull() && r[1].toInt() > 0 && !unit.classes.contains(r[1].toInt()))
            unit.classes << r[1].toInt();
    }
}

} // namespace

// Adds to what the unit already holds, so callers can run it over several tables in turn. A table
// the database does not have adds nothing.
void addRemovedRows(RemovedUnit &unit, const QString &table, const QString &where, const QVariantList &params)
{
    if (!gDB.hasTable(table))
        return;
    // The condition goes into the SQL as text and its values through params. Both queries below
    // use this same piece with the same parameters.
    const QString from = QStringLiteral(" FROM ") + quoteName(table) + QStringLiteral(" WHERE ") + where;
    addGradesAndClasses(unit, from, params);
    // One pass over the rows: for each subject, whether any of its columns
    // holds a score (blanks as every reader takes them are none).
    QStringList asked, tests;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY rowid"))) {
        const QString subject = r[0].toString();
        if (subject.isEmpty() || asked.contains(subject))
            continue;
        QStringList scored;
        // A subject may have columns in other tables too; only those that exist in this table are
        // tested.
        for (const SubjectColumn &c : subjectColumns(subject))
            if (c.table.compare(table, Qt::CaseInsensitive) == 0 && gDB.hasColumn(table, c.column))
                scored << QStringLiteral("%1 IS NOT NULL").arg(scoreSql(quoteName(c.column)));
        if (scored.isEmpty())
            continue;
        asked << subject;
        // Two columns A and B give max(A has a score OR B has a score): 1 when at least one row
        // has one, 0 when none has. If no row matches, the result is null, which reads as 0 below.
        tests << QStringLiteral("max(") + scored.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    if (tests.isEmpty())
        return;
    // The lists asked and tests grow together, so result column i belongs to asked[i].
    const auto found = gDB.rows(QStringLiteral("SELECT ") + tests.join(QLatin1Char(',')) + from, params);
    if (found.empty())
        return;
    for (qsizetype i = 0; i < asked.size(); ++i)
        if (found.front()[i].toInt() == 1 && !unit.subjects.contains(asked[i]))
            unit.subjects << asked[i];
}

// The grade is set from the exam itself and therefore stands in the answer even when the exam has
// no rows.
RemovedUnit removedByDelTestt(const Exam &exam)
{
    RemovedUnit unit;
    unit.grades << exam.grade;
    const ExamRows scope(exam);
    addRemovedRows(unit, QStringLiteral("tHSR"), scope.where, scope.params);
    return unit;
}

namespace {

// Shared by the student and the score-row question, which differ in the tables they pass. Grade
// and class come from the caller, so they are reported for an ID below 1 too.
RemovedUnit removedOfStudent(qint32 id, const Exam &exam, int cls, const QStringList &tables)
{
    RemovedUnit unit;
    unit.grades << exam.grade;
    if (cls > 0)
        unit.classes << cls;
    if (id < 1)
        return unit;
    for (const QString &table : tables) {
        // Built anew for each table, because and_ adds the ID condition to the object it is called
        // on.
        ExamRows rows(exam);
        rows.and_(QStringLiteral("[ID]=?"), {id});
        addRemovedRows(unit, table, rows.where, rows.params);
    }
    return unit;
}

} // namespace

RemovedUnit removedByStudentRecords(qint32 id, const Exam &exam, int cls)
{
    RemovedUnit unit = removedOfStudent(id, exam, cls, {QStringLiteral("tHSR"), QStringLiteral("tABSR")});
    // Off this year's roll, the student leaves the seats of its exams too.
    if (id >= 1)
        addRemovedRows(unit, QStringLiteral("tKaoShiBianPai"), QStringLiteral("[ID]=? AND [Year]=? AND [Grade]=?"),
                       {id, exam.year, int(exam.gcode)});
    return unit;
}

RemovedUnit removedByScoreRow(qint32 id, const Exam &exam, int cls)
{
    return removedOfStudent(id, exam, cls, {QStringLiteral("tHSR")});
}

// The class list is cleaned of zeros and repeats here, while the stored rows are picked by ID
// alone and can add grades other than the given one.
RemovedUnit removedByRosterStudent(qint32 id, const QString &grade, const QVector<int> &classes)
{
    RemovedUnit unit;
    unit.grades << grade;
    for (int c : classes)
        if (c > 0 && !unit.classes.contains(c))
            unit.classes << c;
    if (id < 1)
        return unit;
    for (const char *table : {"tHSR", "tABSR"})
        addRemovedRows(unit, QString::fromLatin1(table), QStringLiteral("[ID]=?"), {id});
    return unit;
}

// The roll's classes are added without a test for repeats. That works because the query is
// DISTINCT and the unit has no classes yet, so this part has to stay ahead of addRemovedRows.
RemovedUnit removedByZongPing(const Exam &target, const QStringList &written)
{
    RemovedUnit unit;
    unit.grades << target.grade;
    // The rows made again: one per named student of the roll.
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT DISTINCT [cls] FROM [tXNCN] WHERE [year]=? AND [grade]=? "
                                                         "AND coalesce([StName],'')<>'' ORDER BY 1"),
                                          {target.year, int(target.gcode)}))
        if (!r[0].isNull() && r[0].toInt() > 0)
            unit.classes << r[0].toInt();
    // The rows deleted, with every score they hold.
    const ExamRows scope(target);
    addRemovedRows(unit, QStringLiteral("tHSR"), scope.where, scope.params);
    // Compared without regard to case, so a subject already found in the rows is not listed again
    // under another spelling of its letters.
    for (const QString &s : written)
        if (!s.isEmpty() && !unit.subjects.contains(s, Qt::CaseInsensitive))
            unit.subjects << s;
    return unit;
}

RemovedUnit removedByPaperCopy(const Exam &exam, const QVector<qint16> &classes,
                               const std::function<bool(const QString &)> &copied)
{
    RemovedUnit unit;
    unit.grades << exam.grade;
    if (classes.isEmpty())
        return unit;
    for (qint16 c : classes)
        unit.classes << c;
    ExamRows rows(exam);
    rows.inClasses(QList<int>(classes.begin(), classes.end()));
    addRemovedRows(unit, QStringLiteral("tABSR"), rows.where, rows.params);
    // And what the copy writes there: the scores it takes of the score rows.
    RemovedUnit scores;
    addRemovedRows(scores, QStringLiteral("tHSR"), rows.where, rows.params);
    // The score rows were read into a unit of their own because only their subjects matter here;
    // their grades and classes are not taken over.
    for (const QString &s : scores.subjects)
        if ((!copied || copied(s)) && !unit.subjects.contains(s))
            unit.subjects << s;
    return unit;
}

RemovedUnit removedByDelCls(const QString &year, const QString &grade, const QVector<int> &classes)
{
    RemovedUnit unit;
    unit.grades << grade;
    unit.classes = classes;
    if (classes.isEmpty())
        return unit;
    const int gcode = getGcode(grade);
    QStringList marks;
    // The order follows the question marks: year and grade of the score row, year and grade of the
    // roll, then the classes. Classes {3, 4} give IN (?,?) and add 3 and 4 at the end.
    QVariantList params{year, gcode, year, gcode};
    for (int c : classes) {
        marks << QStringLiteral("?");
        params << c;
    }
    const QString where = QStringLiteral("[Year]=? AND [Grade]=? AND [ID] IN (SELECT [ID] FROM [tXNCN] WHERE [year]=? "
                                         "AND [grade]=? AND [cls] IN (%1))")
                              .arg(marks.join(QLatin1Char(',')));
    for (const char *table : {"tHSR", "tABSR"})
        addRemovedRows(unit, QString::fromLatin1(table), where, params);
    return unit;
}

namespace {

// The grades and classes of every row of the tables that hold (or, for a
// new subject, get) one of the subject's columns, and the subject.
RemovedUnit unitOfSubColumns(const QString &subject, bool existing)
{
    RemovedUnit unit;
    unit.subjects << subject;
    QStringList tables;
    // For a subject being dropped the table must already have the column; for a new one it is
    // enough that the table exists. Several columns in one table list that table once.
    for (const SubjectColumn &c : subjectColumns(subject))
        if (!tables.contains(c.table) && gDB.hasTable(c.table) && (!existing || gDB.hasColumn(c.table, c.column)))
            tables << c.table;
    for (const QString &table : tables)
        addGradesAndClasses(unit, QStringLiteral(" FROM ") + quoteName(table), {});
    return unit;
}

} // namespace

RemovedUnit removedByDelSub(const QString &subject)
{
    return unitOfSubColumns(subject, true);
}

RemovedUnit changedByNewSub(const QString &subject)
{
    return unitOfSubColumns(subject, false);
}
