#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

class Database;

// Which rows and cells of the school's file a user may change. One
// definition for the guard the connection holds (RightsGuard) and for the
// tests that measure what a writer changed:
// - a row of a grade or class outside the rights, or of a subject outside
//   them (总分's rows too), is outside; so is the record (tStu) of a
//   student whose roll row is outside;
// - for a user limited to classes, a roll-keyed row (tXNCN, tHSR, tABSR)
//   without a class is outside, and so is its student's record, unless
//   the user holds its grade and every class the file's rows of that grade
//   have;
// - a row that names no grade, class, subject or student is the whole
//   school's, outside for everyone but the administrator, except in the
//   program's own scratch tables (rebuilt by the outputs for themselves)
//   and the settings any output stores as its dialog shows them;
// - in the user's own rows, a cell of a subject outside (every column the
//   column-owner table gives the subject: its papers, rank and teacher
//   columns too) is outside when it holds something (not Null, empty or
//   blanks as every score reader takes them);
// - which subjects the school has (tsubs) is the whole school's but for a
//   user who holds every grade and class of the file.
struct RightsModel {
    bool all = true;
    QString user;
    QSet<int> gradeCodes; // codes of the grades held, in this file
    QSet<int> classes; // class numbers held (in every grade held)
    // Grades held whose every class the rights name: their students without
    // a class are the user's too (a division that leaves some out).
    QSet<int> classlessGrades;
    // Every grade and class of the file's rows is held: which subjects
    // the school has (tsubs) is such a user's to change, as its columns are.
    bool wholeFile = true;
    QStringList subjects;

    // The rights of an account of that level and rights text; grades by
    // the codes of the open file.
    static RightsModel of(const QString &user, qint32 level, const QString &rightsText);
    // The logged-in user's (gstrUser, gstrAuthority); all when no one is.
    static RightsModel current();

    bool gradeCode(int code) const { return all || code <= 0 || gradeCodes.contains(code); }
    // Subjects compare as the file's text fields do, without regard to case.
    // The classes a rights text names ("+班" and a class label).
    static QSet<int> classesNamed(const QString &rightsText);
    // Whether none of the file's rows of the grade (rolls, scores, two-paper
    // rows, teachers) has a class outside those given.
    static bool everyClassOfGradeIn(int gradeCode, const QSet<int> &classes);

    bool cls(int c) const { return all || classes.contains(c); }
    bool classless(int code) const { return all || classlessGrades.contains(code); }
    bool subject(const QString &s) const { return all || s.isEmpty() || subjects.contains(s, Qt::CaseInsensitive); }
};

// How the rows of a table are owned.
struct TableRights {
    enum Kind { Unguarded, SchoolWide, Rows };
    Kind kind = SchoolWide;
    QString gradeColumn; // the grade's code
    QString classColumn;
    bool rollKeyed = false; // a row without a class is outside
    QString subjectColumn;
    QString studentColumn; // tStu: the record of a student
    // Every subject's cells in the table: column and subject.
    QList<std::pair<QString, QString>> subjectCells;
};

// A table no one owns: the outputs' scratch tables and settings, rebuilt
// or reshaped by any user of them ("X__rebuild" while X is rebuilt).
bool isUnguardedTable(const QString &table);

// The subjects of the open file (tsubs).
QStringList fileSubjects();
// The grades and classes of the file's rows a subject's columns reach (the
// rolls, score rows, two-paper rows and teachers) that the rights do not
// hold, grades first, each once; with firstOnly, at most the first found.
// Empty: the user holds the whole file (RightsModel::wholeFile).
QStringList fileGradesAndClassesOutside(const RightsModel &m, bool firstOnly);
// How table, with those columns, is owned, given the file's subjects, for
// the user of m.
TableRights tableRights(const QString &table, const QStringList &columns, const QStringList &subjects,
                        const RightsModel &m);

// Whether a cell holds something: a score or name, never Null, an empty
// text or blanks, as every reader counts a score (hasScore; the SQL form
// takes the column's expression and asks tscore).
bool holdsValue(const QVariant &v);
QString holdsValueSql(const QString &expression);

// The SQL condition that a row (alias: NEW or OLD) lies outside the model
// by its grade, class, subject or student; empty for a table guarded only
// by its cells. Students outside are read from studentsTable.
QString rowOutsideSql(const TableRights &t, const RightsModel &m, const QString &alias,
                      const QString &studentsTable);
// The condition that selects the roll rows (tXNCN) outside: their students'
// records are outside too.
QString rollOutsideSql(const RightsModel &m);
// The students (IDs) whose records are outside: those of the roll rows outside.
QSet<qint64> studentsOutside(const RightsModel &m);

// What lies outside the model, as lines that compare whatever the order of
// the rows: every row outside of every guarded table, every cell outside
// that holds something in the user's own rows, and the schema.
// The students outside are those given: taken before a writer ran, the
// order in which it removes a roll row and a record cannot hide either.
QStringList outsideRows(const RightsModel &m);
QStringList outsideRows(const RightsModel &m, const QSet<qint64> &students);

// The words of a refusal: the user, then what lies outside, in the table
// named ("用户--王老师的权限不够，请与系统管理员联系!（数据表“tHSR”：数学不在其权限之内）");
// without a table, only what lies outside.
QString guardRefusalText(const QString &user, const QString &table, const QStringList &outside);
