#pragma once

#include "core/Exam.h"
#include "core/ScoreEngine.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

// The rows the statistics procedures read, held in memory: an exam's score
// rows are read once and every figure of a report is counted from them, one
// column at a time as the figures ask for it. Before each figure the
// connection is asked whether anything was written since (by this program
// or another): if so, everything held is read again, so no figure outlives
// a change of the data.
//
// A report that reads many figures reads them inside one Transaction: they
// then come from one state of the file, and no figure has to ask the file
// whether another program wrote to it (which costs as much as the figure).

namespace stats {

constexpr int kNoClass = INT_MIN; // the class of a row whose cls is Null

// One field of every row of an exam, in row order.
struct FieldValues {
    std::vector<float> value; // the number read, single precision; 0 where none
    std::vector<double> exact; // the number as its text reads, for the totals' arithmetic
    std::vector<char> has;    // whether the row holds a value (not Null, empty or blanks)
};

// The score rows of one exam (every row, flagged or not), by rowid.
class ExamTable {
public:
    ExamTable(const Exam &exam);

    const Exam &exam() const { return m_exam; }
    size_t size() const { return rowid.size(); }

    std::vector<qint64> rowid;
    std::vector<int> cls;        // kNoClass for Null
    std::vector<QString> id;     // the ID as text, null for Null
    std::vector<QString> sex;
    std::vector<char> flagged;   // blnTongji
    bool repeatedIds = false;    // some ID has two rows in the exam

    // Rows counted in statistics: of one class (put in unchanged: class 0
    // is the rows of class 0), of the whole grade, or of the grade less the
    // left-out classes (a row without a class is then never counted).
    const std::vector<int> &countedOfClass(int cls) const;
    const std::vector<int> &counted() const { return m_counted; }
    std::vector<int> countedExcept(const QVector<qint16> &leftOut) const;

    // One field of every row; throws DbError naming a field that tHSR lacks.
    std::shared_ptr<const FieldValues> field(const QString &name) const;
    // Reads the fields not read yet in one pass over the rows, for a figure
    // that asks for several (a total of nine subjects).
    void readFields(const QStringList &names) const;

    // Rows (indices) that a ranking of the grade takes: the grade less the
    // left-out classes, by the student scope, flagged or not.
    std::shared_ptr<const std::vector<int>> rankedRows(const QVector<qint16> &leftOut, int scope) const;

    // Memo of figures computed from this data, dropped with it.
    template <typename T>
    std::shared_ptr<const T> memo(const QString &key) const
    {
        auto it = m_memo.constFind(key);
        return it == m_memo.cend() ? nullptr : std::static_pointer_cast<const T>(*it);
    }
    void setMemo(const QString &key, std::shared_ptr<const void> value) const { m_memo.insert(key, std::move(value)); }

private:
    int indexOf(qint64 rowid) const; // -1 when absent

    Exam m_exam;
    std::vector<int> m_counted;
    QHash<int, std::vector<int>> m_countedByClass;
    mutable QHash<QString, std::shared_ptr<const FieldValues>> m_fields; // by lower-case name
    mutable QHash<QString, std::shared_ptr<const void>> m_memo;
};

// The exam's rows as they stand now.
std::shared_ptr<const ExamTable> examTable(const Exam &exam);

// The teacher table tte of one school year and grade, in stored order.
class TeacherTable {
public:
    TeacherTable(const QString &year, qint16 gcode);

    // Rows of the stored order, then the rows DefaultTeachers gives classes
    // without one.
    std::vector<int> cls; // kNoClass for Null
    // One column of every row; a Null cell is a null text. Throws DbError
    // naming a subject that tte has no column for.
    std::shared_ptr<const std::vector<QString>> column(const QString &name) const;

private:
    QString m_year;
    qint16 m_gcode;
    std::vector<qint64> m_rowid; // of the stored rows
    std::shared_ptr<const void> m_defaults;
    mutable QHash<QString, std::shared_ptr<const std::vector<QString>>> m_columns;
};

std::shared_ptr<const TeacherTable> teacherTable(const QString &year, qint16 gcode);
// While it lives, the teachers of the year and grade read as if each class
// listed had a tte row whose Null cells of the columns listed (班主任 and
// subjects) held default names, "3班班主任" and "3班语文老师": names an
// output prints, never stored. The first row of a class is the one filled,
// and an empty name stays "no teacher".
class DefaultTeachers {
public:
    DefaultTeachers(const QString &year, qint16 gcode, const QVector<qint16> &classes, const QStringList &columns);
    ~DefaultTeachers();
    DefaultTeachers(const DefaultTeachers &) = delete;
    DefaultTeachers &operator=(const DefaultTeachers &) = delete;

private:
    QString m_key;
    std::shared_ptr<const void> m_previous;
};

// getGcode, asked once while the data stays as it is.
qint16 gradeCode(const QString &grade);

// While it lives, the statistics read a field of an exam's rows from the
// values given (by rowid; a row not given, or given no value, holds none)
// instead of from tHSR: a report's working total or rank, computed in memory
// for its output and never stored.
class WorkingField {
public:
    WorkingField(const Exam &exam, const QString &field, const QHash<qint64, std::optional<float>> &values);
    ~WorkingField();
    WorkingField(const WorkingField &) = delete;
    WorkingField &operator=(const WorkingField &) = delete;

private:
    QString m_key;
    std::shared_ptr<const void> m_previous;
};

// Around a write of the library to its scratch table: what is held stays
// valid, since the score rows and teachers were not touched.
class ScratchWrite {
public:
    ScratchWrite();
    ~ScratchWrite();
    ScratchWrite(const ScratchWrite &) = delete;
    ScratchWrite &operator=(const ScratchWrite &) = delete;

private:
    bool m_wasCurrent = false;
};

} // namespace stats

// A plain sum of the subjects' scores (each times its coefficient when
// withCoefficient) for every row of the exam, by rowid, summed as the stored
// totals are: a blank score adds nothing, a row without any of the scores
// sums to 0. Total fields and empty names among the subjects are skipped.
// A working value of a report, for a WorkingField; nothing is written.
QHash<qint64, std::optional<float>> workingSums(const Exam &exam, const QStringList &subjects, bool withCoefficient);

// The failed-subject counts of the exam's counted rows, by rowid, as
// calcFailureSubs would store them: a report's working FailureSubs, for a
// WorkingField; nothing is written.
QHash<qint64, std::optional<float>> workingFailureSubs(const Exam &exam, const QStringList &subjects);

// A value per row of an exam table, in row order; none for a row without.
using RowValues = std::vector<std::optional<float>>;

// Working ranks of the values, by rowid: over the grade less the unticked
// classes (cls below 1) or within class cls, in the student scope, flagged
// or not; rows outside, or without a value, get none.
QHash<qint64, std::optional<float>> workingRanks(const stats::ExamTable &t, const RowValues &values,
                                                 const QVector<qint16> &leftOut, int scope, RankStyle style,
                                                 int cls = 0);
