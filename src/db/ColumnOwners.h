#pragma once

#include "db/ScoreSchema.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

// Who makes each column of the tables that subjects and totals put columns
// in. A subject makes its score, teacher, paper and letter columns when it
// is added; the user-defined tables make its rank columns and, in the
// average table, its average and teacher columns; the student cards make
// its exam columns. The n-subject totals make their total and rank columns,
// and every other field of those tables is fixed. Each column has one
// owner: a name whose columns another owner has, and a table that would
// make a column standing for another owner, are refused.

struct OwnedColumn {
    QString table;
    QString column;
    FieldType type = FieldType::Text;
    int size = 0; // text size
};

struct ColumnOwner {
    enum Kind { None, Fixed, Subject, Total };
    Kind kind = None;
    QString name; // the subject, the total, or a fixed field's own spelling

    bool isSubject(const QString &subject) const;
};

namespace ColumnOwners {

// The tables a name can make columns in.
QStringList tables();
// How a table is named to the user ("成绩表", "平均分排名表"...).
QString tableLabel(const QString &table);

// Every column a subject makes, in every table, whenever it is made.
QVector<OwnedColumn> ofSubject(const QString &subject);
// Those a subject makes in one table.
QVector<OwnedColumn> ofSubjectIn(const QString &table, const QString &subject);
// The columns a user-defined table makes for one of its subjects: the rank
// column, and in the average table the average and teacher columns.
QVector<OwnedColumn> ofRankedSubject(const QString &table, const QString &subject, bool teacherColumn);

// The totals of chosen subjects that the user-defined tables keep
// (三科总分 to 六科总分).
QStringList subjectCountTotals();
// The rank column of a total or a subject: 年段名次 for 总分, 三科排名 for
// 三科总分, the subject followed by 排名 for a subject.
QString rankColumn(const QString &item);
// The average table's teacher column of a subject.
QString teacherColumn(const QString &subject);
// The letter-grade table's letter column of a subject.
QString letterColumn(const QString &subject);

// The owners of the columns, given the subjects besides the tables' own, in
// the order they were registered: of two subjects claiming one column the
// earlier has it.
class Registry {
public:
    explicit Registry(const QStringList &subjects, const QString &except = {});

    ColumnOwner owner(const QString &table, const QString &column) const;
    // Why the column cannot be made for the subject: it is a fixed field
    // or belongs to another owner, named with the column; empty when it is
    // nobody's or the subject's own.
    QString problem(const OwnedColumn &column, const QString &subject) const;

private:
    QHash<QString, ColumnOwner> m_owners;
};

// The columns given of a table that hold a subject's cells, each with its
// subject: those whose owner is one of the subjects. The rights and every
// door that asks which subjects a row holds read a table's cells by it.
QList<std::pair<QString, QString>> subjectCells(const QString &table, const QStringList &columns,
                                                const QStringList &subjects);

// Whether the column is a fixed field of the table (its key, the student
// fields, 总分 and its ranks...).
bool isFixedField(const QString &table, const QString &column);

} // namespace ColumnOwners
