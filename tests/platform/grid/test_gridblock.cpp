/*
 * Tests how a block of cells travels from a grid to the clipboard and back into the database, and
 * how a column list shows, hides and orders a grid's columns. The paste tests split tab-separated
 * text with cellsOf, hand it to pasteGridBlock and then query the table to see what landed. Block
 * builds a small table for a test; Columns adds a bound grid and a list box to it. Other tests
 * send mouse and key events to a visible grid to reach its cell buttons, record selectors and
 * Delete key.
 */
#include "ClipboardCells.h"
#include "TestSupport.h"
#include "platform/grid/BoundGrid.h"
#include "platform/grid/ColumnDialog.h"
#include "platform/grid/GridClipboard.h"

#include "QtApp.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// db is declared after folder, so it is destroyed first, before the folder that holds its file.
struct Block : ::testing::Test {
    TempFolder folder;
    Database db;
    void SetUp() override
    {
        qtApp();
        db.create(folder.file(QStringLiteral("b.mdb")), DbKey(QStringLiteral("k")));
        TableDef t;
        t.name = QStringLiteral("tXNCN");
        // The field order gives the column numbers used below, from ID at 0 to stfrom at 6. The
        // INSERT names no columns, so its seven values must follow this order too.
        t.fields = {FieldDef::of(QStringLiteral("ID"), FieldType::Long),
                    FieldDef::of(QStringLiteral("cls"), FieldType::Long),
                    FieldDef::text(QStringLiteral("stname"), 50, true),
                    FieldDef::text(QStringLiteral("stsex"), 2, true),
                    FieldDef::of(QStringLiteral("benxiao"), FieldType::Boolean),
                    FieldDef::of(QStringLiteral("mark"), FieldType::Single),
                    FieldDef::text(QStringLiteral("stfrom"), 100, true)};
        db.createTable(t);
        const QVariant null;
        const QVariantList rows[] = {{1, 3, u("甲"), u("男"), 1, 92.5, u("本地")},
                                     {2, 3, u("乙"), null, 0, null, u("外地")}, // Null in the middle
                                     {3, 4, u(""), u("女"), null, 80, null},
                                     {4, 4, u("丁"), u("男"), 1, 70, u("本地")}};
        for (const QVariantList &r : rows)
            db.exec(QStringLiteral("INSERT INTO tXNCN VALUES (?,?,?,?,?,?,?)"), r);
    }
    std::shared_ptr<Recordset> rows() { return std::make_shared<Recordset>(db, QStringLiteral("SELECT * FROM tXNCN ORDER BY ID")); }
    // Queries the table instead of the grid, so a test sees what was written and not what the
    // model holds.
    std::vector<QVariantList> stored() { return db.rows(QStringLiteral("SELECT * FROM tXNCN ORDER BY ID")); }
};

} // namespace

TEST_F(Block, CopyKeepsEveryCellInItsPlaceAndPastingItBackChangesNothing)
{
    RecordsetModel grid;
    grid.setRecordset(rows());
    const GridBlock block{{0, 1, 2}, 1, 6}; // cls .. stfrom
    const QString text = copyGridBlock(grid, block);
    EXPECT_EQ(text, u("3\t甲\t男\tTrue\t92.5\t本地\r\n"
                      "3\t乙\t\tFalse\t\t外地\r\n"
                      "4\t\t女\t\t80\t\r\n"));
    const auto before = stored();
    // By line that is 6 + 4 + 3: the second lacks sex and mark, the third name, benxiao and
    // stfrom. Empty cells are passed over and not counted.
    EXPECT_EQ(pasteGridBlock(grid, block, cellsOf(text)), 13); // every non-empty cell, Yes/No included
    EXPECT_EQ(stored(), before);
}

TEST_F(Block, PastedLinesLandUnderTheColumnsTheyCameFrom)
{
    RecordsetModel grid;
    grid.setRecordset(rows());
    // 乙's empty sex and mark keep their places: 外地 goes to stfrom, not
    // to stsex, and 丁's sex and mark stay as they were.
    const QString text = copyGridBlock(grid, {{1}, 2, 6});
    // The copied line is 乙, empty, False, empty, 外地, so three of the five columns of ID 4 change.
    // Were the empty cells lost when the text is split, False would land in stsex and 外地 in
    // benxiao.
    pasteGridBlock(grid, {{3}, 2, 6}, cellsOf(text));
    const QVariantList ding = stored()[3];
    EXPECT_EQ(ding[2].toString(), u("乙"));
    EXPECT_EQ(ding[3].toString(), u("男"));
    EXPECT_EQ(ding[4].toInt(), 0);
    EXPECT_FLOAT_EQ(ding[5].toFloat(), 70);
    EXPECT_EQ(ding[6].toString(), u("外地"));
}

TEST_F(Block, PasteSkipsRefusedValuesAndCellsItMayNotWriteAndGoesOn)
{
    RecordsetModel grid;
    grid.setRecordset(rows());
    // Two lines for three rows, the last without CR LF; "很长的性别" is
    // longer than stsex takes; cls may not be written, its cells still count.
    const QString text = u("9\t丙丙\t很长的性别\textra\r\n8\t\t女");
    PasteRules rules;
    rules.writable = [](int col) { return col != 1; };
    // Lines follow the order of the block's rows, not of the grid: the first goes to row 2, the
    // second to row 0, and row 1 gets none. Only 丙丙 and 女 are stored, hence 2; 9 and 8 still hold
    // the place of cls, and "extra" lies past the block's last column.
    EXPECT_EQ(pasteGridBlock(grid, {{2, 0, 1}, 1, 3}, cellsOf(text), rules), 2);
    const auto rows = stored();
    EXPECT_EQ(rows[2][1].toInt(), 4);
    EXPECT_EQ(rows[2][2].toString(), u("丙丙"));
    EXPECT_EQ(rows[2][3].toString(), u("女")); // refused: as it was
    EXPECT_EQ(rows[0][1].toInt(), 3);
    EXPECT_EQ(rows[0][2].toString(), u("甲")); // an empty cell
    EXPECT_EQ(rows[0][3].toString(), u("女"));
    EXPECT_EQ(rows[1], (QVariantList{2, 3, u("乙"), QVariant(), 0, QVariant(), u("外地")}));

    // Clears the writable rule too. The stored hook turns a cell's text into the value to be
    // written.
    rules = {};
    rules.stored = [](int, const QString &text) { return text.toUpper(); };
    pasteGridBlock(grid, {{0}, 6, 6}, cellsOf(u("abc")), rules);
    EXPECT_EQ(stored()[0][6].toString(), u("ABC"));
}

// One cell takes a copied block of any size from there, as a spreadsheet
// pastes; what lies past the last row or column is dropped.
TEST_F(Block, ABlockPastedOnOneCellTakesTheBlocksSizeFromThere)
{
    RecordsetModel grid;
    grid.setRecordset(rows());
    // Counted from column 2, the sixth cell of the second line would fall on column 7, one past
    // stfrom. The five stored are 丙, 女, 戊, 男 and 己.
    EXPECT_EQ(pasteGridBlock(grid, {{1}, 2, 2}, cellsOf(u("丙\t女\r\n戊\t男\t\t\t\t坏\r\n己"))), 5);
    const auto rows = stored();
    EXPECT_EQ(rows[1][2].toString(), u("丙"));
    EXPECT_EQ(rows[1][3].toString(), u("女"));
    EXPECT_EQ(rows[2][2].toString(), u("戊"));
    EXPECT_EQ(rows[2][3].toString(), u("男"));
    EXPECT_EQ(rows[2][6], QVariant()); // a cell past the last column is dropped
    EXPECT_EQ(rows[3][2].toString(), u("己"));
    EXPECT_EQ(rows[0][2].toString(), u("甲"));

    // The longest line sets the width, 3 here, and a line end that closes the text opens no
    // further row.
    EXPECT_EQ(clipboardTextSize(u("1\t2\r\n3\t4\t5\r\n")), QSize(3, 2));
    EXPECT_EQ(clipboardTextSize(u("1\n2")), QSize(1, 2));
    EXPECT_EQ(clipboardTextSize(QString()), QSize(0, 0));
    EXPECT_FALSE(isBlockText(u("85\r\n")));
    EXPECT_TRUE(isBlockText(u("85\t90")));
    EXPECT_TRUE(isBlockText(u("85\n90")));
}

// The grid selects that block before a paste, over the shown columns.
TEST_F(Block, TheGridSelectsThePasteBlockFromTheOneSelectedCell)
{
    qtApp();
    BoundGrid grid;
    grid.setRecordset(rows());
    grid.column(3).visible = false;
    grid.applyColumns();
    grid.setCurrentCell(2, 2);
    // Three lines of two cells, but only two rows are left from row 2 down. The width is counted
    // in shown columns, so it steps over column 3 and ends on 4.
    grid.selectPasteBlock(u("a\tb\r\nc\td\r\ne\tf\r\n"));
    // Rows 2 and 3 only; columns 2 and 4, 性别 being hidden.
    const QModelIndexList cells = grid.view()->selectionModel()->selectedIndexes();
    QList<QPair<int, int>> got;
    for (const QModelIndex &i : cells)
        got << qMakePair(i.row(), i.column());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (QList<QPair<int, int>>{{2, 2}, {2, 4}, {3, 2}, {3, 4}}));
    EXPECT_EQ(grid.currentRow(), 2);
    // A chosen block stays as it is.
    grid.selectPasteBlock(u("x\ty\r\n"));
    EXPECT_EQ(grid.view()->selectionModel()->selectedIndexes().size(), 4);
}

TEST_F(Block, TheGridsBlockIsTheChosenRowsInTheirOrderOrTheSelectedCells)
{
    qtApp();
    BoundGrid grid;
    grid.setRecordset(rows());
    grid.view()->selectionModel()->clear();
    EXPECT_TRUE(grid.clipboardBlock().isEmpty());
    grid.setSelectionMode(BoundGrid::SelectionMode::Extended);
    auto *m = grid.model();
    grid.view()->selectionModel()->select(QItemSelection(m->index(1, 2), m->index(3, 4)), QItemSelectionModel::Select);
    const GridBlock block = grid.clipboardBlock();
    EXPECT_EQ(block.rows, (QList<int>{1, 2, 3}));
    EXPECT_EQ(block.firstColumn, 2);
    EXPECT_EQ(block.lastColumn, 4);
}

namespace {

struct Columns : Block {
    // Members are built before SetUp runs, so the qtApp call in Block::SetUp would come too late
    // for the grid, a widget that needs the application to exist.
    bool app = (qtApp(), true); // before the grid
    BoundGrid grid;
    MemoryListBox box{false};
    void SetUp() override
    {
        Block::SetUp();
        grid.setRecordset(rows());
        grid.column(5).locked = true;
        grid.column(6).visible = false;
        grid.applyColumns();
    }
    // Walks the header by position and maps each place back to its column. Hidden columns keep
    // their place and are listed too.
    QStringList shownOrder()
    {
        QStringList out;
        QHeaderView *h = grid.view()->horizontalHeader();
        for (int v = 0; v < h->count(); ++v)
            out << grid.column(h->logicalIndex(v)).caption;
        return out;
    }
};

} // namespace

TEST_F(Columns, TheListMatchesColumnsByCaptionAndPutsThemInItsOrderBehindTheFirst)
{
    ColumnListSettings s;
    s.firstColumn = 2;
    // Item 0 goes to position 2, behind ID and cls, which are not in the list.
    s.positionOffset = 2;
    fillColumnList(grid, box, s);
    EXPECT_EQ(box.items(), list({"stname", "stsex", "benxiao", "mark", "stfrom"}));
    EXPECT_FALSE(box.isSelected(4)); // stfrom is hidden

    // stfrom to the top, ticked; stsex unticked.
    box.setItemText(0, u("stfrom"));
    box.setItemText(4, u("stname"));
    box.setSelected(0, true);
    // The item was unticked while it stood for stfrom. The tick belongs to the position, not the
    // text, so it is set anew now that the item holds stname.
    box.setSelected(4, true);
    box.setSelected(1, false);
    bool reread = false;
    s.afterApply = [&] { reread = true; };
    applyColumnList(grid, box, s);
    EXPECT_TRUE(reread);
    EXPECT_EQ(shownOrder(), list({"ID", "cls", "stfrom", "stsex", "benxiao", "mark", "stname"}));
    EXPECT_TRUE(grid.column(6).visible);
    EXPECT_FALSE(grid.column(3).visible);
    EXPECT_FALSE(grid.column(5).locked); // unlocked by the list
    EXPECT_FALSE(grid.column(3).allowSizing); // hidden: not resizable here
    EXPECT_TRUE(grid.column(6).allowSizing);
    EXPECT_EQ(grid.view()->horizontalHeader()->sectionResizeMode(3), QHeaderView::Fixed);
}

TEST_F(Columns, ItemTextsAndTheResizeRuleComeFromTheSettings)
{
    ColumnListSettings s;
    s.firstColumn = 0;
    s.lastColumn = 3;
    s.resizableWhenHidden = true;
    // An empty text keeps a column out of the list, so cls has no item and item 1 is stname.
    // Columns are found again by comparing caption and item text, so column 2 gets as its caption
    // what this hook returns for it.
    s.itemText = [](const GridColumn &c) { return c.dataField == u("cls") ? QString() : c.dataField + u("老师"); };
    grid.column(2).caption = u("stname老师");
    fillColumnList(grid, box, s);
    EXPECT_EQ(box.items(), list({"ID老师", "stname老师", "stsex老师"}));
    box.setSelected(1, false);
    applyColumnList(grid, box, s);
    EXPECT_FALSE(grid.column(2).visible);
    EXPECT_TRUE(grid.column(2).allowSizing);
    EXPECT_TRUE(grid.column(0).visible); // its caption "ID" matches no item
}

TEST_F(Columns, TheDialogMovesTheCurrentItemWithItsTickAndReturnDropsWhatWasNotApplied)
{
    ColumnListSettings s;
    s.firstColumn = 2;
    s.positionOffset = 2;
    // The hook must swap both text and tick and take the current item along. t and on keep the
    // upper item while it is overwritten with the lower one. An item must exist below the current
    // one.
    s.moveDown = [](ListBox &l) {
        const int i = l.currentIndex();
        const QString t = l.itemText(i);
        const bool on = l.isSelected(i);
        l.setItemText(i, l.itemText(i + 1));
        l.setSelected(i, l.isSelected(i + 1));
        l.setItemText(i + 1, t);
        l.setSelected(i + 1, on);
        l.setCurrentIndex(i + 1);
    };
    ColumnDialog dialog(grid, s);
    dialog.lstFields->setCurrentRow(0);
    dialog.CmdDown->click();
    EXPECT_EQ(dialog.lstFields->items().mid(0, 2), list({"stsex", "stname"}));
    // The list has changed but the grid has not. Quitting does not reset the list either, so
    // CmdApply afterwards still applies the move.
    dialog.cmdQuit->click();
    EXPECT_EQ(shownOrder().mid(2, 2), list({"stname", "stsex"}));
    dialog.CmdApply->click();
    EXPECT_EQ(shownOrder().mid(2, 2), list({"stsex", "stname"}));
}

TEST_F(Block, ACellButtonCallsItsHookWithTheRow)
{
    BoundGrid grid;
    grid.setRecordset(rows());
    grid.column(6).cellButton = true;
    grid.applyColumns();
    grid.resize(700, 300);
    grid.show();
    int clicked = -1;
    grid.onCellButton = [&](int row, int col) { clicked = row * 10 + col; };
    grid.setCurrentCell(2, 6);
    // The cell has its place only once the grid is laid out, hence the size and show above. The
    // press lands just inside the right edge.
    const QRect cell = grid.view()->visualRect(grid.model()->index(2, 6));
    const QPoint at(cell.right() - 3, cell.center().y());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, grid.view()->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.view()->viewport(), &e);
    }
    EXPECT_EQ(clicked, 26);
}

TEST_F(Block, ARecordSelectorClickAddsOrRemovesItsRowAndDeleteRemovesTheChosenRows)
{
    BoundGrid grid;
    grid.setRecordset(rows());
    grid.resize(600, 300);
    grid.show();
    QHeaderView *selectors = grid.view()->verticalHeader();
    const auto click = [&](int row) {
        const QPoint at(selectors->width() / 2, selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, selectors->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(selectors->viewport(), &e);
        }
    };
    click(2);
    click(0);
    click(3);
    click(3);
    // Row 3 was clicked twice and is out again; the others stay in the order of the clicks.
    EXPECT_EQ(grid.selectedRows(), (QList<int>{2, 0}));
    EXPECT_EQ(grid.selectionMode(), BoundGrid::SelectionMode::Simple);
    // The key only hands over the chosen rows; deleteRowsAsked deletes them. Rows 2 and 0 hold ID
    // 3 and 1, which leaves 2 and 4.
    grid.onDeleteKey = [&grid](const QList<int> &rows) { grid.deleteRowsAsked(rows); };
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(grid.view(), &del);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(ID) FROM tXNCN")).toString(), u("2,4"));
}

// A pasted text is read as the cell's editor reads it: a whole-number
// column refuses "1e2", "2.5" or a number too large for it, names the text
// as it was given and keeps its value; what the editor takes lands.
TEST_F(Block, APasteReadsEachTextAsTheCellEditorDoes)
{
    RecordsetModel grid;
    grid.setRecordset(rows());
    grid.column(1).caption = u("班级");
    // stored is what cls must hold after the paste: for a refused text the starting value 3. A
    // full-width ８ is read as 8, and blanks around a number are dropped.
    const struct {
        const char *text;
        QVariant stored;
        const char *refusal; // null: taken
    } cases[] = {
        {"1e2", 3, "“班级”须填数字，“1e2”不是数字，请重新输入!"},
        {"2.5", 3, "“班级”须填整数，“2.5”不是整数，请重新输入!"},
        {"12345678901", 3, "“班级”的数“12345678901”太大，请重新输入!"},
        {"-2", 3, "“班级”不能是负数(填的是“-2”)，请重新输入!"},
        {"８", 8, nullptr},
        {" 7 ", 7, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Written past the grid, so refresh must follow for the model to start from 3 and not from
        // the last case's value.
        db.exec(QStringLiteral("UPDATE tXNCN SET cls=3 WHERE ID=1"));
        grid.refresh();
        QStringList refused;
        PasteRules rules;
        rules.refused = [&refused](int row, int column, const QString &why) {
            EXPECT_EQ(row, 0);
            EXPECT_EQ(column, 1);
            refused << why;
        };
        EXPECT_EQ(pasteGridBlock(grid, {{0}, 1, 1}, cellsOf(QString::fromUtf8(c.text)), rules), c.refusal ? 0 : 1);
        EXPECT_EQ(stored()[0][1], c.stored);
        EXPECT_EQ(refused, c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList());
    }
}
