#pragma once

#include "platform/grid/RecordsetModel.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

// What a user typed into a row of a student grid goes back to the student
// tables: the name record (tStu), the class roll (tXNCN) and the score row
// (tHSR). A row that is there takes only the fields the user edited, from
// what the grid holds for them now: the other cells of the row show what
// was read when it was bound, and another window or another copy of the
// program may have corrected the student since. A row a writer adds takes
// the whole grid row. The grid's columns are found by data field, whatever
// its case; a grid without one of the columns writes nothing for it. Each
// writer saves its row at once; database errors rise to the caller.

// The student fields of a grid row the user edited, by data field (any
// case).
class EditedFields {
public:
    EditedFields() = default;
    EditedFields(std::initializer_list<QString> fields) : m_fields(fields) {}
    // The data fields of these grid columns.
    static EditedFields ofColumns(const RecordsetModel &grid, const QList<int> &columns);

    bool has(const QString &field) const { return m_fields.contains(field, Qt::CaseInsensitive); }
    bool isEmpty() const { return m_fields.isEmpty(); }
    void add(const QString &field) { m_fields << field; }

private:
    QStringList m_fields;
};

// The name rule at a student grid's 姓名 cell (data field stname), asked
// before a text is stored into it: empty when the cell may take value; else
// keptNameMessage for a text that is no name, or renameCellRefusal's words,
// shown by the caller while the cell keeps its name.
QString nameCellRefusal(const RecordsetModel &grid, int row, int column, const QVariant &value);
// The rights half of it, for a door that tells the refusal of a name its
// own way: another name for the stored student of the row (its ID) is
// written into every row that carries his name, so the user must hold them
// all (renameRefusal: "姓名没有改，仍是“张三”：改名要改到…"). Empty for a row
// without a student yet, a locked row (its grid refuses it for its own
// rights), a text that leaves the name as it is, or another column.
QString renameCellRefusal(const RecordsetModel &grid, int row, int column, const QString &text);
// The same rule where every student grid's row writer begins, for a name
// that reached the row past the cell (a program's setValue): a stored row
// whose name is being emptied throws DbError with the rule's words, so the
// row is refused whole and every table keeps the name.
void refuseEmptiedName(const RecordsetModel &grid, int row);

// The student's name record: the student with that ID gets the name in every
// row that carries it (renameStudent), or a new tStu row is added when there
// is none. Gives the record's ID (the new one
// for an added row); 0, with nothing written, for a name that is empty or
// only blanks.
qint32 saveTstuName(const QString &name, qint32 id);

// The name of the grid row into tStu when the user edited it, or when the
// row has no student yet: the row's ID cell then takes the new record's
// ID. A row without a name (studentNameRefusal) keeps its ID.
void saveGridStName(RecordsetModel &grid, int row, const EditedFields &edited);

// The grid row into its class-roll row of the row's year and the grade:
// the fields edited, or the whole row into a roll row added here.
void saveGridRowToXncn(RecordsetModel &grid, int row, const QString &grade, const EditedFields &edited);

// The grid row into its score row of the exam: when field is not empty,
// the value of the grid's column of that field (a score), and the student
// fields edited; a score row added here takes the whole row.
void saveGridRowToHsr(RecordsetModel &grid, int row, const QString &grade, const QString &xueqi,
                      const QString &testt, const QString &field, const EditedFields &edited);
