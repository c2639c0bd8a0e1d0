/*
 * Lays out a teacher grid, binds it to rows of tte and shapes what is typed into its class cells.
 * The columns come first: four fixed ones, then one for each subject that has a field in tte, and
 * binding later swaps the rows under them. When a class cell is stored, its text is cleaned and
 * the row's year and grade are written through the hidden columns, so those must be laid out by
 * then.
 */
#include "TeacherGrid.h"
#include "ExamKey.h"
#include "ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QSet>
#include <cmath>
#include <memory>

namespace {

GridColumn headerColumn(const QString &caption, const QString &field, int width)
{
    GridColumn c;
    c.caption = caption;
    c.dataField = field;
    c.width = width;
    c.headerButton = true;
    return c;
}

} // namespace

void iniTeGridColumns(RecordsetModel &grid, int newColumnWidth)
{
    // Read before setColumns replaces the columns. With column 0 at 300, w is 100 and the head
    // teacher column 120; the hidden year column keeps the 300, so a second call gives the same
    // widths.
    const int w = grid.columns().isEmpty() ? newColumnWidth / 3 : grid.column(0).width / 3;
    QVector<GridColumn> columns;
    GridColumn year = headerColumn(QStringLiteral("学年"), QStringLiteral("year"), grid.columns().size() > 0 ? grid.column(0).width : newColumnWidth);
    GridColumn grade = headerColumn(QStringLiteral("年级"), QStringLiteral("Grade"), grid.columns().size() > 1 ? grid.column(1).width : newColumnWidth);
    year.visible = grade.visible = false;
    year.allowSizing = grade.allowSizing = false;
    GridColumn cls = headerColumn(QStringLiteral("班级"), QStringLiteral("cls"), w);
    // A class typed as 2.5 is class 2: halves go to the even neighbour.
    cls.numberRounds = true;
    columns << year << grade << cls << headerColumn(QStringLiteral("班主任"), QStringLiteral("班主任"), int(1.2 * w));
    grid.setColumns(columns);
    iniTeGridSubColumns(grid, newColumnWidth);
}

void iniTeGridSubColumns(RecordsetModel &grid, int newColumnWidth)
{
    while (grid.columns().size() > 4)
        grid.removeGridColumn(int(grid.columns().size()) - 1);
    QSet<QString> made;
    // Names are lowered on both sides, so a subject matches its tte column whatever the letter
    // case.
    for (const FieldDef &f : gDB.columns(QStringLiteral("tte")))
        made.insert(f.name.toLower());
    const auto subjects = gDB.rows(QStringLiteral("SELECT [subject],[iVisible] FROM [tsubs] ORDER BY rowid"));
    for (const QVariantList &r : subjects) {
        const QString subject = r[0].toString();
        if (subject.isEmpty() || !made.contains(subject.toLower()))
            continue;
        grid.insertGridColumn(int(grid.columns().size()),
                              headerColumn(subject + QStringLiteral("老师"), subject, newColumnWidth / 2));
    }
}

void bindTteData(const QString &year, const QString &grade, RecordsetModel &grid)
{
    const qint16 gcode = getGcode(grade);
    if (gcode == 0 || year.isEmpty())
        return;
    // The condition on cls also leaves out the placeholder rows, which storeTeClassCell gives
    // class 0.
    auto rows = std::make_shared<Recordset>(
        gDB, QStringLiteral("SELECT * FROM [tte] WHERE [grade]=? AND [year]=? AND [cls]>0 ORDER BY [cls]"),
        QVariantList{int(gcode), year});
    if (rows->recordCount() > 0)
        rows->moveFirst();
    grid.setRecordset(rows, true);
}

void teClassCellText(QString &text)
{
    if (!isNumericText(text))
        text = text.size() < 2 ? QString() : QString::number(scoreValue(text), 'g', 15);
    // The sign goes after the rounding: "-2.5" becomes -2, then "2".
    if (!text.isEmpty())
        text = QString::number(std::fabs(toWhole(scoreValue(text))), 'g', 15);
}

void storeTeClassCell(RecordsetModel &grid, int row, QVariant &value, const QString &year, const QString &grade)
{
    QString text = value.isNull() ? QString() : value.toString();
    teClassCellText(text);
    value = text;
    // The cleaned text is already in value here; only the row's year and grade stay unwritten.
    if (year.isEmpty() || grade.isEmpty())
        return;
    if (!isNumericText(text)) {
        value = 0;
        grid.setValue(row, grid.columnIndex(QStringLiteral("year")), QStringLiteral("空白记录"));
        return;
    }
    // A class of 0 is stored as typed and leaves the row's year and grade alone.
    if (scoreValue(text) > 0) {
        grid.setValue(row, grid.columnIndex(QStringLiteral("year")), year);
        grid.setValue(row, grid.columnIndex(QStringLiteral("Grade")), int(getGcode(grade)));
    }
}

QString teGridCaption(const QString &year, const QString &grade)
{
    return year + grade + QStringLiteral("科任老师、班主任名单编辑");
}
