// Leaving the typed rows of the two-paper and the by-room entry windows by
// each door, with a cell still in its editor or left within its row:
// stored without a word; or, when the file refuses it, told once with the
// cause, the window staying on the rows as typed, and the later try that
// stores it says so.
#include "EntryFixture.h"
#include "OtherCopy.h"

#include "entry/ScoreByRoom.h"
#include "entry/frmABScoreInput.h"
#include "entry/frmScoreInputByKS.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include <functional>
#include <memory>

namespace {

enum class Typed { Row, Editor };
// Busy: another program holds the file's write lock; Held: all of it, so
// that the typed cell's own checks cannot read it either.
enum class Refusing { Nothing, Busy, Held, Replaced };

void clickHeader(BoundGrid *grid, int column)
{
    QHeaderView *header = grid->view()->horizontalHeader();
    grid->view()->scrollTo(grid->model()->index(0, column));
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &e);
    }
}

void clickAt(QWidget *on, const QPoint &at)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, on->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(on, &e);
    }
}

// The first item of a header's menu, brought up by a click on the header.
void sortByHeader(BoundGrid *grid, QMenu *menu, int column)
{
    clickHeader(grid, column);
    ASSERT_TRUE(menu->isVisible());
    menu->hide();
    menu->actions().at(0)->trigger();
}

// A window of the table: its grid, the typed cell's column, the stored
// score of the typed row, and whether it still shows the rows it showed.
struct Window {
    std::unique_ptr<QDialog> dialog;
    BoundGrid *grid;
    int column;
    std::function<QString()> stored;
    std::function<bool()> onTheSameRows;
};

struct Door {
    const char *name;
    std::function<void(Window &)> leave;
};

// The typed first row left by a key, pressed into its open editor or the grid.
void leaveFirstRowByKey(Window &w, Qt::Key key)
{
    if (w.grid->currentRow() != 0)
        w.grid->setCurrentCell(0, w.column);
    QWidget *to = w.grid->cellEditor();
    if (!to)
        to = w.grid->view();
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

struct LeavingEntryRows : EntryFixture {
    // 上学期 期中考 arranged in rooms: class 1 in room 1, class 2 in room 2.
    void arrangeRooms()
    {
        for (int cls = 1; cls <= 2; ++cls)
            gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex, KSNum, Year, Xueqi, testt, Grade, Cls, Num, ID, "
                       "stName, zkh) SELECT cls, num, Year, '上学期', '期中考', Grade, cls, num, ID, StName, '' "
                       "FROM tXNCN WHERE Year=? AND Grade=1 AND cls=?"),
                     {year, cls});
        ASSERT_TRUE(genKSScoreRows(year, u("上学期"), u("期中考"), grade, {}));
    }

    // Each door under each condition, on a fresh file (made ready by
    // prepare) and window: open() makes the window, types 44 into the first
    // row's cell and gives the window back.
    void runDoors(const std::function<void()> &prepare, const std::function<std::unique_ptr<Window>(Typed)> &open,
                  const std::vector<Door> &doors)
    {
        for (const Refusing refusing : {Refusing::Nothing, Refusing::Busy, Refusing::Held, Refusing::Replaced})
            for (const Typed typed : {Typed::Row, Typed::Editor})
                for (const Door &door : doors) {
                    SCOPED_TRACE(std::string(door.name)
                                 + (refusing == Refusing::Busy       ? " busy"
                                    : refusing == Refusing::Held     ? " held whole"
                                    : refusing == Refusing::Replaced ? " replaced"
                                                                     : "")
                                 + (typed == Typed::Editor ? " with the editor open" : ""));
                    gDB.close();
                    copyTemplate(schoolTemplate(), dbPath);
                    gDB.open(dbPath, FixtureKey::key());
                    UiRecorder ui(UiRecorder::Strict);
                    prepare();
                    const std::unique_ptr<Window> w = open(typed);
                    ASSERT_TRUE(w);
                    ui.messages.clear();
                    runDoor(ui, *w, door, typed, refusing);
                    gDB.setBusyTimeout(Database::kDefaultBusyTimeoutMs);
                }
    }

    void runDoor(UiRecorder &ui, Window &w, const Door &door, Typed typed, Refusing refusing)
    {
        const QString before = w.stored();
        std::unique_ptr<OtherCopy> other;
        QString cause = Database::movedFileText();
        if (refusing == Refusing::Busy || refusing == Refusing::Held) {
            other = std::make_unique<OtherCopy>(dbPath, FixtureKey::text());
            cause = other->holdWriteLock(gDB);
            if (refusing == Refusing::Held) {
                ASSERT_EQ(other->run(u("COMMIT")), u("ok"));
                ASSERT_EQ(other->run(u("BEGIN EXCLUSIVE")), u("ok"));
            }
        } else if (refusing == Refusing::Replaced) {
            QFile in(templateDatabase()), out(dbPath);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            ASSERT_TRUE(out.open(QIODevice::ReadWrite)); // in place: the same inode
            ASSERT_GT(out.write(in.readAll()), 0);
        }
        door.leave(w);
        if (refusing == Refusing::Nothing) {
            EXPECT_EQ(ui.texts(), QStringList());
            EXPECT_EQ(w.stored(), u("44"));
            return;
        }
        EXPECT_EQ(ui.texts(), QStringList{u("这一行没有保存：") + cause});
        EXPECT_TRUE(w.dialog->isVisible());
        EXPECT_TRUE(w.onTheSameRows());
        // In a file gone, the paper's own rule cannot read its full mark:
        // the editor's text is refused with the row.
        const QLineEdit *editor = w.grid->cellEditor();
        // Read as the view reads it: a file gone shows what it cannot read empty.
        RecordsetModel *model = w.grid->model();
        const QString shown = editor ? editor->text() : model->data(model->index(0, w.column), Qt::DisplayRole).toString();
        if (refusing == Refusing::Replaced) {
            if (typed == Typed::Row) {
                EXPECT_EQ(shown, u("44"));
            }
            return;
        }
        EXPECT_EQ(shown, u("44"));
        other->run(u("COMMIT"));
        EXPECT_EQ(w.stored(), before);

        other.reset();
        ui.messages.clear();
        door.leave(w);
        EXPECT_EQ(ui.texts(), QStringList{u("第1行先前没有保存，现在已经保存。")});
        EXPECT_EQ(w.stored(), u("44"));
    }
};

// Types 44 into a cell of the first row, leaving it for another column of
// the row or keeping its editor open.
void type44(BoundGrid *grid, int column, Typed typed, int leaveTo)
{
    if (typed == Typed::Row) {
        typeCell(grid, 0, column, u("44"), leaveTo);
        return;
    }
    grid->setCurrentCell(0, column);
    grid->view()->edit(grid->model()->index(0, column));
    QLineEdit *editor = grid->cellEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(u("44"));
}

} // namespace

TEST_F(LeavingEntryRows, TwoPaperEntry)
{
    const auto prepare = [&] {
        gDB.exec(u("UPDATE tsubdim SET Maxs=150 WHERE Year=? AND Grade=1 AND Subject='数学'"), {year});
    };
    const auto open = [&](Typed typed) -> std::unique_ptr<Window> {
        auto d = std::make_unique<frmABScoreInput>();
        d->show();
        if (!pick(d->cmbgrade, grade) || !pick(d->cmbcls, u("1班")) || !pick(d->cmbSub, u("数学")))
            return nullptr;
        frmABScoreInput *ab = d.get();
        const QString testt = ab->cmbTesttype->currentText(), id = ab->grid->text(0, ScoreCol::Id);
        const QString paper = ab->grid->column(frmABScoreInput::Paper1Column).dataField;
        type44(ab->grid, frmABScoreInput::Paper1Column, typed, ScoreCol::Stname);
        return std::unique_ptr<Window>(new Window{
            std::move(d), ab->grid, frmABScoreInput::Paper1Column,
            [this, testt, id, paper] {
                return scalar(u("SELECT [%1] FROM tABSR WHERE ID=? AND TestT=?").arg(paper), {id, testt}).toString();
            },
            [ab, testt] {
                return ab->cmbcls->currentText() == u("1班") && ab->cmbSub->currentText() == u("数学")
                       && ab->cmbTesttype->currentText() == testt;
            }});
    };
    const std::vector<Door> doors = {
        {"Down key", [](Window &w) { leaveFirstRowByKey(w, Qt::Key_Down); }},
        {"Enter key", [](Window &w) { leaveFirstRowByKey(w, Qt::Key_Return); }},
        {"click on another row",
         [](Window &w) {
             if (w.grid->currentRow() != 0)
                 w.grid->setCurrentCell(0, w.column);
             QTableView *v = w.grid->view();
             clickAt(v->viewport(), v->visualRect(w.grid->model()->index(2, w.column)).center());
         }},
        {"class box", [](Window &w) { pick(static_cast<frmABScoreInput *>(w.dialog.get())->cmbcls, u("2班")); }},
        {"exam box",
         [](Window &w) {
             QComboBox *box = static_cast<frmABScoreInput *>(w.dialog.get())->cmbTesttype;
             pick(box, box->itemText(box->currentIndex() == 0 ? 1 : 0));
         }},
        {"subject box", [](Window &w) { pick(static_cast<frmABScoreInput *>(w.dialog.get())->cmbSub, u("语文")); }},
        {"sort",
         [](Window &w) {
             auto *d = static_cast<frmABScoreInput *>(w.dialog.get());
             d->gColindex = w.column;
             d->ShortMenu->actions().at(0)->trigger();
         }},
        {"header click",
         [](Window &w) { sortByHeader(w.grid, static_cast<frmABScoreInput *>(w.dialog.get())->ShortMenu, w.column); }},
        {"close", [](Window &w) { w.dialog->reject(); }},
    };
    runDoors(prepare, open, doors);
}

TEST_F(LeavingEntryRows, EntryByRoom)
{
    const auto open = [&](Typed typed) -> std::unique_ptr<Window> {
        auto d = std::make_unique<frmScoreInputByKS>();
        d->show();
        if (!pick(d->cmbgrade, grade) || !pick(d->cmbKS, u("1")))
            return nullptr;
        frmScoreInputByKS *ks = d.get();
        const int math = ks->grid->columnIndex(u("数学"));
        const QString id = ks->grid->text(0, 0);
        type44(ks->grid, math, typed, 6);
        return std::unique_ptr<Window>(new Window{
            std::move(d), ks->grid, math,
            [this, id] { return scoreOf(u("tHSR"), u("上学期"), u("期中考"), id.toLongLong(), u("数学")).toString(); },
            [ks] { return ks->cmbKS->currentText() == u("1") && ks->cmbTesttype->currentText() == u("期中考"); }});
    };
    const std::vector<Door> doors = {
        {"room box", [](Window &w) { pick(static_cast<frmScoreInputByKS *>(w.dialog.get())->cmbKS, u("2")); }},
        {"exam box", [](Window &w) { pick(static_cast<frmScoreInputByKS *>(w.dialog.get())->cmbTesttype, u("期末考")); }},
        {"sort",
         [](Window &w) {
             auto *d = static_cast<frmScoreInputByKS *>(w.dialog.get());
             d->gColindex = w.column;
             d->mnu_Shortcut->actions().at(0)->trigger();
         }},
        {"header click",
         [](Window &w) { sortByHeader(w.grid, static_cast<frmScoreInputByKS *>(w.dialog.get())->mnu_Shortcut, w.column); }},
        {"close", [](Window &w) { w.dialog->reject(); }},
    };
    runDoors([this] { arrangeRooms(); }, open, doors);
}
