/*
 * Tests the copy, paste and Enter-direction commands as a user meets them, from the grid's
 * selection through the clipboard to the table, with the messages shown on the way. A paste test
 * marks cells with select(), runs the command and reads the table through names(), while ui
 * records the messages. The Enter command needs only the grid and a button.
 */
#include "ClipboardCells.h"
#include "TestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/grid/BoundGrid.h"
#include "platform/grid/GridCommands.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Messages.h"

#include "QtApp.h"

#include <QItemSelectionModel>
#include <QPushButton>

namespace {

struct Commands : ::testing::Test {
    TempFolder folder;
    Database db;
    // Must stand before grid: members are built in the order they are declared, and a widget needs
    // the application.
    bool app = (qtApp(), true);
    BoundGrid grid;
    UiRecorder ui;
    void SetUp() override
    {
        db.create(folder.file(QStringLiteral("c.mdb")), DbKey(QStringLiteral("k")));
        TableDef t;
        t.name = QStringLiteral("tRooms");
        t.fields = {FieldDef::of(QStringLiteral("ID"), FieldType::Long), FieldDef::text(QStringLiteral("name"), 20, true)};
        db.createTable(t);
        for (int id = 1; id <= 3; ++id)
            db.exec(QStringLiteral("INSERT INTO tRooms VALUES (?,?)"), {id, QStringLiteral("室%1").arg(id)});
        grid.setRecordset(std::make_shared<Recordset>(db, QStringLiteral("SELECT * FROM tRooms ORDER BY ID")));
        grid.setSelectionMode(BoundGrid::SelectionMode::Extended);
    }
    // Marks cells of the name column alone and replaces the earlier selection, so a paste does not
    // fall on ID.
    void select(int firstRow, int lastRow)
    {
        auto *m = grid.model();
        grid.view()->selectionModel()->select(QItemSelection(m->index(firstRow, 1), m->index(lastRow, 1)),
                                              QItemSelectionModel::ClearAndSelect);
    }
    QStringList names()
    {
        QStringList out;
        for (const QVariantList &r : db.rows(QStringLiteral("SELECT name FROM tRooms ORDER BY ID")))
            out << r[0].toString();
        return out;
    }
};

} // namespace

TEST_F(Commands, WithoutASelectionTheUserIsAskedForOne)
{
    grid.view()->selectionModel()->clear();
    copyGridSelection(grid);
    EXPECT_FALSE(pasteGridSelection(grid, db, {cellsOf(u("x"))}));
    EXPECT_EQ(ui.texts(), (QStringList{u("请您选择区域进行复制!谢谢!"), u("请您选定区域进行粘贴!谢谢!")}));
}

TEST_F(Commands, APasteLandsWholeOrNotAtAll)
{
    select(0, 1);
    copyGridSelection(grid);
    EXPECT_EQ(clipboardText(), u("室1\r\n室2\r\n"));
    select(1, 2);
    // Lines are laid from the top of the selection: 室1 goes to ID 2 and 室2 to ID 3.
    EXPECT_TRUE(pasteGridSelection(grid, db, {cellsOf(clipboardText())}));
    EXPECT_EQ(names(), (QStringList{u("室1"), u("室1"), u("室2")}));

    // Reading what the second row stores fails: the first row's write is
    // undone too, and the cause is shown after the caller's words.
    PasteRules rules;
    rules.stored = [](int, const QString &text) -> QVariant {
        if (text == u("乙"))
            throw DbError(u("磁盘已满"));
        return text;
    };
    select(1, 2);
    EXPECT_FALSE(pasteGridSelection(grid, db, {cellsOf(u("甲\r\n乙\r\n")), rules, u("数据没有粘贴：")}));
    EXPECT_EQ(names(), (QStringList{u("室1"), u("室1"), u("室2")}));
    // A count of one also shows that the copy and the first paste gave no message. The assertion
    // guards the index used below.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.last(), u("数据没有粘贴：磁盘已满"));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
}

TEST_F(Commands, EnterTogglesBetweenRightAndDownAndTheButtonSaysWhich)
{
    QPushButton button;
    grid.enterDirection = BoundGrid::EnterDirection::Right;
    // The label names the direction now in force, 纵向 for Down and 横向 for Right, followed by the
    // caller's words if there are any.
    toggleEnterDirection(grid, &button, u("输入"));
    EXPECT_EQ(grid.enterDirection, BoundGrid::EnterDirection::Down);
    EXPECT_EQ(button.text(), u("纵向输入"));
    toggleEnterDirection(grid, &button);
    EXPECT_EQ(grid.enterDirection, BoundGrid::EnterDirection::Right);
    EXPECT_EQ(button.text(), u("横向"));
}
