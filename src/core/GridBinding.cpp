/*
 * Fills the score grid and the subject-settings grid from gDB and names the levels. For scores,
 * the window's selectors become an exam key, missing rows are made if wanted, and the grid is then
 * bound to a query over one of two tables. The settings layout assigns fields and widths to nine
 * columns and takes its level captions from tABCDETable, which also supplies single labels.
 */
#include "GridBinding.h"
#include "ExamKey.h"
#include "ExamRows.h"
#include "ScoreRows.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <memory>

namespace {

// Closing the grid comes first, so a refusal leaves the selectors unread and the old rows bound.
// Score rows are made before the record set is built over them.
void bindExam(ScoreGridWindow &w, const Progress &progress, bool generate, bool twoPaper)
{
    // Rows the file refuses stay shown, as typed.
    if (!w.grid.close())
        return;
    const int cls = getClsFromLabel(w.cmbcls.text());
    // 0班 is the students without a class (none stored, or 0).
    const bool classless = cls == 0 && w.cmbcls.text() == clsLabel(0);
    const Exam exam = Exam::of(w.CmbYear.text(), w.CmbXueqi.text(), w.cmbTesttype.text(), w.cmbgrade.text());
    const QString &year = exam.year, &xueqi = exam.xueqi, &testt = exam.testt;
    const qint16 gcode = exam.gcode;
    // A class label that reads as 0 but isn't the one for class 0 stops here, even when generate
    // is set.
    if ((cls == 0 && !classless) || gcode == 0 || testt.isEmpty() || xueqi.isEmpty())
        return;

    const QString table = twoPaper ? QStringLiteral("[tABSR]") : QStringLiteral("[tHSR]");
    QString sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE [Year]=? AND [Grade]=?");
    QVariantList params = {year, int(gcode)};
    if (generate) {
        if (twoPaper)
            createNjABsrRows(exam, progress);
        else
            createNjHsrRows(exam, progress);
    } else if (cls >= 1 && w.makeClassRows) {
        // Class 0 never gets here: its students are shown from the rows already stored.
        createClsScoreRows(exam, qint16(cls), twoPaper, progress, w.copiesScoreOf);
    }
    // With generate set the whole grade is shown, even if a single class is selected.
    const bool oneClass = !generate && (cls >= 1 || classless);
    if (oneClass)
        sql += QStringLiteral(" AND ") + classesCondition({cls}, params);
    // The placeholders are positional, so these two values must join params after the class
    // condition has had its turn.
    sql += QStringLiteral(" AND [xueqi]=? AND [TestT]=?");
    params << xueqi << testt;
    sql += oneClass ? QStringLiteral(" ORDER BY [num]") : QStringLiteral(" ORDER BY [cls],[num]");
    // Keep the columns a window laid out; a grid without any gets one per field.
    w.grid.setRecordset(std::make_shared<Recordset>(gDB, sql, params), !w.grid.columns().isEmpty());
}

} // namespace

void loadScoresToGrid(ScoreGridWindow &window, const Progress &progress, bool generate)
{
    bindExam(window, progress, generate, false);
}

void loadABScoresToGrid(ScoreGridWindow &window, const Progress &progress, bool generate)
{
    bindExam(window, progress, generate, true);
}

void iniSubDimGrid(RecordsetModel &grid, bool)
{
    // The layout needs nine columns; a narrower grid is widened first.
    while (grid.columns().size() < 9)
        grid.columns().append(GridColumn());
    // Column 0 is hidden below, but its width is the measure for the visible ones.
    const int w = grid.column(0).width;
    // A null caption leaves the column's caption alone; columns 5 to 8 get theirs from
    // iniDengjiCaption.
    const auto set = [&](int i, const char *caption, const char *field) {
        GridColumn &c = grid.column(i);
        if (caption)
            c.caption = QString::fromUtf8(caption);
        c.dataField = QString::fromUtf8(field);
    };
    set(0, "学年", "year");
    set(1, "年级", "Grade");
    grid.column(0).visible = false;
    grid.column(1).visible = false;
    set(2, "科目", "Subject");
    grid.column(2).locked = true;
    grid.column(2).width = w;
    set(3, "计入系数", "discount");
    grid.column(3).width = w;
    grid.column(3).numberSigned = true; // a coefficient of -1 takes the subject off the total
    set(4, "满分", "Maxs");
    grid.column(4).width = int(0.8 * w);
    set(5, nullptr, "es");
    set(6, nullptr, "liang");
    set(7, nullptr, "jige");
    set(8, nullptr, "lows");
    iniDengjiCaption(grid);
    for (int i = 5; i <= 8; ++i)
        grid.column(i).width = int(0.8 * w);
    // iniDengjiCaption has already signalled once, but before the widths of columns 5 to 8 were
    // set.
    grid.columnsChanged();
}

void iniDengjiCaption(RecordsetModel &grid)
{
    const auto rows = gDB.rows(QStringLiteral("SELECT [Name],[code] FROM [tABCDETable] ORDER BY [code]"));
    int col = 5;
    // Levels go by position in code order: the first to column 5, the fourth to column 8. A level
    // with a Null name still uses up its column.
    for (const QVariantList &r : rows) {
        if (col >= grid.columns().size())
            break;
        // A Null name leaves the column's caption as it was.
        if (!r[0].isNull())
            grid.column(col).caption = r[0].toString();
        grid.column(col).visible = true;
        ++col;
    }
    grid.columnsChanged();
}

void setDengjiLabel(QString &caption, int code)
{
    const auto rows = gDB.rows(QStringLiteral("SELECT rowid, [Name] FROM [tABCDETable] WHERE [code]=? ORDER BY rowid LIMIT 1"), {code});
    // Without a row for the code, the caption stays as it was and nothing is stored.
    if (rows.empty())
        return;
    const QString name = rows.front()[1].toString();
    if (!name.isEmpty()) {
        caption = name;
        return;
    }
    static const char *const defaults[] = {"优秀", "良好", "及格", "低分"};
    // Code 3 takes defaults[2], 及格; a code outside 1 to 4 keeps the caller's caption.
    if (code >= 1 && code <= 4)
        caption = QString::fromUtf8(defaults[code - 1]);
    // The default (or the label's own caption) is stored as the level's name.
    gDB.exec(QStringLiteral("UPDATE [tABCDETable] SET [Name]=? WHERE rowid=?"),
             {caption.isEmpty() ? QVariant() : QVariant(caption), rows.front()[0]});
}
