/*
 * Answers which parts of a teacher row lie outside the user's rights, for writing a cell, storing
 * a row or deleting it. The public questions differ mainly in the subjects they gather; all but
 * the column lock then go through outsideOf, which adds the grade and the row's classes. Columns
 * are told apart by position, so the fixed column numbers must match the grid's layout.
 */
#include "TeacherRights.h"
#include "WriteRights.h"

#include "platform/db/DbError.h"
#include "platform/grid/RecordsetModel.h"

#include <cmath>

namespace {

// The first subject column: after 学年, 年级, 班级 and 班主任.
constexpr int kFirstSubjectColumn = 4;
constexpr int kClsColumn = 2;

int classOf(const QVariant &v)
{
    bool whole = false;
    // Only a text that is a number throughout counts: "3" and "-3" give 3, while "3班" and null
    // give 0.
    const double number = v.isNull() ? 0 : v.toString().trimmed().toDouble(&whole);
    return whole ? int(std::lround(std::fabs(number))) : 0;
}

QVector<int> rowClasses(const RecordsetModel &grid, int row, const QVariant &typedCls)
{
    QVector<int> classes;
    // An invalid QVariant, the default argument, means that no class is being typed.
    if (typedCls.isValid())
        classes << classOf(typedCls);
    try {
        // Shown and stored class are both asked about, so moving a row from class 2 to 5 needs
        // rights to both. A row number outside the grid adds no class.
        if (row >= 0 && row < grid.rowCount())
            classes << classOf(grid.value(row, kClsColumn)) << classOf(grid.storedCell(row, kClsColumn));
    } catch (const DbError &) {
        // A row being deleted has no class left to ask about.
    }
    return classes;
}

QStringList outsideOf(const RecordsetModel &grid, int row, const QString &grade, const WriteRights &rights,
                      const QStringList &subjects, const QVariant &typedCls = {})
{
    if (rights.all())
        return {};
    return rights.outsideOf(grade.isEmpty() ? QStringList() : QStringList{grade}, rowClasses(grid, row, typedCls),
                            subjects);
}

QString refusalOf(const RecordsetModel &grid, int row, const QString &grade, const WriteRights &rights,
                  const QStringList &subjects, const QVariant &typedCls = {})
{
    const QStringList outside = outsideOf(grid, row, grade, rights, subjects, typedCls);
    return outside.isEmpty() ? QString() : rightsRefusalText(outside);
}

QStringList heldSubjects(const RecordsetModel &grid, int row)
{
    QStringList subjects;
    // The stored cells count, not the shown ones: a teacher cleared in an edit not yet stored is
    // still deleted with the row.
    for (int c = kFirstSubjectColumn; c < grid.columnCount(); ++c)
        if (!grid.storedCell(row, c).toString().isEmpty())
            subjects << grid.columns()[c].dataField;
    return subjects;
}

} // namespace

QString teColumnSubject(const RecordsetModel &grid, int col)
{
    if (col < kFirstSubjectColumn || col >= grid.columnCount())
        return QString();
    return grid.columns()[col].dataField;
}

void lockTeSubjectColumns(RecordsetModel &grid, const WriteRights &rights)
{
    // Each subject column is set either way, so a second call with other rights also lifts old
    // locks.
    for (int c = kFirstSubjectColumn; c < grid.columnCount(); ++c)
        grid.column(c).locked = !rights.subject(teColumnSubject(grid, c));
}

QString teRowRefusal(const RecordsetModel &grid, int row, const QString &grade, const WriteRights &rights,
                     const QVariant &typedCls)
{
    return refusalOf(grid, row, grade, rights, {}, typedCls);
}

QString teCellRefusal(const RecordsetModel &grid, int row, int col, const QString &grade, const WriteRights &rights)
{
    const QString subject = teColumnSubject(grid, col);
    return refusalOf(grid, row, grade, rights, subject.isEmpty() ? QStringList() : QStringList{subject});
}

QString teCommitRefusal(const RecordsetModel &grid, int row, const QString &grade, const WriteRights &rights)
{
    QStringList subjects;
    // Pending columns before the first subject give an empty subject and are left to the grade and
    // class question.
    for (int c : grid.pendingColumns())
        if (const QString s = teColumnSubject(grid, c); !s.isEmpty())
            subjects << s;
    return refusalOf(grid, row, grade, rights, subjects);
}

QString teDeleteRefusal(const RecordsetModel &grid, int row, const QString &grade, const WriteRights &rights)
{
    return refusalOf(grid, row, grade, rights, heldSubjects(grid, row));
}

QStringList teDeleteOutside(const RecordsetModel &grid, int row, const QString &grade, const WriteRights &rights)
{
    return outsideOf(grid, row, grade, rights, heldSubjects(grid, row));
}
