#pragma once

#include "Exam.h"
#include "platform/db/Database.h"
#include <QVector>
#include "platform/db/Schema.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

// Score rows carried between the class roll (tXNCN), the score rows (tHSR)
// and the two-paper rows (tABSR). The first three copy the row on which
// gRsRoster (ScoreRows.h) stands; they never move it.

// The roll row into the student's score row of the exam, found without a
// class condition, so a student who changed class keeps the one row. Only
// present roll values are written (a name only when it is one:
// studentNameRefusal); scores, totals and ranks stay. A roll row
// without an ID is left out; nothing is stored unless year, semester and
// exam type are all given.
void copyXncnRowToHsrNj(const Exam &exam);
// The same into tABSR.
void copyXncnRowToABsrNj(const Exam &exam);

// The tHSR row into the two-paper row of the same student and exam, moved to
// the class when it stood in another: student fields and each subject's
// score (a missing score too); the paper columns stay. A subject that either
// table lacks as a column is skipped, and so is one copied() refuses (a
// subject outside the user's rights; none given: every subject is copied).
void copyHsrRowToABsr(const Exam &exam, qint16 cls, const std::function<bool(const QString &)> &copied = {});

// Rebuilds the two-paper rows of an exam (one class when cls > 0) from its
// score rows: the scope's tABSR rows are replaced by copies of the tHSR rows,
// all in one transaction. Nothing changes when the scope has no score row.
void copyHsrToABsr(const Exam &exam, qint16 cls, const std::function<bool(const QString &)> &copied = {});
// The same for several classes together, in one transaction; a class below
// 1 among them stands for the students without a class.
void copyHsrToABsr(const Exam &exam, const QVector<qint16> &classes,
                   const std::function<bool(const QString &)> &copied = {});

// What the copies and the score-row generators share.
namespace RowCopy {

// The score rows of one exam in tHSR or tABSR, of one class or the grade,
// with the statements that look them up and write them.
class Target {
public:
    // cls: the class whose rows are written. A student's row is looked up
    // in the whole grade, a row of that class first, so that a student who
    // changed class keeps the one row of the exam.
    // preload: read the IDs of the exam once and look rows up in memory
    // (a generator's walk), rather than one query per lookup.
    Target(const QString &table, const Exam &exam, std::optional<qint32> cls, bool preload);

    bool sameAs(const QString &table, const Exam &exam, std::optional<qint32> cls) const;

    // The target's column of that name, null when it has none.
    const FieldDef *field(const QString &name) const;

    // The student's row of the exam: of the class when it has one, else the
    // first (lowest rowid) of the grade; -1 when there is none.
    qint64 find(qint32 id);

    // Writes the named columns into the row, or into a new row when rowid is
    // below 0; a row that holds every value already is left as it is. writtenId is the ID that the values give the row,
    // if any, so a new row of the scope is found by later lookups.
    void write(qint64 rowid, const QStringList &columns, const QVariantList &values,
               std::optional<qint32> writtenId);

private:
    Statement &statement(const QString &sql);

    TableDef m_def;
    QHash<QString, int> m_fieldIndex; // lower-case name -> index in m_def
    QString m_year, m_xueqi, m_testt;
    qint16 m_gcode = 0;
    std::optional<qint32> m_cls;
    bool m_preloaded = false;
    QHash<qint32, qint64> m_rows; // ID -> first rowid, when preloaded
    QHash<QString, std::shared_ptr<Statement>> m_statements;
};

// While a session lives (a generator's walk), the copies keep their targets
// and the subject list in it, so each row costs one lookup and one write.
// Without a session each copy prepares what it needs itself.
class Session {
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    static Session *current();
    Target &target(const QString &table, const Exam &exam, std::optional<qint32> cls);
    // The names of tsubs, read once per session.
    const QStringList &subjects();

private:
    Session *m_previous = nullptr;
    std::vector<std::unique_ptr<Target>> m_targets;
    std::optional<QStringList> m_subjects;
};

// The non-empty subject names of tsubs, in stored order.
QStringList subjectNames();

// The roll row on which gRsRoster stands into its score row of the exam in
// table: with cls, the class-wise copy (the row goes to that class, a missing
// name or source category is written as such); without, the grade-wide one
// (the row goes to the roll's class).
void copyRollRow(const QString &table, const Exam &exam, std::optional<qint16> cls);

} // namespace RowCopy
