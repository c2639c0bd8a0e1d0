#include "GridRowWriters.h"

#include "core/ExamKey.h"
#include "core/StudentNames.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/DbError.h"
#include "shell/RenameRights.h"

#include <cmath>

namespace {

// The text of a cell by data field; empty when the grid has no such column.
QString cell(const RecordsetModel &grid, int row, const char *field)
{
    const int col = grid.columnIndex(QString::fromLatin1(field));
    return col >= 0 ? grid.text(row, col) : QString();
}

qint32 idOf(const RecordsetModel &grid, int row)
{
    const QString t = cell(grid, row, "ID").trimmed();
    return t.isEmpty() ? 0 : qint32(std::lround(scoreValue(t)));
}

// The student fields that every writer copies the same way, of those the
// user edited. Whether any was written.
bool writeStudentFields(const RecordsetModel &grid, int row, Recordset &rs, bool withStfrom,
                        const EditedFields &edited)
{
    bool wrote = false;
    const auto set = [&](const QString &f, const QVariant &v) {
        rs.setField(f, v);
        wrote = true;
    };
    for (const char *f : {"num", "cls"}) {
        const QString t = cell(grid, row, f);
        if (edited.has(QString::fromLatin1(f)) && isNumericText(t))
            set(QString::fromLatin1(f), qint64(std::llround(scoreValue(t))));
    }
    const QString name = cell(grid, row, "stname");
    if (edited.has(QStringLiteral("stname")) && studentNameRefusal(name).isEmpty())
        set(QStringLiteral("stname"), name);
    // Codes are copied as they stand, an empty one too (it empties the
    // stored code); a field that holds nothing (Null) stays Null rather
    // than turning into an empty text.
    QStringList always = {QStringLiteral("stcode"), QStringLiteral("bmh"), QStringLiteral("zkh")};
    if (withStfrom)
        always << QStringLiteral("stfrom");
    for (const QString &f : always) {
        const int col = grid.columnIndex(f);
        if (col < 0 || !edited.has(f))
            continue;
        const QVariant v = grid.value(row, col);
        if (v.toString().isEmpty() && rs.field(f).isNull())
            continue;
        set(f, v);
    }
    const QString sex = cell(grid, row, "stsex");
    if (edited.has(QStringLiteral("stsex")) && !sex.isEmpty())
        set(QStringLiteral("stsex"), sex);
    const QString like = cell(grid, row, "like");
    if (edited.has(QStringLiteral("like")) && !like.isEmpty())
        set(QStringLiteral("like"), like == QStringLiteral("文科") ? 0 : 1);
    return wrote;
}

// Every student field a grid row has: what a row added here takes.
EditedFields wholeRow()
{
    return {QStringLiteral("num"),   QStringLiteral("cls"),    QStringLiteral("stname"),
            QStringLiteral("stcode"), QStringLiteral("bmh"),   QStringLiteral("zkh"),
            QStringLiteral("stfrom"), QStringLiteral("stsex"), QStringLiteral("like")};
}

// The exam-key fields of a row, each only when it holds something.
void writeKeys(Recordset &rs, qint32 id, const QString &year, qint16 gcode)
{
    if (id > 0)
        rs.setField(QStringLiteral("ID"), id);
    if (!year.isEmpty())
        rs.setField(QStringLiteral("year"), year);
    if (gcode > 0)
        rs.setField(QStringLiteral("grade"), gcode);
}

// Whether the row is one the query found; otherwise a new one is added.
bool editOrAdd(Recordset &rs)
{
    if (rs.eof()) {
        rs.addNew();
        return false;
    }
    rs.moveFirst();
    rs.edit();
    return true;
}

} // namespace

EditedFields EditedFields::ofColumns(const RecordsetModel &grid, const QList<int> &columns)
{
    EditedFields out;
    for (int c : columns)
        if (c >= 0 && c < grid.columns().size() && !grid.columns()[c].dataField.isEmpty())
            out.add(grid.columns()[c].dataField);
    return out;
}

QString nameCellRefusal(const RecordsetModel &grid, int row, int column, const QVariant &value)
{
    if (column < 0 || column != grid.columnIndex(QStringLiteral("stname")))
        return QString();
    const QString text = value.isNull() ? QString() : value.toString();
    if (studentNameRefusal(text).isEmpty())
        return renameCellRefusal(grid, row, column, text);
    // What the cell keeps: the name typed before in this row, or stored.
    return keptNameMessage(grid.text(row, column));
}

QString renameCellRefusal(const RecordsetModel &grid, int row, int column, const QString &text)
{
    if (column < 0 || column != grid.columnIndex(QStringLiteral("stname")) || row < 0 || row >= grid.storedRowCount())
        return QString();
    // A row outside the rights is refused as such, by its grid.
    if (grid.isRowLocked(row))
        return QString();
    const QString held = grid.text(row, column);
    if (text == held)
        return QString();
    return renameRefusal(idOf(grid, row), held);
}

void refuseEmptiedName(const RecordsetModel &grid, int row)
{
    const int col = grid.columnIndex(QStringLiteral("stname"));
    if (col < 0 || row < 0 || row >= grid.storedRowCount() || !grid.pendingColumns().contains(col))
        return;
    const QVariant typed = grid.value(row, col);
    if (const QString why = studentNameRefusal(typed.isNull() ? QString() : typed.toString()); !why.isEmpty())
        throw DbError(keptNameMessage(grid.storedCell(row, col).toString()));
}

qint32 saveTstuName(const QString &name, qint32 id)
{
    if (!studentNameRefusal(name).isEmpty())
        return 0;
    Recordset rs(gDB, QStringLiteral("SELECT [Id],[stname] FROM [tStu] WHERE [Id]=?"), {id});
    // A student there: the corrected name reaches every row that shows him.
    if (id > 0 && !rs.eof()) {
        renameStudent(gDB, id, name);
        return id;
    }
    editOrAdd(rs);
    rs.setField(QStringLiteral("stname"), name);
    rs.update();
    rs.moveFirst();
    return rs.field(QStringLiteral("Id")).toInt();
}

void saveGridStName(RecordsetModel &grid, int row, const EditedFields &edited)
{
    const QString name = cell(grid, row, "stname");
    // A row without a name is a placeholder: it has no student yet.
    if (!studentNameRefusal(name).isEmpty())
        return;
    // A student already there keeps his record unless his name was edited.
    if (idOf(grid, row) > 0 && !edited.has(QStringLiteral("stname")))
        return;
    const qint32 id = saveTstuName(name, idOf(grid, row));
    const int idCol = grid.columnIndex(QStringLiteral("ID"));
    if (idCol >= 0 && idOf(grid, row) != id)
        grid.setValue(row, idCol, id);
}

void saveGridRowToXncn(RecordsetModel &grid, int row, const QString &grade, const EditedFields &edited)
{
    const qint16 gcode = getGcode(grade);
    const qint32 id = idOf(grid, row);
    const QString year = cell(grid, row, "year");
    Recordset rs(gDB, QStringLiteral("SELECT * FROM [tXNCN] WHERE [ID]=? AND [Grade]=? AND [Year]=?"),
                 {id, gcode, year});
    if (editOrAdd(rs)) {
        if (writeStudentFields(grid, row, rs, true, edited))
            rs.update();
        else
            rs.cancelUpdate();
        return;
    }
    writeKeys(rs, id, year, gcode);
    writeStudentFields(grid, row, rs, true, wholeRow());
    rs.update();
}

void saveGridRowToHsr(RecordsetModel &grid, int row, const QString &grade, const QString &xueqi,
                      const QString &testt, const QString &field, const EditedFields &edited)
{
    const qint16 gcode = getGcode(grade);
    const qint32 id = idOf(grid, row);
    const QString year = cell(grid, row, "year");
    Recordset rs(gDB,
                 QStringLiteral("SELECT * FROM [tHSR] WHERE [ID]=? AND [Grade]=? AND [Year]=? AND [XueQi]=? "
                                "AND [TestT]=?"),
                 {id, gcode, year, xueqi, testt});
    const bool found = editOrAdd(rs);
    if (!found) {
        writeKeys(rs, id, year, gcode);
        if (!xueqi.isEmpty())
            rs.setField(QStringLiteral("xueqi"), xueqi);
        if (!testt.isEmpty())
            rs.setField(QStringLiteral("testt"), testt);
    }
    bool wrote = !found;
    if (!field.isEmpty()) {
        const int col = grid.columnIndex(field);
        if (col >= 0) {
            rs.setField(field, grid.value(row, col));
            wrote = true;
        }
    }
    if (writeStudentFields(grid, row, rs, false, found ? edited : wholeRow()))
        wrote = true;
    if (wrote)
        rs.update();
    else
        rs.cancelUpdate();
}
