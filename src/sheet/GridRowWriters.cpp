#include "GridRowWriters.h"

#include "core/ExamKey.h"
#include "core/ScoreText.h"
#include "db/Globals.h"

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

// The student fields that every writer copies the same way.
void writeStudentFields(const RecordsetModel &grid, int row, Recordset &rs, bool withStfrom)
{
    for (const char *f : {"num", "cls"}) {
        const QString t = cell(grid, row, f);
        if (isNumericText(t))
            rs.setField(QString::fromLatin1(f), qint64(std::llround(scoreValue(t))));
    }
    const QString name = cell(grid, row, "stname");
    if (!name.isEmpty())
        rs.setField(QStringLiteral("stname"), name);
    // Codes are copied as they stand, an empty one too (it empties the
    // stored code); a field that holds nothing (Null) stays Null rather
    // than turning into an empty text.
    QStringList always = {QStringLiteral("stcode"), QStringLiteral("bmh"), QStringLiteral("zkh")};
    if (withStfrom)
        always << QStringLiteral("stfrom");
    for (const QString &f : always) {
        const int col = grid.columnIndex(f);
        if (col < 0)
            continue;
        const QVariant v = grid.value(row, col);
        if (v.toString().isEmpty() && rs.field(f).isNull())
            continue;
        rs.setField(f, v);
    }
    const QString sex = cell(grid, row, "stsex");
    if (!sex.isEmpty())
        rs.setField(QStringLiteral("stsex"), sex);
    const QString like = cell(grid, row, "like");
    if (!like.isEmpty())
        rs.setField(QStringLiteral("like"), like == QStringLiteral("文科") ? 0 : 1);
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

void editOrAdd(Recordset &rs)
{
    if (rs.eof()) {
        rs.addNew();
    } else {
        rs.moveFirst();
        rs.edit();
    }
}

} // namespace

qint32 saveTstuName(const QString &name, qint32 id)
{
    if (name.isEmpty())
        return 0;
    Recordset rs(gDB, QStringLiteral("SELECT [Id],[stname] FROM [tStu] WHERE [Id]=?"), {id});
    editOrAdd(rs);
    rs.setField(QStringLiteral("stname"), name);
    rs.update();
    rs.moveFirst();
    return rs.field(QStringLiteral("Id")).toInt();
}

void saveGridStName(RecordsetModel &grid, int row)
{
    const QString name = cell(grid, row, "stname");
    // An emptied name must not cut the row off from its student.
    if (name.isEmpty())
        return;
    const qint32 id = saveTstuName(name, idOf(grid, row));
    const int idCol = grid.columnIndex(QStringLiteral("ID"));
    if (idCol >= 0 && idOf(grid, row) != id)
        grid.setValue(row, idCol, id);
}

void saveGridRowToXncn(RecordsetModel &grid, int row, const QString &grade)
{
    const qint16 gcode = getGcode(grade);
    const qint32 id = idOf(grid, row);
    const QString year = cell(grid, row, "year");
    Recordset rs(gDB, QStringLiteral("SELECT * FROM [tXNCN] WHERE [ID]=? AND [Grade]=? AND [Year]=?"),
                 {id, gcode, year});
    editOrAdd(rs);
    writeKeys(rs, id, year, gcode);
    writeStudentFields(grid, row, rs, true);
    rs.update();
}

void saveGridRowToHsr(RecordsetModel &grid, int row, const QString &grade, const QString &xueqi,
                      const QString &testt, const QString &field)
{
    const qint16 gcode = getGcode(grade);
    const qint32 id = idOf(grid, row);
    const QString year = cell(grid, row, "year");
    Recordset rs(gDB,
                 QStringLiteral("SELECT * FROM [tHSR] WHERE [ID]=? AND [Grade]=? AND [Year]=? AND [XueQi]=? "
                                "AND [TestT]=?"),
                 {id, gcode, year, xueqi, testt});
    editOrAdd(rs);
    writeKeys(rs, id, year, gcode);
    if (!xueqi.isEmpty())
        rs.setField(QStringLiteral("xueqi"), xueqi);
    if (!testt.isEmpty())
        rs.setField(QStringLiteral("testt"), testt);
    if (!field.isEmpty()) {
        const int col = grid.columnIndex(field);
        if (col >= 0)
            rs.setField(field, grid.value(row, col));
    }
    writeStudentFields(grid, row, rs, false);
    rs.update();
}
