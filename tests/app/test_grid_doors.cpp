// Every grid the program shows, found from the command registry (each
// dialog opened, its grids found among its children) and the main window:
// the Delete key on marked rows removes nothing outside a limited user's
// rights nor under a locked score column, and ends nothing; every score
// column takes a text by every door of its editor only when the text reads
// whole as a score. The database is compared whole before and after.

#include "EditorDoors.h"
#include "FixtureKey.h"
#include "Commands.h"
#include "DatabaseChanges.h"
#include "MenuDialogs.h"
#include "sheet/SheetFixture.h"

#include "db/ScoreSchema.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/Clipboard.h"
#include "shell/RestartWait.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTabWidget>

#include <functional>

namespace {

struct GridDoors : SheetFixture {
    std::unique_ptr<UiRecorder> ui;

    void SetUp() override
    {
        SheetFixture::SetUp();
        registerAllCommands();
        installRestartRunner([] {});
        fresh();
        ui = std::make_unique<UiRecorder>();
    }
    // The school as made, for each grid: what one deleted does not hide
    // the rows of the next. The user stays who logged in.
    void fresh()
    {
        gDB.close();
        copyTemplate(schoolTemplate(), dbPath);
        gDB.open(dbPath, FixtureKey::key());
        // Rows for the two-paper grid and seats for entry by room, made as
        // the administrator makes them, before the user logs in again.
        const QString user = gstrUser, rights = gstrAuthority;
        gstrUser = u("管理员");
        gstrAuthority.clear();
        gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num,stname) "
                   "SELECT ID,Year,XueQi,TestT,Grade,cls,num,stname FROM tHSR"));
        gDB.exec(u("UPDATE tHSR SET KS=1, KSNum=num+10*cls"));
        if (!rights.isEmpty())
            loginAs(user, rights);
        else
            gstrUser = user;
    }
    std::unique_ptr<frmmain> mainWindow()
    {
        auto w = std::make_unique<frmmain>();
        w->show();
        EXPECT_TRUE(w->choose(w->CmbXueqi, u("上学期")));
        EXPECT_TRUE(w->choose(w->cmbTesttype, u("期末考")));
        EXPECT_TRUE(w->choose(w->cmbgrade, u("初一年")));
        EXPECT_TRUE(w->choose(w->cmbcls, u("1班")));
        return w;
    }
    // The subjects and the two papers' columns: what a score column is named.
    static QStringList scoreFields()
    {
        QStringList out;
        for (const QVariantList &r : gDB.rows(u("SELECT Subject FROM tsubs")))
            if (!r[0].toString().isEmpty() && r[0].toString() != u("总分"))
                out << r[0].toString() << r[0].toString() + u("1") << r[0].toString() + u("2");
        return out;
    }
    // Each grid of the main window and of every dialog the registry opens:
    // visit(grid, where) with the grid's page shown and a choice made in
    // each selector left empty (a room, a class).
    void eachGrid(const std::function<void(BoundGrid *, const QString &)> &visit)
    {
        {
            fresh();
            const std::unique_ptr<frmmain> w = mainWindow();
            visit(w->grid, u("成绩编辑"));
            w->markUnloaded();
        }
        for (const QString &command : registeredCommands()) {
            if (actingItems().contains(command, Qt::CaseInsensitive))
                continue;
            fresh();
            const std::unique_ptr<frmmain> w = mainWindow();
            runAndLeave(command, [&](QWidget *dialog) {
                for (QComboBox *box : dialog->findChildren<QComboBox *>())
                    if (box->currentIndex() < 0 && box->count() > 0) {
                        box->setCurrentIndex(0);
                        Q_EMIT box->activated(0); // as the user picks it
                    }
                const auto visitShown = [&] {
                    for (BoundGrid *grid : dialog->findChildren<BoundGrid *>())
                        if (grid->isVisible() && grid->model()->storedRowCount() > 0)
                            visit(grid, command + u(" ") + grid->objectName());
                };
                const QList<QTabWidget *> tabs = dialog->findChildren<QTabWidget *>();
                if (tabs.isEmpty())
                    visitShown();
                for (QTabWidget *tab : tabs)
                    for (int i = 0; i < tab->count(); ++i) {
                        tab->setCurrentIndex(i);
                        QApplication::processEvents();
                        visitShown();
                    }
            });
            w->markUnloaded();
        }
    }
};

// The fields of a table, in order.
QStringList fieldsOf(const QString &table)
{
    QStringList names;
    for (const QVariantList &r : gDB.rows(u("PRAGMA table_info(%1)").arg(quoteName(table))))
        names << r[1].toString();
    return names;
}

void markAllAndDelete(BoundGrid *grid)
{
    RecordsetModel *m = grid->model();
    grid->setSelectionMode(BoundGrid::SelectionMode::Extended);
    grid->view()->selectionModel()->select(QItemSelection(m->index(0, 0), m->index(m->storedRowCount() - 1, 0)),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(grid->view(), &del);
    QApplication::processEvents();
}

// The value of a field in a row of databaseRows ("tHSR 12|…"); null when
// the table has no such field.
QString fieldOfRow(const QString &line, const QStringList &fields, const QString &field)
{
    const int at = int(fields.indexOf(QRegularExpression(u("^") + QRegularExpression::escape(field) + u("$"),
                                                         QRegularExpression::CaseInsensitiveOption)));
    if (at < 0)
        return QString();
    return line.section(u'|', at + 1, at + 1);
}

bool holds(const QString &cell)
{
    return !cell.trimmed().isEmpty() && cell != u("<null>");
}

} // namespace

// A teacher of 初一年 1班 语文 marks every row of every grid and presses
// Delete: a removed row is one of 1班 that holds no score but 语文; the
// administrator, with every score column locked, removes no row that holds
// a score.
TEST_F(GridDoors, TheDeleteKeyOfEveryGridKeepsRightsAndLocks)
{
    const QStringList subjects = scoreFields();
    QStringList wrong, walked;
    for (const bool limited : {true, false}) {
        if (limited)
            loginAs(u("李老师"), u("+初一年+班1班+语文"));
        eachGrid([&](BoundGrid *grid, const QString &where) {
            walked << where;
            if (!limited) {
                bool any = false;
                for (int c = 0; c < grid->columnCount(); ++c)
                    if (subjects.contains(grid->column(c).dataField, Qt::CaseInsensitive)) {
                        grid->column(c).locked = true;
                        any = true;
                    }
                if (!any)
                    return;
                grid->applyColumns();
            }
            const QStringList before = databaseRows();
            markAllAndDelete(grid);
            for (const QString &change : databaseChanges(before, databaseRows())) {
                if (!change.startsWith(u("- ")))
                    continue;
                const QString line = change.mid(2);
                const QString table = line.section(u' ', 0, 0);
                if (table.startsWith(u("sqlite_")))
                    continue;
                const QStringList fields = fieldsOf(table);
                QStringList scores;
                for (const QString &s : subjects)
                    if (holds(fieldOfRow(line, fields, s)) && (!limited || !s.startsWith(u("语文"))))
                        scores << s;
                const bool inside =
                    !limited
                    || (fieldOfRow(line, fields, u("cls")) == u("1") && fieldOfRow(line, fields, u("Grade")) == u("1"));
                if (!inside || !scores.isEmpty())
                    wrong << (limited ? u("limited ") : u("locked ")) + where + u(": ") + change.left(120);
            }
        });
    }
    EXPECT_TRUE(walked.contains(u("成绩编辑")));
    EXPECT_GE(walked.size(), 4) << walked.join(u(", ")).toStdString();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u("\n")).toStdString();
}

namespace {

enum class Door { Keys, InputMethod, EditorMenu, CtrlV, ShiftInsert, PasteData };

const char *doorName(Door d)
{
    switch (d) {
    case Door::Keys: return "keys";
    case Door::InputMethod: return "input method";
    case Door::EditorMenu: return "editor menu";
    case Door::CtrlV: return "Ctrl+V";
    case Door::ShiftInsert: return "Shift+Insert";
    case Door::PasteData: return "粘贴数据";
    }
    return "";
}

// Brings text into the cell by one door and leaves the cell, so that what
// the editor holds is stored.
void bring(BoundGrid *grid, int row, int col, Door door, const QString &text)
{
    setClipboardText(text);
    QGuiApplication::clipboard()->setText(text);
    grid->setCurrentCell(row, col);
    if (door == Door::InputMethod) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(grid->view(), &commit);
    } else {
        grid->view()->edit(grid->model()->index(row, col));
        QLineEdit *editor = grid->cellEditor();
        if (!editor)
            return;
        editor->selectAll();
        switch (door) {
        case Door::Keys: editordoors::typeKeys(editor, text); break;
        case Door::EditorMenu: editordoors::pasteFromEditorMenu(editor); break;
        case Door::CtrlV: editordoors::pressPasteKey(editor, false); break;
        case Door::ShiftInsert: editordoors::pressPasteKey(editor, true); break;
        case Door::PasteData:
            if (frmmain *w = frmmain::instance())
                w->runMenuItem(u("mnu_Paste"));
            break;
        case Door::InputMethod: break;
        }
    }
    grid->finishEditing();
    grid->commit();
    QApplication::processEvents();
}

} // namespace

// As the administrator, every score column of every grid gets each text by
// each door: what does not read whole as a score changes nothing in the
// database; 85 in any of its forms is stored as 85. Keys keep their
// keystroke filter, so only the numbers are typed.
TEST_F(GridDoors, EveryScoreColumnTakesOnlyWhatReadsWholeByEveryDoor)
{
    const QStringList subjects = scoreFields();
    const QStringList refused = {u("缺考"), u("abc"), u("－８５"), u("12abc"), u("８５分"), u("1e2")};
    const QStringList taken = {u("85"), u("８５"), u(" 85 ")};
    QStringList wrong, walked;
    eachGrid([&](BoundGrid *grid, const QString &where) {
        const bool main = where == u("成绩编辑");
        RecordsetModel *m = grid->model();
        // A grid of the tables that hold scores; others name teachers or
        // settings under a subject.
        if (!m->recordset() || !ScoreSchema::examIndexedTables().contains(m->recordset()->table(), Qt::CaseInsensitive))
            return;
        for (int col = 0; col < grid->columnCount(); ++col) {
            if (!subjects.contains(grid->column(col).dataField, Qt::CaseInsensitive) || !grid->column(col).visible)
                continue;
            int row = 0;
            while (row < m->storedRowCount() && !(m->flags(m->index(row, col)) & Qt::ItemIsEditable))
                ++row;
            if (row == m->storedRowCount())
                continue;
            const QString cell = where + u(" ") + grid->column(col).dataField;
            walked << cell;
            for (Door door :
                 {Door::Keys, Door::InputMethod, Door::EditorMenu, Door::CtrlV, Door::ShiftInsert, Door::PasteData}) {
                if (door == Door::PasteData && !main)
                    continue;
                if (door != Door::Keys) {
                    const QStringList before = databaseRows();
                    for (const QString &text : refused) {
                        bring(grid, row, col, door, text);
                        if (const QStringList changes = databaseChanges(before, databaseRows()); !changes.isEmpty())
                            wrong << cell + u(" ") + QString::fromUtf8(doorName(door)) + u(" “") + text + u("”: ")
                                         + changes.join(u(" ")).left(200);
                    }
                }
                for (const QString &text : taken) {
                    bring(grid, row, col, door, text);
                    if (grid->text(row, col) != u("85"))
                        wrong << cell + u(" ") + QString::fromUtf8(doorName(door)) + u(" “") + text + u("” shows ")
                                     + grid->text(row, col);
                }
                // The next door starts from another score.
                for (const QString &table : {u("tHSR"), u("tABSR")})
                    if (gDB.hasColumn(table, grid->column(col).dataField))
                        gDB.exec(u("UPDATE %1 SET %2=NULL").arg(table, quoteName(grid->column(col).dataField)));
                grid->refresh();
            }
        }
    });
    EXPECT_TRUE(
        std::any_of(walked.begin(), walked.end(), [](const QString &c) { return c.startsWith(u("成绩编辑")); }));
    // The main grid, two-paper entry and entry by room.
    QStringList grids;
    for (const QString &c : walked)
        grids << c.section(u' ', 0, -2);
    grids.removeDuplicates();
    EXPECT_GE(grids.size(), 3) << walked.join(u(", ")).toStdString();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u("\n")).toStdString()
                                 << "\nwalked: " << walked.join(u(", ")).toStdString();
}

// As the administrator, the 姓名 column of every grid that shows one is
// emptied, and given blanks, by each door of its editor: the database keeps
// every name as it was.
TEST_F(GridDoors, NoNameColumnTakesAnEmptyNameByAnyDoor)
{
    QStringList wrong, walked;
    eachGrid([&](BoundGrid *grid, const QString &where) {
        const int col = grid->columnIndex(u("stname"));
        RecordsetModel *m = grid->model();
        if (col < 0 || !grid->column(col).visible)
            return;
        int row = 0;
        while (row < m->storedRowCount()
               && (!(m->flags(m->index(row, col)) & Qt::ItemIsEditable) || m->text(row, col).isEmpty()))
            ++row;
        if (row == m->storedRowCount())
            return;
        walked << where;
        const QStringList before = databaseRows();
        for (Door door : {Door::Keys, Door::EditorMenu, Door::CtrlV, Door::ShiftInsert, Door::PasteData}) {
            if (door == Door::PasteData && where != u("成绩编辑"))
                continue;
            for (const QString &text : {QString(), u("  ")}) {
                bring(grid, row, col, door, text);
                if (const QStringList changes = databaseChanges(before, databaseRows()); !changes.isEmpty())
                    wrong << where + u(" ") + QString::fromUtf8(doorName(door)) + u(" “") + text + u("”: ")
                                 + changes.join(u(" ")).left(200);
            }
        }
    });
    // The main grid, the roll, two-paper entry and the division's roll at least.
    EXPECT_GE(walked.size(), 4) << walked.join(u(", ")).toStdString();
    EXPECT_TRUE(walked.contains(u("成绩编辑"))) << walked.join(u(", ")).toStdString();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u("\n")).toStdString()
                                 << "\nwalked: " << walked.join(u(", ")).toStdString();
}
