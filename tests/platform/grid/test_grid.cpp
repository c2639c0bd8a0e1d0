#include "TestSupport.h"
#include "platform/db/DbError.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/Messages.h"

#include "QtApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <utility>

namespace {


struct GridFixture : ::testing::Test {
    TempFolder folder;
    Database db;
    void SetUp() override
    {
        qtApp();
        db.create(folder.file(QStringLiteral("g.mdb")), DbKey(QStringLiteral("k")));
        TableDef t;
        t.name = QStringLiteral("tHSR");
        t.fields = {FieldDef::of(QStringLiteral("ID"), FieldType::Long),
                    FieldDef::text(QStringLiteral("Year"), 100, false, QStringLiteral("空白记录")),
                    FieldDef::of(QStringLiteral("num"), FieldType::Long),
                    FieldDef::text(QStringLiteral("stname"), 50, true),
                    FieldDef::of(QStringLiteral("LiKe"), FieldType::Boolean, true),
                    FieldDef::of(QStringLiteral("总分"), FieldType::Single, 0),
                    FieldDef::text(QStringLiteral("语文"), 10, true)};
        db.createTable(t);
        for (int i = 1; i <= 3; ++i)
            db.exec(QStringLiteral("INSERT INTO tHSR(ID, Year, num, stname, 语文, 总分) VALUES (?,?,?,?,?,?)"),
                    {i, QStringLiteral("2024~2025学年"), i, QStringLiteral("学生%1").arg(i), QStringLiteral("8%1").arg(i), 523.5});
    }
    std::shared_ptr<Recordset> rows() { return std::make_shared<Recordset>(db, QStringLiteral("select * from tHSR order by num")); }
    QString stored(int id, const QString &field)
    {
        return db.scalar(QStringLiteral("SELECT [%1] FROM tHSR WHERE ID=?").arg(field), {id}).toString();
    }
};

} // namespace

TEST_F(GridFixture, EditsReachTheDatabaseWhenTheRowIsLeft)
{
    BoundGrid grid;
    grid.setRecordset(rows());
    const int yw = grid.columnIndex(QStringLiteral("语文")); // found whatever its case
    ASSERT_EQ(grid.columnIndex(QStringLiteral("STNAME")), 3);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.text(0, grid.columnIndex(QStringLiteral("总分"))), QStringLiteral("523.5"));

    grid.setCurrentCell(0, yw);
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(0, yw), QStringLiteral("95"), Qt::EditRole));
    EXPECT_EQ(grid.text(0, yw), QStringLiteral("95"));
    EXPECT_EQ(stored(1, QStringLiteral("语文")), QStringLiteral("81")); // not yet written
    grid.setCurrentCell(1, yw);                                          // the cursor leaves the row
    EXPECT_EQ(stored(1, QStringLiteral("语文")), QStringLiteral("95"));

    // Nothing typed is lost when the rows are replaced.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(1, yw), QStringLiteral("70"), Qt::EditRole));
    grid.setRecordset(rows(), true);
    EXPECT_EQ(stored(2, QStringLiteral("语文")), QStringLiteral("70"));
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(2, yw), QStringLiteral("60"), Qt::EditRole));
    grid.close();
    EXPECT_EQ(stored(3, QStringLiteral("语文")), QStringLiteral("60"));
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST_F(GridFixture, ARefusedWriteIsReportedAndTheRowReverts)
{
    UiRecorder ui;
    RecordsetModel model;
    model.setRecordset(rows());
    const int yw = model.columnIndex(QStringLiteral("语文"));
    const int name = model.columnIndex(QStringLiteral("stname"));
    model.setData(model.index(0, name), QStringLiteral("新名字"), Qt::EditRole);
    model.setData(model.index(0, yw), QStringLiteral("12345678901"), Qt::EditRole);
    EXPECT_FALSE(model.commitRow());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui.last().contains(QStringLiteral("语文"))) << ui.last().toStdString();
    // The row shows what is stored, and nothing of it was written.
    EXPECT_EQ(model.text(0, yw), QStringLiteral("81"));
    EXPECT_EQ(stored(1, QStringLiteral("stname")), QStringLiteral("学生1"));
    EXPECT_FALSE(model.hasPendingRow());
}

TEST_F(GridFixture, HooksSeeAndRewriteTheValues)
{
    RecordsetModel model;
    model.setRecordset(rows());
    const int yw = model.columnIndex(QStringLiteral("语文"));
    QStringList seen;
    model.beforeColUpdate = [&](int col, QVariant &v, bool &) {
        if (col == yw)
            v = QString::number(std::abs(v.toString().toDouble())); // a score is stored as its absolute value
    };
    model.afterColUpdate = [&](int col) { seen << QStringLiteral("after %1").arg(col); };
    bool refuse = true;
    model.beforeUpdate = [&](int, bool &cancel) { cancel = refuse; };
    model.setData(model.index(0, yw), QStringLiteral("-85"), Qt::EditRole);
    EXPECT_EQ(model.text(0, yw), QStringLiteral("85"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("after %1").arg(yw)});
    EXPECT_FALSE(model.commitRow()); // cancelled before the write: the row stays pending
    EXPECT_TRUE(model.hasPendingRow());
    refuse = false;
    EXPECT_TRUE(model.commitRow());
    EXPECT_EQ(stored(1, QStringLiteral("语文")), QStringLiteral("85"));
}

// The owner's writer goes in one unit with the row: what it writes before
// the row (a record that gives the row its key), the row itself and what it
// writes after; a failure after the row's own write takes all of it back,
// an edited row and a new one alike, and the grid shows what is stored.
TEST_F(GridFixture, ARowWrittenWithItsOwnersWritesIsOneUnit)
{
    db.exec(QStringLiteral("CREATE TABLE side(n INTEGER)"));
    for (const bool fails : {true, false}) {
        for (const bool added : {false, true}) {
            SCOPED_TRACE(std::string(fails ? "fails" : "succeeds") + (added ? ", new row" : ", stored row"));
            UiRecorder ui;
            RecordsetModel model;
            model.allowAddNew = true;
            model.setRecordset(rows());
            const int rowsBefore = model.storedRowCount();
            const int name = model.columnIndex(QStringLiteral("stname"));
            const int id = model.columnIndex(QStringLiteral("ID"));
            const int row = added ? rowsBefore : 0;
            model.writeWithRow = [&](int r, const std::function<void()> &writeRow) {
                db.exec(QStringLiteral("INSERT INTO side VALUES (1)"));
                model.setValue(r, id, 9); // the key the record gave, written with the row
                writeRow();
                if (fails)
                    throw DbError(QStringLiteral("拒绝"));
                db.exec(QStringLiteral("INSERT INTO side VALUES (2)"));
            };
            const int sideBefore = db.scalar(QStringLiteral("SELECT count(*) FROM side")).toInt();
            model.setData(model.index(row, name), QStringLiteral("新名字"), Qt::EditRole);
            EXPECT_EQ(model.commitRow(), !fails);
            const int side = db.scalar(QStringLiteral("SELECT count(*) FROM side")).toInt() - sideBefore;
            const int named = db.scalar(QStringLiteral("SELECT count(*) FROM tHSR WHERE stname='新名字' AND ID=9")).toInt();
            if (fails) {
                EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("这一行没有保存：拒绝")});
                EXPECT_EQ(side, 0);
                EXPECT_EQ(named, 0);
                EXPECT_EQ(model.storedRowCount(), rowsBefore);
                EXPECT_EQ(model.text(0, name), QStringLiteral("学生1"));
            } else {
                EXPECT_EQ(ui.texts(), QStringList());
                EXPECT_EQ(side, 2);
                EXPECT_EQ(named, 1);
                db.exec(QStringLiteral("UPDATE tHSR SET stname='学生1', ID=1 WHERE stname='新名字' AND num=1"));
                db.exec(QStringLiteral("DELETE FROM tHSR WHERE stname='新名字'"));
            }
        }
    }
}

TEST_F(GridFixture, NewRowLineValueListsAndDeletion)
{
    RecordsetModel model;
    model.allowAddNew = true;
    model.setRecordset(rows());
    const int like = model.columnIndex(QStringLiteral("LiKe"));
    model.column(like).valueItems = {{1, QStringLiteral("理科")}, {0, QStringLiteral("文科")}};
    model.columnsChanged();
    EXPECT_EQ(model.rowCount(), 4); // three rows and the new-row line
    EXPECT_EQ(model.text(0, like), QStringLiteral("理科"));

    const int name = model.columnIndex(QStringLiteral("stname"));
    model.setData(model.index(3, name), QStringLiteral("新生"), Qt::EditRole);
    model.setData(model.index(3, like), QStringLiteral("文科"), Qt::EditRole);
    EXPECT_EQ(model.rowCount(), 5); // a fresh line below the new row
    EXPECT_TRUE(model.commitRow());
    EXPECT_EQ(model.storedRowCount(), 4);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Year || ':' || LiKe FROM tHSR WHERE stname='新生'")).toString(),
              QStringLiteral("空白记录:0"));

    EXPECT_TRUE(model.deleteRows({0, 2}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(stname) FROM tHSR")).toString(),
              QStringLiteral("学生2,新生"));
    EXPECT_EQ(model.text(0, name), QStringLiteral("学生2"));
}

TEST_F(GridFixture, EnterMovesDownOrRightAndTypingIsFiltered)
{
    BoundGrid grid;
    grid.setRecordset(rows());
    grid.column(0).visible = false;
    grid.column(1).visible = false;
    grid.applyColumns();
    const int num = grid.columnIndex(QStringLiteral("num"));
    grid.setCurrentCell(0, num);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(grid.view(), &enter);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentColumn(), num);
    grid.enterDirection = BoundGrid::EnterDirection::Right;
    grid.setCurrentCell(0, grid.columnCount() - 1);
    QApplication::sendEvent(grid.view(), &enter);
    EXPECT_EQ(grid.currentRow(), 1); // past the last column: the first shown column of the next row
    EXPECT_EQ(grid.currentColumn(), num);

    grid.onCellTextChanged = [](int, QString &t) { t = t.left(2); };
    grid.setCurrentCell(0, num);
    grid.view()->edit(grid.model()->index(0, num));
    auto *editor = grid.view()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    for (QChar c : QStringLiteral("1234")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
    EXPECT_EQ(editor->text(), QStringLiteral("12"));
}

TEST_F(GridFixture, TheHooksKnowTheRowAndADragSelectsABlock)
{
    BoundGrid grid;
    grid.setRecordset(rows());
    RecordsetModel *model = grid.model();
    QList<int> seen;
    model->beforeColUpdate = [&](int, QVariant &, bool &) { seen << model->editRow(); };
    model->afterColUpdate = [&](int) { seen << model->editRow(); };
    model->setData(model->index(2, 3), QStringLiteral("某某"), Qt::EditRole);
    EXPECT_EQ(seen, (QList<int>{2, 2}));
    EXPECT_EQ(model->editRow(), -1);

    // A press and a drag across cells in a simple grid select the block.
    grid.resize(600, 300);
    grid.show();
    QTableView *view = grid.view();
    const QPoint from = view->visualRect(model->index(0, 1)).center();
    const QPoint to = view->visualRect(model->index(1, 2)).center();
    QMouseEvent press(QEvent::MouseButtonPress, from, view->viewport()->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    EXPECT_EQ(grid.selectionMode(), BoundGrid::SelectionMode::Extended);
    EXPECT_EQ(grid.selectedBlock(), QRect(QPoint(1, 0), QPoint(2, 1)));

    // The split box freezes the shown columns left of where it is let go.
    grid.setSplitBoxVisible(true);
    ASSERT_NE(grid.splitBox(), nullptr);
    const int x = view->columnWidth(0) + view->columnWidth(1) + 2;
    EXPECT_EQ(grid.shownColumnsLeftOf(x), 2);
    EXPECT_EQ(grid.shownColumnsLeftOf(view->columnWidth(0) / 3), 0);
    grid.setFrozenColumns(2);
    // The main view scrolls the other columns; the frozen ones stand apart.
    EXPECT_TRUE(view->isColumnHidden(0));
    EXPECT_TRUE(view->isColumnHidden(1));
    EXPECT_FALSE(view->isColumnHidden(2));
    EXPECT_GT(grid.cellsLeft(), 0);
    grid.setFrozenColumns(0);
    EXPECT_FALSE(view->isColumnHidden(0));

    // Headers that are buttons select nothing when pressed.
    grid.setSelectionMode(BoundGrid::SelectionMode::Extended);
    grid.setColumnSelectionByHeader(false);
    view->clearSelection();
    Q_EMIT view->horizontalHeader()->sectionPressed(2);
    EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());
    grid.setColumnSelectionByHeader(true);
    Q_EMIT view->horizontalHeader()->sectionPressed(2);
    EXPECT_TRUE(view->selectionModel()->isColumnSelected(2, {}));
}

// Keys extend the block as Shift with a click does: Shift with an arrow,
// Home or End from where the block began; Ctrl goes to the last row or
// column that way.
TEST_F(GridFixture, ShiftWithMoveKeysExtendsTheBlock)
{
    BoundGrid grid;
    grid.setRecordset(rows());
    grid.column(0).visible = false;
    grid.applyColumns();
    grid.resize(700, 300);
    grid.show();
    QTableView *view = grid.view();
    const int num = grid.columnIndex(QStringLiteral("num")), yw = grid.columnIndex(QStringLiteral("语文"));
    const int year = grid.columnIndex(QStringLiteral("Year"));
    const auto press = [view](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(view, &e);
    };
    const auto block = [&](int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); };
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        QRect selected;
        const char *what;
    };
    const Step steps[] = {
        {Qt::Key_Down, Qt::ShiftModifier, block(num, 0, num, 1), "Shift+Down"},
        {Qt::Key_Down, Qt::ShiftModifier, block(num, 0, num, 2), "Shift+Down again"},
        {Qt::Key_Up, Qt::ShiftModifier, block(num, 0, num, 1), "Shift+Up takes back a row"},
        {Qt::Key_Right, Qt::ShiftModifier, block(num, 0, num + 1, 1), "Shift+Right"},
        {Qt::Key_Down, Qt::NoModifier, block(num + 1, 2, num + 1, 2), "a plain move leaves one cell"},
        {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, block(num + 1, 0, num + 1, 2), "Ctrl+Shift+Up"},
        {Qt::Key_End, Qt::ShiftModifier, block(num + 1, 0, yw, 2), "Shift+End"},
        {Qt::Key_Home, Qt::ShiftModifier, block(year, 0, num + 1, 2), "Shift+Home: the first shown column"},
        {Qt::Key_Right, Qt::ControlModifier, block(yw, 0, yw, 0), "Ctrl+Right"},
        {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, block(yw, 0, yw, 2), "Ctrl+Shift+Down"},
    };
    grid.setCurrentCell(0, num);
    EXPECT_EQ(grid.selectionMode(), BoundGrid::SelectionMode::Simple);
    for (const Step &s : steps) {
        press(s.key, s.modifiers);
        EXPECT_EQ(grid.selectedBlock(), s.selected) << s.what;
        EXPECT_EQ(view->selectionModel()->selectedIndexes().size(), s.selected.width() * s.selected.height()) << s.what;
    }
    EXPECT_EQ(grid.selectionMode(), BoundGrid::SelectionMode::Extended);
}

// A click selects, as in a spreadsheet, even on a cell of the selected
// block: no editor opens, so the keys that follow move the block and copy
// it. Editing starts on a keystroke, F2 or a double click.
TEST_F(GridFixture, AClickSelectsAndOnlyAKeyOrADoubleClickEdits)
{
    BoundGrid grid;
    grid.setRecordset(rows());
    grid.resize(700, 300);
    grid.show();
    QTableView *view = grid.view();
    const int num = grid.columnIndex(QStringLiteral("num")), yw = grid.columnIndex(QStringLiteral("语文"));
    const auto key = [view](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, modifiers);
        QApplication::sendEvent(view, &e);
    };
    const auto mouse = [view](QEvent::Type type, int row, int col) {
        const QPoint at = view->visualRect(view->model()->index(row, col)).center();
        QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
    };
    // Long enough for an edit that waits to tell a click from a double
    // click. What is checked is that no editor opens, and no event says
    // so: a view opens that edit from a timer of the double-click interval
    // after the click, so the clock past it is the event waited for.
    const auto settle = [] {
        QEventLoop loop;
        QTimer::singleShot(2 * QApplication::doubleClickInterval() + 50, &loop, &QEventLoop::quit);
        loop.exec();
    };
    grid.setCurrentCell(0, num);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(grid.selectedBlock(), QRect(QPoint(num, 0), QPoint(num + 1, 1)));
    for (int click = 0; click < 2; ++click) { // inside the block, then on the one cell it left
        mouse(QEvent::MouseButtonPress, 1, num);
        mouse(QEvent::MouseButtonRelease, 1, num);
        settle();
        EXPECT_EQ(grid.cellEditor(), nullptr) << "click " << click;
        EXPECT_EQ(grid.selectedBlock(), QRect(QPoint(num, 1), QPoint(num, 1))) << "click " << click;
    }
    key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid.selectedBlock(), QRect(QPoint(num, 1), QPoint(num, 2)));

    grid.setCurrentCell(0, yw);
    key(Qt::Key_F2);
    ASSERT_NE(grid.cellEditor(), nullptr);
    EXPECT_EQ(grid.cellEditor()->text(), QStringLiteral("81"));
    key(Qt::Key_Escape);
    grid.finishEditing();
    grid.setCurrentCell(1, num);
    mouse(QEvent::MouseButtonPress, 2, yw);
    mouse(QEvent::MouseButtonRelease, 2, yw);
    mouse(QEvent::MouseButtonDblClick, 2, yw);
    ASSERT_NE(grid.cellEditor(), nullptr);
    EXPECT_EQ(grid.currentRow(), 2);
}

// A hidden column shown again takes the width it was given meanwhile, not
// the one it had when it was hidden.
TEST_F(GridFixture, AColumnShownAgainTakesItsNewWidth)
{
    BoundGrid grid;
    grid.setRecordset(rows());
    grid.resize(700, 300);
    grid.show();
    const int name = grid.columnIndex(QStringLiteral("stname"));
    grid.column(name).width = 240;
    grid.column(name).visible = false;
    grid.applyColumns();
    grid.column(name).width = 60;
    grid.column(name).visible = true;
    grid.applyColumns();
    EXPECT_EQ(grid.view()->columnWidth(name), 60);
    EXPECT_EQ(grid.column(name).width, 60);
    // Frozen and freed again, likewise.
    grid.column(1).width = 50;
    grid.setFrozenColumns(2);
    grid.column(1).width = 70;
    grid.setFrozenColumns(0);
    EXPECT_EQ(grid.view()->columnWidth(1), 70);
}

TEST_F(GridFixture, AMessageShownWhileACellIsStoredLeavesTheGridWhole)
{
    BoundGrid grid;
    grid.setRecordset(rows());
    grid.resize(600, 300);
    grid.show();
    const int yw = grid.columnIndex(QStringLiteral("语文"));
    // A hook that waits for the user, as a message box does: while it
    // waits, the view closes the editor the value is stored from. The
    // answer comes once the close is through; the long timer only keeps a
    // grid that never closes it from hanging the test.
    int waits = 0;
    grid.model()->beforeColUpdate = [&grid, &waits](int, QVariant &v, bool &) {
        QEventLoop wait;
        QObject::connect(grid.view()->itemDelegate(), &QAbstractItemDelegate::closeEditor, &wait, &QEventLoop::quit,
                         Qt::QueuedConnection);
        QTimer::singleShot(10000, &wait, [&] { wait.exit(1); });
        waits += wait.exec();
        v = QStringLiteral("0");
    };
    grid.setCurrentCell(0, yw);
    grid.view()->edit(grid.model()->index(0, yw));
    QLineEdit *editor = grid.view()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QKeyEvent digit(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("9"));
    QApplication::sendEvent(editor, &digit);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(waits, 0) << "the editor was not closed while the value was stored";
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(stored(1, QStringLiteral("语文")), QStringLiteral("0"));
}

TEST_F(GridFixture, ACellStillTypedInAFrozenColumnIsWrittenWhenTheRowsGo)
{
    BoundGrid grid;
    grid.setRecordset(rows());
    grid.resize(600, 300);
    grid.show();
    const int name = grid.columnIndex(QStringLiteral("stname"));
    grid.setFrozenColumns(name + 1);
    QTableView *frozen = nullptr;
    for (QTableView *v : grid.findChildren<QTableView *>())
        if (v != grid.view())
            frozen = v;
    ASSERT_NE(frozen, nullptr);
    grid.setCurrentCell(0, name);
    frozen->edit(grid.model()->index(0, name));
    auto *editor = frozen->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("改名"));
    grid.close(); // as the window's close box does, with the editor still open
    EXPECT_EQ(stored(1, QStringLiteral("stname")), QStringLiteral("改名"));
}

TEST_F(GridFixture, EnterOnTheNewRowLineMovesPastTheRowJustTyped)
{
    BoundGrid grid;
    grid.model()->allowAddNew = true;
    grid.setRecordset(rows());
    grid.resize(600, 300);
    grid.show();
    const int name = grid.columnIndex(QStringLiteral("stname"));
    grid.setCurrentCell(grid.model()->rowCount() - 1, name);
    // Two names typed one below the other, each ended with Enter.
    for (const QString &typed : {QStringLiteral("新生甲"), QStringLiteral("新生乙")}) {
        ASSERT_TRUE(grid.model()->isNewRowLine(grid.currentRow())) << typed.toStdString();
        grid.view()->edit(grid.model()->index(grid.currentRow(), name));
        auto *editor = grid.view()->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->setText(typed);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    grid.close();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(stname) FROM tHSR WHERE ID IS NULL")).toString(),
              QStringLiteral("新生甲,新生乙"));
}

TEST_F(GridFixture, ShowingRowsLeavesTheRecordsetOnItsCurrentRow)
{
    auto rs = rows();
    rs->move(1); // the program stands on 学生2
    BoundGrid grid;
    grid.setRecordset(rs);
    EXPECT_EQ(rs->position(), 1); // binding reads every row, and moves none

    const int yw = grid.columnIndex(QStringLiteral("语文"));
    const int name = grid.columnIndex(QStringLiteral("stname"));
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(2, yw), QStringLiteral("99"), Qt::EditRole));
    grid.resize(600, 300);
    grid.show();
    grid.grab(); // the view paints every row
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        grid.model()->data(grid.model()->index(row, name), Qt::DisplayRole);

    EXPECT_EQ(rs->position(), 1);
    EXPECT_EQ(rs->field(QStringLiteral("stname")).toString(), QStringLiteral("学生2"));
    // The pending edit is still shown and still only pending; storing it
    // writes the row it was typed in.
    EXPECT_EQ(grid.text(2, yw), QStringLiteral("99"));
    EXPECT_EQ(stored(3, QStringLiteral("语文")), QStringLiteral("83"));
    EXPECT_TRUE(grid.commit());
    EXPECT_EQ(stored(3, QStringLiteral("语文")), QStringLiteral("99"));
    EXPECT_EQ(stored(2, QStringLiteral("语文")), QStringLiteral("82"));
}

TEST_F(GridFixture, ARowThatCannotBeReadPaintsEmpty)
{
    BoundGrid grid;
    grid.setRecordset(rows());
    grid.resize(600, 300);
    grid.show();
    db.exec(QStringLiteral("DROP TABLE tHSR"));
    const QModelIndex cell = grid.model()->index(2, grid.columnIndex(QStringLiteral("stname")));
    QVariant shown = QStringLiteral("unset");
    EXPECT_NO_THROW(shown = grid.model()->data(cell, Qt::DisplayRole));
    EXPECT_TRUE(shown.isNull());
    grid.grab(); // painting the grid does not end the program
    // The program's own read is told why.
    EXPECT_THROW(grid.model()->value(2, cell.column()), DbError);
}

// The file moved away or replaced under the grid (a sync tool, another
// copy's restore): the row is not stored, the message says why in Chinese
// alone, and what was typed stays on screen to be typed again.
TEST_F(GridFixture, ARowTypedIntoAMovedFileStaysOnScreen)
{
    BoundGrid grid;
    grid.setRecordset(rows());
    RecordsetModel *m = grid.model();
    QStringList said;
    m->onWriteError = [&](const QString &message) { said << message; };
    const int yw = grid.columnIndex(QStringLiteral("语文"));
    grid.setCurrentCell(0, yw);
    ASSERT_TRUE(m->setData(m->index(0, yw), QStringLiteral("95"), Qt::EditRole));
    const QString path = db.path();
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away")));
    ASSERT_TRUE(QFile::copy(path + QStringLiteral(".away"), path));
    EXPECT_FALSE(m->commitRow());
    EXPECT_EQ(said, QStringList{QStringLiteral("这一行没有保存：") + Database::movedFileText()});
    EXPECT_EQ(m->text(0, yw), QStringLiteral("95"));
    EXPECT_EQ(stored(1, QStringLiteral("语文")), QStringLiteral("81"));
}

// Typing on after the file went away: every row refused keeps what was typed
// in it, also once the user has moved on and typed the next one, and the
// row left behind is not refused twice over for one step.
TEST_F(GridFixture, RowsTypedOneAfterAnotherIntoAMovedFileAllStayOnScreen)
{
    BoundGrid grid;
    grid.setRecordset(rows());
    RecordsetModel *m = grid.model();
    QStringList said;
    m->onWriteError = [&](const QString &message) { said << message; };
    const int yw = grid.columnIndex(QStringLiteral("语文"));
    const QString path = db.path();
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away")));
    const QStringList typed{QStringLiteral("95"), QStringLiteral("96"), QStringLiteral("97")};
    for (int row = 0; row < typed.size(); ++row) {
        // Going to the next row and typing in it is one step of the user's:
        // the row left behind is refused at most once on the way.
        const qsizetype before = said.size();
        grid.setCurrentCell(row, yw);
        ASSERT_TRUE(m->setData(m->index(row, yw), typed[row], Qt::EditRole));
        EXPECT_LE(said.size() - before, 1) << "row " << row;
        EXPECT_FALSE(m->commitRow());
    }
    for (int row = 0; row < typed.size(); ++row)
        EXPECT_EQ(m->text(row, yw), typed[row]) << "row " << row;
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".away"), path));
}

// Rows or columns replaced with a cell still in its editor: what it holds
// is stored first, as leaving the cell does, or refused by the cell's rule
// with its message; a reset never drops it unsaid.
TEST_F(GridFixture, EveryResetStoresOrRefusesTheOpenEditorFirst)
{
    const std::pair<const char *, std::function<void(BoundGrid &)>> resets[] = {
        {"setRecordset", [this](BoundGrid &g) { g.setRecordset(rows(), true); }},
        {"refresh", [](BoundGrid &g) { g.refresh(); }},
        {"setColumns",
         [](BoundGrid &g) {
             g.setColumns(QVector<GridColumn>(g.model()->columns()));
             g.commit();
         }},
        {"close", [](BoundGrid &g) { g.close(); }},
    };
    for (const auto &[name, reset] : resets) {
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(std::string(name) + (refused ? " refused" : " stored"));
            UiRecorder ui;
            db.exec(QStringLiteral("UPDATE tHSR SET 语文='48.5' WHERE ID=1"));
            BoundGrid grid;
            grid.setRecordset(rows());
            grid.resize(600, 300);
            grid.show();
            grid.onCellText = [](int, int, QString &text) {
                return text == QStringLiteral("x") ? QStringLiteral("不收") : QString();
            };
            const int yw = grid.columnIndex(QStringLiteral("语文"));
            grid.setCurrentCell(0, yw);
            grid.view()->edit(grid.model()->index(0, yw));
            QLineEdit *editor = grid.cellEditor();
            ASSERT_NE(editor, nullptr);
            editor->setText(refused ? QStringLiteral("x") : QStringLiteral("44"));
            reset(grid);
            EXPECT_EQ(stored(1, QStringLiteral("语文")), refused ? QStringLiteral("48.5") : QStringLiteral("44"));
            EXPECT_EQ(ui.texts(), refused ? QStringList{QStringLiteral("不收")} : QStringList{});
        }
    }
}

// A row the file refuses because another program holds it keeps what was
// typed on screen, and is written when it is left again or before the rows
// are replaced, which is told, since its refusal was; typed on the new-row
// line, it stays that line's until then.
TEST_F(GridFixture, ARowTheFileRefusedKeepsWhatWasTypedUntilItIsStored)
{
    UiRecorder ui(UiRecorder::Strict);
    const auto savedLater = [&](int line) {
        const QStringList told = ui.texts();
        ui.messages.clear();
        return told == QStringList{QStringLiteral("第%1行先前没有保存，现在已经保存。").arg(line)};
    };
    BoundGrid grid;
    grid.model()->allowAddNew = true;
    grid.setRecordset(rows());
    RecordsetModel *m = grid.model();
    QStringList said;
    m->onWriteError = [&](const QString &message) { said << message; };
    const int yw = grid.columnIndex(QStringLiteral("语文"));
    const int name = grid.columnIndex(QStringLiteral("stname"));
    db.setBusyTimeout(50);
    Database other;
    other.open(db.path(), DbKey(QStringLiteral("k")));
    const auto busy = [&](const QString &step) {
        return said.size() == 1 && said.takeFirst().startsWith(QStringLiteral("这一行没有保存：另一个程序正在使用这个数据库"))
               ? QString()
               : step + QStringLiteral(": ") + said.join(QStringLiteral(" | "));
    };

    other.execScript(QStringLiteral("BEGIN IMMEDIATE"));
    grid.setCurrentCell(0, yw);
    ASSERT_TRUE(m->setData(m->index(0, yw), QStringLiteral("95"), Qt::EditRole));
    grid.setCurrentCell(1, yw);
    EXPECT_EQ(busy(QStringLiteral("left")), QString());
    EXPECT_EQ(m->text(0, yw), QStringLiteral("95"));
    EXPECT_EQ(stored(1, QStringLiteral("语文")), QStringLiteral("81"));
    other.execScript(QStringLiteral("COMMIT"));
    grid.setCurrentCell(0, yw);
    EXPECT_TRUE(ui.messages.empty());
    grid.setCurrentCell(1, yw);
    EXPECT_EQ(stored(1, QStringLiteral("语文")), QStringLiteral("95"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(savedLater(1));

    other.execScript(QStringLiteral("BEGIN IMMEDIATE"));
    ASSERT_TRUE(m->setData(m->index(1, yw), QStringLiteral("96"), Qt::EditRole));
    grid.setCurrentCell(2, yw);
    EXPECT_EQ(busy(QStringLiteral("left")), QString());
    EXPECT_EQ(m->text(1, yw), QStringLiteral("96"));
    // Asked again before the rows go, it is tried once and told once.
    EXPECT_FALSE(grid.storeRows());
    EXPECT_EQ(busy(QStringLiteral("stored again")), QString());
    other.execScript(QStringLiteral("COMMIT"));
    grid.setRecordset(rows(), true);
    EXPECT_EQ(stored(2, QStringLiteral("语文")), QStringLiteral("96"));
    EXPECT_TRUE(savedLater(2));

    other.execScript(QStringLiteral("BEGIN IMMEDIATE"));
    const int fresh = m->rowCount() - 1;
    ASSERT_TRUE(m->isNewRowLine(fresh));
    grid.setCurrentCell(fresh, name);
    ASSERT_TRUE(m->setData(m->index(fresh, name), QStringLiteral("新生"), Qt::EditRole));
    grid.setCurrentCell(0, yw);
    EXPECT_EQ(busy(QStringLiteral("new row left")), QString());
    EXPECT_EQ(m->text(fresh, name), QStringLiteral("新生"));
    // Another row is not begun over it: the refusal is said again.
    EXPECT_FALSE(m->setData(m->index(0, yw), QStringLiteral("97"), Qt::EditRole));
    EXPECT_EQ(busy(QStringLiteral("typed elsewhere")), QString());
    other.execScript(QStringLiteral("COMMIT"));
    grid.setCurrentCell(fresh, name);
    grid.setCurrentCell(0, yw);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tHSR WHERE stname='新生'")).toInt(), 1);
    EXPECT_TRUE(said.isEmpty()) << said.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(savedLater(fresh + 1));
}

// Rebinding, refreshing or closing the rows while the file refuses what was
// typed: told once, the call answers false and the rows stay as typed, the
// editor's text among them; the lock let go, the same call stores them.
TEST_F(GridFixture, RowsTheFileRefusesAreNotReplacedUnwritten)
{
    const struct Reset {
        const char *name;
        std::function<bool(BoundGrid &)> run;
        bool rowsAfter; // the rows are shown once it went through
    } resets[] = {
        {"rebind", [this](BoundGrid &g) { return g.setRecordset(rows(), true); }, true},
        {"refresh", [](BoundGrid &g) { return g.refresh(); }, true},
        {"close", [](BoundGrid &g) { return g.close(); }, false},
        {"leave", [](BoundGrid &g) { return g.leave(); }, false},
    };
    db.setBusyTimeout(50);
    Database other;
    other.open(db.path(), DbKey(QStringLiteral("k")));
    for (const Reset &reset : resets)
        for (const bool inEditor : {false, true}) {
            SCOPED_TRACE(std::string(reset.name) + (inEditor ? " with the editor open" : ""));
            UiRecorder ui;
            BoundGrid grid;
            grid.resize(600, 300);
            grid.show();
            grid.setRecordset(rows());
            RecordsetModel *m = grid.model();
            const int yw = grid.columnIndex(QStringLiteral("语文"));
            const QString before = stored(1, QStringLiteral("语文"));
            const QString typed = before == QStringLiteral("66") ? QStringLiteral("67") : QStringLiteral("66");
            grid.setCurrentCell(0, yw);
            if (inEditor) {
                grid.view()->edit(m->index(0, yw));
                ASSERT_NE(grid.cellEditor(), nullptr);
                grid.cellEditor()->setText(typed);
            } else {
                ASSERT_TRUE(m->setData(m->index(0, yw), typed, Qt::EditRole));
            }
            other.execScript(QStringLiteral("BEGIN IMMEDIATE"));
            EXPECT_FALSE(reset.run(grid));
            ASSERT_EQ(ui.messages.size(), 1u) << ui.texts().join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(ui.last().startsWith(QStringLiteral("这一行没有保存：另一个程序正在使用这个数据库")));
            ASSERT_TRUE(m->recordset());
            EXPECT_EQ(grid.text(0, yw), typed);
            EXPECT_EQ(stored(1, QStringLiteral("语文")), before);
            other.execScript(QStringLiteral("COMMIT"));
            EXPECT_TRUE(reset.run(grid));
            EXPECT_EQ(stored(1, QStringLiteral("语文")), typed);
            EXPECT_EQ(bool(m->recordset()), reset.rowsAfter);
        }
}

// A store before the rows go takes the open editor's text first, and tries
// each row once: a file that refuses the editor's cell (its rule reads the
// file) or the row is told once, and the rows are not asked again.
TEST_F(GridFixture, AStoreBeforeTheRowsGoIsOneTryToldOnce)
{
    UiRecorder ui(UiRecorder::Strict);
    BoundGrid grid;
    grid.resize(600, 300);
    grid.show();
    grid.setRecordset(rows());
    RecordsetModel *m = grid.model();
    const int yw = grid.columnIndex(QStringLiteral("语文"));
    const int name = grid.columnIndex(QStringLiteral("stname"));
    bool ruleFails = false;
    m->beforeColUpdate = [&](int, QVariant &, bool &) {
        if (ruleFails)
            throw DbError(Database::movedFileText(), 1032); // the engine's "moved under the connection"
    };
    const auto openEditor = [&](int row, int column, const QString &text) {
        grid.setCurrentCell(row, column);
        grid.view()->edit(m->index(row, column));
        ASSERT_NE(grid.cellEditor(), nullptr);
        grid.cellEditor()->setText(text);
    };

    // Nothing refuses: commit and storeRows write what the editor holds.
    openEditor(0, yw, QStringLiteral("91"));
    EXPECT_TRUE(grid.commit());
    EXPECT_EQ(stored(1, QStringLiteral("语文")), QStringLiteral("91"));
    openEditor(1, yw, QStringLiteral("92"));
    EXPECT_TRUE(grid.storeRows());
    EXPECT_EQ(stored(2, QStringLiteral("语文")), QStringLiteral("92"));
    EXPECT_TRUE(ui.messages.empty());

    // The rule cannot read the file, gone under the connection: the cell is
    // refused with the row, once, and the name typed before it stays on
    // screen, unwritten and not asked again.
    ASSERT_TRUE(m->setData(m->index(2, name), QStringLiteral("新名"), Qt::EditRole));
    ruleFails = true;
    openEditor(2, yw, QStringLiteral("93"));
    EXPECT_FALSE(grid.storeRows());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("这一行没有保存：") + Database::movedFileText()});
    EXPECT_EQ(stored(3, QStringLiteral("stname")), QStringLiteral("学生3"));
    EXPECT_EQ(stored(3, QStringLiteral("语文")), QStringLiteral("83"));
    EXPECT_EQ(grid.cellEditor(), nullptr);
    EXPECT_EQ(grid.text(2, yw), QStringLiteral("83"));
    EXPECT_EQ(grid.text(2, name), QStringLiteral("新名"));

    // The file busy: the rows are tried once, the refusal told once.
    ruleFails = false;
    ui.messages.clear();
    db.setBusyTimeout(50);
    Database other;
    other.open(db.path(), DbKey(QStringLiteral("k")));
    other.execScript(QStringLiteral("BEGIN IMMEDIATE"));
    openEditor(0, yw, QStringLiteral("94"));
    EXPECT_FALSE(grid.storeRows());
    ASSERT_EQ(ui.messages.size(), 1u) << ui.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(ui.last().startsWith(QStringLiteral("这一行没有保存：另一个程序正在使用这个数据库")))
        << ui.last().toStdString();
    other.execScript(QStringLiteral("COMMIT"));

    // Let go of at the end: nothing of it is written or told.
    ui.messages.clear();
    m->dropUnwritten();
    grid.close();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(stored(1, QStringLiteral("语文")), QStringLiteral("91"));
    EXPECT_EQ(stored(3, QStringLiteral("stname")), QStringLiteral("学生3"));
}

// A row deleted by another statement while it was typed is answered as
// deleted before the owner's store hook judges what now reads empty; the
// row shows what is stored (nothing) and nothing is written. Without the
// question the write itself finds out, after the hook.
TEST_F(GridFixture, ARowDeletedElsewhereIsAnsweredBeforeTheStoreHook)
{
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        db.exec(QStringLiteral("DELETE FROM tHSR"));
        db.exec(QStringLiteral("INSERT INTO tHSR(ID, Year, num, stname) VALUES (1, '2024~2025学年', 1, '学生1')"));
        BoundGrid grid;
        grid.setRecordset(rows());
        RecordsetModel *m = grid.model();
        if (asked)
            m->rowStillStored = [this](const QString &table, qint64 rowid) {
                return db.scalar(QStringLiteral("SELECT count(*) FROM [%1] WHERE rowid=?").arg(table), {rowid}).toInt()
                       > 0;
            };
        QStringList hooked, said;
        m->beforeUpdate = [&](int row, bool &) { hooked << m->text(row, grid.columnIndex(QStringLiteral("stname"))); };
        m->onWriteError = [&](const QString &message) { said << message; };
        const int yw = grid.columnIndex(QStringLiteral("语文"));
        grid.setCurrentCell(0, yw);
        ASSERT_TRUE(m->setData(m->index(0, yw), QStringLiteral("95"), Qt::EditRole));
        EXPECT_FALSE(m->isRowGone(0));
        db.exec(QStringLiteral("DELETE FROM tHSR WHERE ID=1"));
        EXPECT_EQ(m->isRowGone(0), asked);
        EXPECT_FALSE(m->commitRow());
        if (asked) {
            EXPECT_TRUE(hooked.isEmpty());
            EXPECT_EQ(said, QStringList{QStringLiteral("当前记录已被删除，修改没有保存")});
        } else {
            EXPECT_EQ(hooked, QStringList{QString()}); // the hook saw an empty row
            EXPECT_EQ(said, QStringList{QStringLiteral("这一行没有保存：当前记录已被删除，修改没有保存")});
        }
        EXPECT_FALSE(m->hasPendingRow());
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tHSR")).toInt(), 0);
    }
}
