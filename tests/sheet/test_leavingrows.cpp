// Leaving the typed rows of the main grid by any door: stored without a
// word; or, when the file refuses them, told once with the cause, the door
// staying where it was and the row as typed, so that "try later" holds and
// the later try that stores it says so.
#include "OtherCopy.h"
#include "SheetFixture.h"

#include "shell/CommandRegistry.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

enum class Typed { Row, Editor }; // a cell left within the row, or still in its editor
// Another program holding the file: its write lock (reads go on), or all
// of it (the cells' own checks cannot read it either).
enum class Refusing { Busy, Held, Replaced };

struct LeavingRows : SheetFixture {
    QPointer<frmmain> w;
    int chinese = -1;
    int typedRow = 0;
    QString id;

    void SetUp() override
    {
        SheetFixture::SetUp();
        registerSheetCommands();
    }
    void TearDown() override
    {
        if (w) {
            w->markUnloaded();
            delete w;
        }
        SheetFixture::TearDown();
    }
    // A fresh school and window on 1班 of 期末考, a row's 语文 (the
    // first's unless said) typed as 77.
    void openAndType(Typed typed, int row = 0)
    {
        if (w) {
            w->markUnloaded();
            delete w;
        }
        gDB.close();
        copyTemplate(schoolTemplate(), dbPath);
        gDB.open(dbPath, FixtureKey::key());
        w = new frmmain;
        w->show();
        ASSERT_TRUE(w->choose(w->cmbgrade, u("初一年")));
        ASSERT_TRUE(w->choose(w->cmbTesttype, u("期末考")));
        ASSERT_TRUE(w->choose(w->cmbcls, u("1班")));
        chinese = w->grid->columnIndex(u("语文"));
        typedRow = row;
        id = w->grid->text(row, ScoreCol::Id);
        ASSERT_NE(stored(), u("77"));
        if (typed == Typed::Editor)
            ASSERT_NE(typeKeys(w->grid, row, chinese, u("77")), nullptr);
        else
            ASSERT_EQ(typeInto(*w, row, chinese, u("77")), u("77"));
    }
    QString stored()
    {
        return scalar(u("SELECT 语文 FROM tHSR WHERE ID=? AND XueQi='上学期' AND TestT='期末考'"), {id}).toString();
    }
    // What the grid shows in the typed row's 语文, wherever the row is: an
    // editor still open there shows its own text.
    QString shown() const
    {
        if (const QLineEdit *editor = w->grid->cellEditor())
            return editor->text();
        // Read as the view reads it: what a held file does not give shows empty.
        const RecordsetModel *model = w->grid->model();
        const auto cell = [model](int r, int c) { return model->data(model->index(r, c), Qt::DisplayRole).toString(); };
        for (int r = 0; r < model->storedRowCount(); ++r)
            if (cell(r, ScoreCol::Id) == id)
                return cell(r, chinese);
        // Rows the file no longer gives stand where they stood.
        return typedRow < model->storedRowCount() ? cell(typedRow, chinese) : u("<row not shown>");
    }
    // Another program takes the file's write lock, or the whole file, and
    // holds it.
    QString holdFile(std::unique_ptr<OtherCopy> &other, bool whole = false)
    {
        other = std::make_unique<OtherCopy>(dbPath, FixtureKey::text());
        const QString cause = other->holdWriteLock(gDB);
        if (whole) {
            EXPECT_EQ(other->run(u("COMMIT")), u("ok"));
            EXPECT_EQ(other->run(u("BEGIN EXCLUSIVE")), u("ok"));
        }
        return cause;
    }
    // Another school's file copied over the open one, in place.
    void replaceFile()
    {
        QFile in(templateDatabase()), out(dbPath);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        ASSERT_TRUE(out.open(QIODevice::ReadWrite));
        ASSERT_GT(out.write(in.readAll()), 0);
    }
};

void click(QWidget *on, const QPoint &at)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, on->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(on, &e);
    }
}

// The typed row (the first) is current, as after typing or going back to it.
void backToFirstRow(frmmain &w)
{
    if (w.grid->currentRow() != 0)
        w.grid->setCurrentCell(0, ScoreCol::Stname);
}

struct Door {
    const char *name;
    std::function<void(frmmain &, int column)> leave;
    // Whether the store comes before anything else reads the file: the menu
    // items ask the user's rights of the file first.
    bool storesFirst = true;
    // The question the door asks before it leaves, answered yes.
    const char *asks = nullptr;
    int typedRow = 0; // the row typed, left by the door
};

// A key as the user presses it: into the open editor, else the grid.
void press(frmmain &w, Qt::Key key)
{
    QWidget *to = w.grid->cellEditor();
    if (!to)
        to = w.grid->view();
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

const std::vector<Door> &doors()
{
    static const std::vector<Door> all = {
        {"keys",
         [](frmmain &w, int) {
             backToFirstRow(w);
             QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
             QApplication::sendEvent(w.grid->view(), &down);
         }},
        {"Down key",
         [](frmmain &w, int) {
             backToFirstRow(w);
             press(w, Qt::Key_Down);
         }},
        {"Up key",
         [](frmmain &w, int column) {
             if (w.grid->currentRow() != 1)
                 w.grid->setCurrentCell(1, column);
             press(w, Qt::Key_Up);
         },
         true, nullptr, 1},
        {"Enter key",
         [](frmmain &w, int) {
             backToFirstRow(w);
             press(w, Qt::Key_Return);
         }},
        {"Tab key, then Down",
         [](frmmain &w, int) {
             backToFirstRow(w);
             press(w, Qt::Key_Tab);
             press(w, Qt::Key_Down);
         }},
        {"mouse",
         [](frmmain &w, int column) {
             backToFirstRow(w);
             QTableView *v = w.grid->view();
             click(v->viewport(), v->visualRect(w.grid->model()->index(2, column)).center());
         }},
        {"class box", [](frmmain &w, int) { w.choose(w.cmbcls, u("2班")); }},
        {"exam box", [](frmmain &w, int) { w.choose(w.cmbTesttype, u("期中考")); }},
        {"grade box",
         [](frmmain &w, int) {
             ASSERT_GT(w.cmbgrade->count(), 1);
             w.choose(w.cmbgrade, w.cmbgrade->itemText(w.cmbgrade->currentIndex() == 0 ? 1 : 0));
         }},
        {"sort",
         [](frmmain &w, int column) {
             w.gColindex = qint16(column);
             w.runMenuItem(u("mnu_MShengxu"));
         },
         false},
        {"header click",
         [](frmmain &w, int column) {
             QHeaderView *header = w.grid->view()->horizontalHeader();
             click(header->viewport(), QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                              header->height() / 2));
             ASSERT_TRUE(w.Pop_menuex->isVisible());
             w.Pop_menuex->hide();
             w.menuAction(u("mnu_Shengxu"))->trigger();
         },
         false},
        {"查找",
         [](frmmain &w, int) {
             // The dialog, when it opens, is closed at once; the timer goes
             // with this step.
             QTimer closer;
             closer.setSingleShot(true);
             QObject::connect(&closer, &QTimer::timeout, [] {
                 if (QWidget *dialog = QApplication::activeModalWidget())
                     dialog->close();
             });
             closer.start(0);
             w.runMenuItem(u("mnu_FindandReplace"));
         },
         false},
        {"close box", [](frmmain &w, int) { w.close(); }},
        {"退出系统", [](frmmain &w, int) { w.runMenuItem(u("mnu_logoff")); }, true, "您确定要退出系统吗？"},
    };
    return all;
}

} // namespace

// Nothing refuses: every door stores what was typed, the editor's text too.
TEST_F(LeavingRows, EveryDoorStoresTheTypedRow)
{
    for (const Typed typed : {Typed::Row, Typed::Editor})
        for (const Door &door : doors()) {
            SCOPED_TRACE(std::string(door.name) + (typed == Typed::Editor ? " with the editor open" : ""));
            UiRecorder ui(UiRecorder::Strict);
            openAndType(typed, door.typedRow);
            if (door.asks)
                ui.answers.push_back(MsgResult::Yes);
            door.leave(*w, chinese);
            if (!gDB.isOpen())
                gDB.open(dbPath, FixtureKey::key());
            EXPECT_EQ(stored(), u("77"));
            EXPECT_EQ(ui.texts(), door.asks ? QStringList{u(door.asks)} : QStringList());
        }
}

// The file refuses the row: each door tells it once and stays on the rows
// as typed (the close box keeps the window). Another program's lock let go,
// the same door stores the row and says so. A file held whole refuses the
// typed cell's own checks too: its text waits with the row all the same.
TEST_F(LeavingRows, ARefusalIsToldOnceAndTheDoorWaits)
{
    for (const Refusing refusing : {Refusing::Busy, Refusing::Held, Refusing::Replaced})
        for (const Typed typed : {Typed::Row, Typed::Editor})
            for (const Door &door : doors()) {
                SCOPED_TRACE(std::string(door.name)
                             + (refusing == Refusing::Busy   ? " busy"
                                : refusing == Refusing::Held ? " held whole"
                                                             : " replaced")
                             + (typed == Typed::Editor ? " with the editor open" : ""));
                UiRecorder ui(UiRecorder::Strict);
                openAndType(typed, door.typedRow);
                const QString before = stored();
                std::unique_ptr<OtherCopy> other;
                QString cause = Database::movedFileText();
                if (refusing == Refusing::Replaced) {
                    replaceFile();
                } else {
                    cause = holdFile(other, refusing == Refusing::Held);
                }
                QStringList told;
                if (door.asks) {
                    ui.answers.push_back(MsgResult::Yes);
                    told << u(door.asks);
                }
                door.leave(*w, chinese);
                const bool toldAsTheRows = refusing == Refusing::Busy || door.storesFirst;
                told << (toldAsTheRows ? u("这一行没有保存：") + cause : cause);
                EXPECT_EQ(ui.texts(), told);
                ASSERT_TRUE(w);
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(w->cmbcls->currentText(), u("1班"));
                EXPECT_EQ(w->cmbTesttype->currentText(), u("期末考"));
                EXPECT_EQ(w->boundExam().cls, u("1班"));
                if (refusing == Refusing::Replaced) {
                    // A cell's own rule reads the file (its full mark): in
                    // a file gone the editor's text is refused with the row.
                    const bool cellRefused = typed == Typed::Editor && door.storesFirst;
                    if (cellRefused)
                        EXPECT_NE(shown(), u("77"));
                    else
                        EXPECT_EQ(shown(), u("77"));
                    continue;
                }
                EXPECT_EQ(shown(), u("77"));
                other->run(u("COMMIT"));
                EXPECT_EQ(stored(), before);

                other.reset();
                ui.messages.clear();
                told.clear();
                if (door.asks) {
                    ui.answers.push_back(MsgResult::Yes);
                    told << u(door.asks);
                }
                door.leave(*w, chinese);
                // Only a row told as not saved is told as saved.
                if (toldAsTheRows)
                    told << u("第%1行先前没有保存，现在已经保存。").arg(door.typedRow + 1);
                EXPECT_EQ(ui.texts(), told);
                if (!gDB.isOpen())
                    gDB.open(dbPath, FixtureKey::key());
                EXPECT_EQ(stored(), u("77"));
                gDB.setBusyTimeout(Database::kDefaultBusyTimeoutMs);
            }
}

namespace {

// Closes the modal dialog a step opens, should it open one, once the step
// waits for it.
struct ModalCloser {
    QTimer timer;
    ModalCloser()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        timer.start();
    }
};

struct FileDoor {
    const char *name;
    const char *item;
    const char *file; // the file chosen in its file dialog, in the school's folder
};

// The commands that let go of the rows or put another file under them.
const FileDoor kFileDoors[] = {
    {"新建", "mnu_new", "new.mdb"},
    {"打开", "mnu_open", "other.mdb"},
    {"另存", "mnu_Save", "copy.mdb"},
    {"导出mdb", "mnu_outPortAccess", "export.mdb"},
    {"删除考试", "mnu_DelScoreTest", nullptr},
    {"删除班级", "mnu_DelCls", nullptr},
    {"备份与恢复", "mnu_Backup", nullptr},
};

} // namespace

// While another program holds the file, each command of the file tells the
// refusal once and stays where it is: no file chosen or written, no dialog,
// the same file and exam open and the row as typed. The lock let go, the
// row is stored.
TEST_F(LeavingRows, TheFileCommandsStoreTheRowFirstOrStay)
{
    for (const Typed typed : {Typed::Row, Typed::Editor})
        for (const FileDoor &door : kFileDoors) {
            SCOPED_TRACE(std::string(door.name) + (typed == Typed::Editor ? " with the editor open" : ""));
            UiRecorder ui;
            openAndType(typed);
            const QString before = stored();
            if (door.file)
                copyTemplate(schoolTemplate(), folder.file(u("other.mdb")));
            std::unique_ptr<OtherCopy> other;
            const QString cause = holdFile(other);
            if (door.file)
                ui.files = {folder.file(u(door.file))};
            {
                const ModalCloser closer;
                w->runMenuItem(u(door.item));
            }
            EXPECT_EQ(ui.texts(), QStringList{u("这一行没有保存：") + cause});
            EXPECT_TRUE(ui.fileRequests.empty());
            for (const char *made : {"new.mdb", "copy.mdb", "export.mdb"})
                EXPECT_FALSE(QFile::exists(folder.file(u(made)))) << made;
            ASSERT_TRUE(w);
            EXPECT_TRUE(gDB.isOpen());
            EXPECT_EQ(gDB.path(), dbPath);
            EXPECT_EQ(w->boundExam().cls, u("1班"));
            EXPECT_EQ(w->boundExam().testt, u("期末考"));
            EXPECT_EQ(shown(), u("77"));
            EXPECT_EQ(stored(), before);

            other->run(u("COMMIT"));
            other.reset();
            gDB.setBusyTimeout(Database::kDefaultBusyTimeoutMs);
            EXPECT_TRUE(w->grid->storeRows());
            EXPECT_EQ(stored(), u("77"));
        }
}
