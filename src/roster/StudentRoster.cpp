/*
 * Lays out the roster grid, fills it from the roll table and holds the rules for typing, pasting,
 * storing and deleting its rows. A changed cell goes through afterStsCellChange, which touches
 * only the grid; the row reaches the database later through saveStsRow, once installStsRowWriter
 * has made that the grid's writer. The code addresses cells by StsCol position, so
 * iniStsGridColumns has to run before the cell rules do. Deletion works on the tables by student
 * ID, and the caller supplies the step that removes the roll row.
 */
#include "StudentRoster.h"

#include "core/Deletions.h"
#include "core/ExamKey.h"
#include "core/GridRowChecks.h"
#include "core/ScoreText.h"
#include "core/StudentNames.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"
#include "sheet/GridRowWriters.h"
#include "shell/WriteRights.h"

#include <cmath>
#include <memory>

namespace {

// The width is rounded to the nearest pixel: 1.27 cm at 40 pixels per cm gives 50.8, and adding
// 0.5 before the cut to int makes it 51.
GridColumn column(const char *caption, const char *field, double cm, double perCm)
{
    GridColumn c;
    c.caption = QString::fromUtf8(caption);
    c.dataField = QString::fromUtf8(field);
    c.width = int(cm * perCm + 0.5);
    c.headerButton = true;
    return c;
}

} // namespace

void iniStsGridColumns(RecordsetModel &grid, double perCm)
{
    QVector<GridColumn> c;
    // The order of these entries must match StsCol, since cells are read and written by that
    // index; a column added here needs its place in the enum too.
    c << column("班级", "cls", 1.27, perCm) << column("编号", "num", 1.19, perCm)
      << column("姓名", "stname", 1.19, perCm) << column("性别", "stsex", 1.19, perCm)
      << column("本校学籍", "benxiao", 1.64, perCm) << column("寄宿", "jisu", 1.09, perCm)
      << column("类别来源", "stfrom", 1.64, perCm) << column("学籍号", "StCode", 1.64, perCm)
      << column("准考号", "zkh", 1.64, perCm) << column("报名号", "bmh", 1.64, perCm)
      << column("相片地址", "xpAddress", 3.28, perCm) << column("", "year", 1.0, perCm)
      << column("", "grade", 1.0, perCm) << column("", "ID", 1.0, perCm) << column("文理科", "like", 3.02, perCm);
    c[StsCol::Stsex].valueItems = {{QStringLiteral("男"), QStringLiteral("男")}, {QStringLiteral("女"), QStringLiteral("女")}};
    c[StsCol::Benxiao].checkBox = true;
    c[StsCol::Jisu].checkBox = true;
    c[StsCol::XpAddress].cellButton = true;
    // Year, grade and ID are hidden but must stay in the grid: stampStsRow writes the first two
    // through their cells, so they are stored with the row.
    for (int i : {StsCol::Year, StsCol::Grade, StsCol::Id}) {
        c[i].visible = false;
        c[i].locked = true;
        c[i].allowSizing = false;
    }
    c[StsCol::Like].headerButton = false;
    c[StsCol::Like].valueItems = {{1, QStringLiteral("理科")}, {0, QStringLiteral("文科")}};
    grid.setColumns(c);
}

bool bindStsRoster(RecordsetModel &grid, const QString &year, const QString &grade, const QString &classLabel,
                   const QString &sortField, bool descending)
{
    const qint16 cls = getClsFromLabel(classLabel);
    const qint16 gcode = getGcode(grade);
    // The class number has three cases: 0 refuses, above 0 picks one class, below 0 means the
    // whole grade. Returning here, before setRecordset, leaves the present rows bound.
    if (cls == 0 || gcode == 0)
        return false;
    QString sql = QStringLiteral("SELECT * FROM [tXNCN] WHERE [Year]=? AND [Grade]=?");
    QVariantList params{year, int(gcode)};
    if (cls > 0) {
        sql += QStringLiteral(" AND [cls]=?");
        params << int(cls);
    }
    // A column name cannot be passed as a bound parameter, so it goes into the statement text,
    // quoted by quoteName; year, grade and class are bound.
    if (!sortField.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + quoteName(sortField) + (descending ? QStringLiteral(" DESC") : QString());
    else
        sql += cls > 0 ? QStringLiteral(" ORDER BY [num]") : QStringLiteral(" ORDER BY [cls],[num]");
    auto rows = std::make_shared<Recordset>(gDB, sql, params);
    if (rows->recordCount() > 0)
        rows->moveFirst();
    return grid.setRecordset(rows, true);
}

QString stsGridCaption(const QString &year, const QString &grade, const QString &classLabel)
{
    return year + grade + classLabel + QStringLiteral("学生名单");
}

QStringList stsClassLabels(const QString &countText)
{
    if (countText.isEmpty())
        return {};
    // Sign and fraction are dropped, so -3.7 counts as 3. The number stays a double until it has
    // been compared with 32767, because converting a larger value to int could overflow.
    const double n = std::trunc(std::fabs(scoreValue(countText)));
    QStringList labels;
    // A count past a 16-bit number offers the whole grade only.
    if (n <= 32767)
        for (int i = 1; i <= int(n); ++i)
            labels << QString::number(i) + QStringLiteral("班");
    labels << QStringLiteral("所有班级");
    return labels;
}

void stsNumCellValue(int column, QVariant &value, const QString &classLabel)
{
    if (column != StsCol::Cls && column != StsCol::Num)
        return;
    const QString text = value.isNull() ? QString() : value.toString();
    // Only an empty or blank text takes the default. Other text that is not a number falls through
    // to scoreValue below.
    if (!isNumericText(text) && text.trimmed().isEmpty()) {
        value = column == StsCol::Cls ? int(getClsFromLabel(classLabel)) : 0;
        return;
    }
    // Adding 0.0 turns a negative zero into a plain 0.
    value = scoreValue(text) + 0.0;
}

void afterStsCellChange(RecordsetModel &grid, int row, int column, const QString &year, const QString &grade,
                        const QString &classLabel)
{
    // The class is filled first because stampStsRow asks rollRowRefusal about the class and
    // number; the other way round, a row whose class was just filled in would go unstamped.
    fillStsClassCell(grid, row, column, getClsFromLabel(classLabel));
    stampStsRow(grid, row, year, grade);
}

void fillStsClassCell(RecordsetModel &grid, int row, int column, int cls)
{
    // A stored student without a class keeps none where no one class is
    // shown: 所有班级 gives no class to fill in.
    if (cls < 1 && row < grid.storedRowCount())
        return;
    // Only an empty class is filled, so one that was typed stands.
    if ((column == StsCol::Num || column == StsCol::Stname) && grid.text(row, StsCol::Cls).isEmpty())
        grid.setValue(row, StsCol::Cls, cls);
}

void stampStsRow(RecordsetModel &grid, int row, const QString &year, const QString &grade)
{
    if (grid.text(row, StsCol::Stname).isEmpty())
        return;
    // A row still lacking what rollRowRefusal asks for is left unstamped for now; the next cell
    // change tries again.
    if (!rollRowRefusal(grid, row, StsCol::Cls, StsCol::Num).isEmpty())
        return;
    if (!year.isEmpty())
        grid.setValue(row, StsCol::Year, year);
    const qint16 gcode = getGcode(grade);
    if (gcode > 0)
        grid.setValue(row, StsCol::Grade, int(gcode));
}

void saveStsRow(RecordsetModel &grid, int row, const std::function<void()> &writeRow)
{
    // The name record goes in the row's own unit: an edit cancelled, or a
    // row the file refuses, leaves tStu and every copy of the name as they
    // were. A new student's record comes first, as it gives the row its ID.
    // A student's name is never emptied in the roll alone.
    refuseEmptiedName(grid, row);
    // A row that rollRowRefusal turns down gets no name record, yet it still goes on to writeRow.
    // The pending columns tell saveGridStName which fields were edited, so they must be read
    // before the row is written.
    if (rollRowRefusal(grid, row, StsCol::Cls, StsCol::Num).isEmpty())
        saveGridStName(grid, row, EditedFields::ofColumns(grid, grid.pendingColumns()));
    writeRow();
}

void installStsRowWriter(RecordsetModel &grid)
{
    // The function is kept in the grid it refers to, so the reference is good for as long as the
    // grid itself holds the function.
    grid.writeWithRow = [&grid](int row, const std::function<void()> &writeRow) { saveStsRow(grid, row, writeRow); };
}

QString stsDeleteQuestion(const QString &cls, const QString &num, const QString &name)
{
    return QStringLiteral("您确定要删除\"") + studentRowLabel(cls, num, name) + QStringLiteral("\"记录吗?");
}

QString rosterStudentRefusal(const WriteRights &rights, const QString &grade, const QVector<int> &classes, qint32 id)
{
    // Full rights end the matter before the student's rows are gathered.
    if (rights.all())
        return QString();
    const RemovedUnit unit = removedByRosterStudent(id, grade, classes);
    return rights.refusalOfAll(unit.grades, unit.classes, unit.subjects);
}

bool deleteRosterStudent(qint32 id, const std::function<bool()> &deleteRollRow)
{
    // Both steps are handed over as functions, so deleteStudentRows decides when each one runs and
    // can act on a false from deleteRollRow.
    return deleteStudentRows(
        id,
        [id] {
            // Neither statement names an exam, so the ID alone clears the student's rows of all
            // exams.
            gDB.exec(QStringLiteral("DELETE FROM [tHSR] WHERE [ID]=?"), {id});
            gDB.exec(QStringLiteral("DELETE FROM [tABSR] WHERE [ID]=?"), {id});
        },
        deleteRollRow);
}

// The rules returned keep a reference to grid and the noName pointer, so both must outlive them.
PasteRules stsPasteRules(const RecordsetModel &grid, QStringList *noName)
{
    PasteRules rules;
    rules.allowed = [&grid, noName](int row, int col, const QString &text) {
        if (col != StsCol::Stname)
            return true;
        // The rules of typing the name, told by the cell.
        QString why = studentNameRefusal(text);
        // The second check is asked only when the name itself is acceptable, so one reason is
        // reported for a cell.
        if (why.isEmpty())
            why = renameCellRefusal(grid, row, col, text);
        if (why.isEmpty())
            return true;
        // The label is read from the grid, so it carries the name the row has now and not the one
        // refused.
        if (noName) {
            *noName << studentRowLabel(grid.text(row, StsCol::Cls), grid.text(row, StsCol::Num),
                                       grid.text(row, StsCol::Stname))
                           + QStringLiteral(" 姓名：") + why;
        }
        return false;
    };
    const QStringList kept{QStringLiteral("year"), QStringLiteral("grade"), QStringLiteral("ID")};
    rules.writable = [&grid, kept](int col) {
        // The range test comes first because a paste may reach past the last column, where
        // columns()[col] would be out of bounds. The kept columns are matched by field name,
        // whatever their position.
        return col >= 0 && col < grid.columns().size() && !kept.contains(grid.columns()[col].dataField, Qt::CaseInsensitive);
    };
    return rules;
}
