// The doors of a bound grid's cells and rows: whatever brings a text into a
// cell's editor, the cell's rule reads it where it is stored; the Delete key
// deletes only through the grid's dialog; a failure thrown while the grid
// handles an event is told, and the grid goes on.
#include "EditorDoors.h"
#include "TestSupport.h"
#include "platform/db/DbError.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Messages.h"

#include "QtApp.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>

#include <utility>

namespace {

struct Doors : ::testing::Test {
    TempFolder folder;
    Database db;
    void SetUp() override
    {
        qtApp();
        db.create(folder.file(QStringLiteral("d.mdb")), DbKey(QStringLiteral("k")));
        TableDef t;
        t.name = QStringLiteral("t");
        t.fields = {FieldDef::of(QStringLiteral("ID"), FieldType::Long),
                    FieldDef::text(QStringLiteral("code"), 20, true)};
        db.createTable(t);
        for (int id = 1; id <= 4; ++id)
            db.exec(QStringLiteral("INSERT INTO t VALUES (?,?)"), {id, QStringLiteral("5%1").arg(id)});
    }
    std::shared_ptr<Recordset> rows()
    {
        return std::make_shared<Recordset>(db, QStringLiteral("SELECT * FROM t ORDER BY ID"));
    }
    QString code(int id) { return db.scalar(QStringLiteral("SELECT code FROM t WHERE ID=?"), {id}).toString(); }
};

// A grid whose keystroke filter keeps digits and whose cell rule takes
// digits only: a text that comes whole is read by the rule, not cleaned.
void digitsOnly(BoundGrid &grid)
{
    grid.onCellTextChanged = [](int, QString &text) { text.remove(QRegularExpression(QStringLiteral("\\D"))); };
    grid.onCellText = [](int, int, QString &text) -> QString {
        text = text.trimmed();
        return QRegularExpression(QStringLiteral("^\\d*$")).match(text).hasMatch()
                   ? QString()
                   : QStringLiteral("不是数字：") + text;
    };
}

enum class Door { Keys, InputMethod, ContextMenu, CtrlV, ShiftInsert, Drop };

// Brings text into the editor of row 0's code, selected whole, by one door.
void bring(BoundGrid &grid, Door door, const QString &text)
{
    const int col = 1;
    grid.setCurrentCell(0, col);
    setClipboardText(text);
    QGuiApplication::clipboard()->setText(text);
    if (door == Door::InputMethod) {
        // On the cell itself: the grid opens the editor for the commit.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(grid.view(), &commit);
        return;
    }
    grid.view()->edit(grid.model()->index(0, col));
    QLineEdit *editor = grid.cellEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    switch (door) {
    case Door::Keys: editordoors::typeKeys(editor, text); break;
    case Door::ContextMenu: ASSERT_TRUE(editordoors::pasteFromEditorMenu(editor)); break;
    case Door::CtrlV: editordoors::pressPasteKey(editor, false); break;
    case Door::ShiftInsert: editordoors::pressPasteKey(editor, true); break;
    case Door::Drop: editordoors::dropText(editor, text); break;
    case Door::InputMethod: break;
    }
}

} // namespace

// Keys go through the keystroke filter one by one ("7a" types 7); a text that
// comes whole skips it and meets the cell's rule where the editor's text is
// stored: refused, the cell keeps what is stored and the refusal is shown.
TEST_F(Doors, EveryDoorOfTheEditorMeetsTheCellsRule)
{
    const struct {
        Door door;
        const char *text;
        const char *stored;         // null: "51" stays and the refusal names what the editor held
        const char *held = nullptr; // when not the text itself
    } cases[] = {
        {Door::Keys, "7a", "7"},
        {Door::Keys, "77", "77"},
        {Door::InputMethod, "7a", nullptr},
        {Door::InputMethod, " 77 ", "77"},
        {Door::ContextMenu, "7a", nullptr},
        {Door::ContextMenu, "77", "77"},
        {Door::CtrlV, "7a", nullptr},
        {Door::ShiftInsert, "7a", nullptr},
        {Door::ShiftInsert, "77", "77"},
        // A drop goes in front of what the editor holds.
        {Door::Drop, "7a", nullptr, "7a51"},
        {Door::Drop, "77", "7751"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.door)) + " " + c.text);
        db.exec(QStringLiteral("UPDATE t SET code='51' WHERE ID=1"));
        UiRecorder ui;
        BoundGrid grid;
        grid.resize(400, 300);
        grid.show();
        grid.setRecordset(rows());
        digitsOnly(grid);
        bring(grid, c.door, QString::fromUtf8(c.text));
        grid.finishEditing();
        grid.commit();
        if (c.stored) {
            EXPECT_EQ(code(1), QString::fromUtf8(c.stored));
            EXPECT_EQ(ui.texts(), QStringList());
        } else {
            EXPECT_EQ(code(1), QStringLiteral("51"));
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("不是数字：")
                                              + QString::fromUtf8(c.held ? c.held : c.text).trimmed()});
        }
        EXPECT_EQ(grid.text(0, 1), code(1));
    }
}

// The Delete key on marked rows deletes nothing by itself; a dialog that
// gives the grid a deletion gets the rows, and what it throws is told with
// its cause, the grid staying usable.
TEST_F(Doors, TheDeleteKeyDeletesOnlyThroughTheDialog)
{
    UiRecorder ui;
    BoundGrid grid;
    grid.resize(400, 300);
    grid.show();
    grid.setRecordset(rows());
    const auto markAndDelete = [&](QList<int> marked) {
        grid.setSelectionMode(BoundGrid::SelectionMode::Extended);
        QItemSelection chosen;
        for (int row : marked)
            chosen.select(grid.model()->index(row, 0), grid.model()->index(row, 1));
        grid.view()->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(grid.view(), &del);
    };
    markAndDelete({0, 2});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 4);

    QList<int> given;
    grid.onDeleteKey = [&](const QList<int> &rows) {
        given = rows;
        throw DbError(QStringLiteral("当前记录已被删除"));
    };
    markAndDelete({1, 3});
    EXPECT_EQ(given, (QList<int>{1, 3}));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("当前记录已被删除")});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 4);

    grid.onDeleteKey = [&](const QList<int> &rows) { grid.deleteRowsAsked(rows); };
    grid.beforeDeleteRows = [](QList<int> &rows) { rows.removeAll(0); };
    markAndDelete({0, 3});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(ID) FROM t")).toString(), QStringLiteral("1,2,3"));
    // Still usable: typing goes on.
    grid.model()->setData(grid.model()->index(1, 1), QStringLiteral("99"), Qt::EditRole);
    grid.commit();
    EXPECT_EQ(code(2), QStringLiteral("99"));
}

// Keys typed on a locked row go nowhere: the cursor stays, and the next
// key is not typed into another row whose text begins with the first.
TEST_F(Doors, KeysOnALockedRowStayThere)
{
    UiRecorder ui;
    BoundGrid grid;
    grid.resize(400, 300);
    grid.show();
    grid.setRecordset(rows());
    grid.model()->rowLocked = [](int row) { return row == 0; };
    grid.setCurrentCell(0, 1);
    for (const char *keys : {"53", "5", "9"}) {
        for (const char *k = keys; *k; ++k) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (*k - '0'), Qt::NoModifier, QString(QChar::fromLatin1(*k)));
            QApplication::sendEvent(grid.view(), &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(grid.view(), &enter);
        EXPECT_EQ(grid.view()->currentIndex().row(), 0) << keys;
    }
    grid.commit();
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(code(id), QStringLiteral("5%1").arg(id));
}

// A cell whose own check cannot read the file (another program holds it)
// keeps its text with the row: told once, also when its editor commits
// again while the message is up, and not asked again by the key that left
// the row. The file free, leaving the row checks the cell and writes it.
TEST_F(Doors, ACellTheFileRefusesWaitsWithItsRow)
{
    UiRecorder ui;
    BoundGrid grid;
    grid.resize(400, 300);
    grid.show();
    grid.setRecordset(rows());
    RecordsetModel *model = grid.model();
    bool held = true;
    QStringList checked;
    model->beforeColUpdate = [&](int, QVariant &value, bool &) {
        if (held)
            throw DbError(QStringLiteral("另一个程序正在使用这个数据库"), 5);
        checked << value.toString();
    };
    QStringList told;
    bool focusLost = false;
    model->onWriteError = [&](const QString &message) {
        told << message;
        // The message takes the focus: the editor that lost it commits again.
        if (!std::exchange(focusLost, true))
            model->setData(model->index(0, 1), QStringLiteral("77"), Qt::EditRole);
    };
    grid.setCurrentCell(0, 1);
    grid.view()->edit(model->index(0, 1));
    QLineEdit *editor = grid.cellEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    typeKeys(editor, QStringLiteral("77"));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(editor, &down);
    EXPECT_EQ(told, QStringList{QStringLiteral("这一行没有保存：另一个程序正在使用这个数据库")});
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("77"));
    EXPECT_EQ(code(1), QStringLiteral("51"));
    EXPECT_TRUE(checked.isEmpty());

    held = false;
    grid.setCurrentCell(0, 0);
    grid.setCurrentCell(2, 0);
    EXPECT_EQ(checked, QStringList{QStringLiteral("77")});
    EXPECT_EQ(code(1), QStringLiteral("77"));
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("第1行先前没有保存，现在已经保存。")});
}
