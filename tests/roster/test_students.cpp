#include "DatabaseChanges.h"
#include "LookAlikeNames.h"
#include "QtApp.h"
#include "RosterFixture.h"

#include "platform/ui/Clipboard.h"
#include "roster/RosterColumns.h"
#include "roster/StudentRoster.h"
#include "roster/frmsts.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

struct Students : RosterFixture {
    std::unique_ptr<frmsts> dialog;
    void open()
    {
        openMain();
        dialog = std::make_unique<frmsts>();
    }
    RecordsetModel &model() { return *dialog->grid->model(); }
    void pickClass(const QString &label) { dialog->lstClss->setCurrentRow(itemsOf(dialog->lstClss).indexOf(label)); }
    int countOf(const QString &sql, const QVariantList &p = {}) { return scalar(sql, p).toInt(); }

    // Every table that carries a student's name holds the students of 1班:
    // the roll kept aside before a division, the exam's score and two-paper
    // rows, its arrangement and the outputs' scratch tables.
    static void nameEverywhere()
    {
        const QString fields = u("ID,Year,XueQi,TestT,Grade,cls,num,stname");
        for (const QString &t : {u("tABSR"), u("tHSRex"), u("MoreSR")})
            gDB.exec(u("INSERT INTO %1(%2) SELECT %2 FROM tHSR WHERE cls=1").arg(t, fields));
        gDB.exec(u("INSERT INTO tKaoShiBianPai(ID,Year,Xueqi,testt,Grade,Cls,Num,stName) SELECT %1 FROM tHSR "
                   "WHERE cls=1")
                     .arg(fields));
        gDB.exec(u("INSERT INTO backUptXNCN(ID,Year,Grade,cls,Num,StName) SELECT ID,Year,Grade,cls,Num,StName "
                   "FROM tXNCN WHERE cls=1"));
    }
    // How many rows of each of those tables, and of tStu, name the student.
    static QStringList namesOf(const QVariant &id, const QString &name)
    {
        QStringList out;
        for (const char *t : {"tStu", "tXNCN", "backUptXNCN", "tHSR", "tABSR", "tKaoShiBianPai", "tHSRex", "MoreSR"})
            out << u("%1 %2").arg(u(t)).arg(
                       gDB.scalar(u("SELECT count(*) FROM [%1] WHERE [ID]=? AND [StName]=?").arg(u(t)), {id, name}).toInt());
        return out;
    }
    // Types into a cell key by key, as the user does, and presses Enter:
    // the cell is stored into the row, which stays the row being edited
    // (Enter moves to the right).
    void typeAndEnter(int row, int column, const QString &text)
    {
        BoundGrid *grid = dialog->grid;
        grid->setCurrentCell(row, column);
        grid->view()->edit(model().index(row, column));
        QLineEdit *editor = grid->cellEditor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Each character a key of its own, Chinese ones too.
    static void typeText(QWidget *at, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, at, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void pressEsc(QWidget *at)
    {
        QTest::keyClick(at, Qt::Key_Escape);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(Students, OpensOnTheMainWindowsYearAndGradeWithItsClasses)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), u("学生名单编辑"));
    EXPECT_EQ(dialog->CmbXL->currentText(), year);
    EXPECT_EQ(dialog->cmbNj->currentText(), u("初一年"));
    EXPECT_EQ(dialog->txtClss->text(), u("6"));
    EXPECT_EQ(itemsOf(dialog->lstClss), list({"1班", "2班", "3班", "4班", "5班", "6班", "所有班级"}));
    EXPECT_EQ(dialog->lstClss->currentRow(), 0);
    EXPECT_EQ(model().storedRowCount(), 4);
    EXPECT_EQ(model().text(0, StsCol::Cls), u("1"));
    EXPECT_EQ(dialog->gridCaption->text(), year + u("初一年1班学生名单"));
    // The three exchange buttons and 删除班级 wait for their subsystems.
    EXPECT_FALSE(dialog->CmdImport->isEnabled());
    EXPECT_FALSE(dialog->CmdDelCls->isEnabled());
    EXPECT_EQ(dialog->CmdEnterFX->text(), u("横向输入"));
    EXPECT_EQ(dialog->grid->enterDirection, BoundGrid::EnterDirection::Right);
    dialog->CmdEnterFX->click();
    EXPECT_EQ(dialog->CmdEnterFX->text(), u("纵向输入"));
    EXPECT_EQ(dialog->grid->enterDirection, BoundGrid::EnterDirection::Down);
    // The columns of the roster.
    EXPECT_EQ(model().column(StsCol::Stsex).valueItems.size(), 2);
    EXPECT_TRUE(model().column(StsCol::Jisu).checkBox);
    EXPECT_EQ(model().column(StsCol::Like).caption, u("文理科"));
    for (int c : {StsCol::Year, StsCol::Grade, StsCol::Id})
        EXPECT_FALSE(model().column(c).visible);
}

TEST_F(Students, TheClassCountBuildsTheClassList)
{
    open();
    struct Case {
        const char *typed, *shown;
        QStringList classes;
    };
    // Typed key by key: a letter is refused, a point kept (4.8 gives four
    // classes), and a minus sign gives no list rather than four classes.
    const Case cases[] = {
        {"-4", "-4", {}},
        {"4.8", "4.8", list({"1班", "2班", "3班", "4班", "所有班级"})},
        {"0", "0", list({"所有班级"})},
        {"40000", "40000", list({"所有班级"})},
        {"abc", "", {}},
        {"3a", "3", list({"1班", "2班", "3班", "所有班级"})},
    };
    for (const Case &c : cases) {
        dialog->txtClss->clear();
        typeKeys(dialog->txtClss, QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog->txtClss->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(itemsOf(dialog->lstClss), c.classes) << c.typed;
    }
    // "所有班级" shows the whole grade by class and number; an empty list
    // leaves the grid as it was.
    dialog->txtClss->setText(u("0"));
    EXPECT_EQ(model().storedRowCount(), 12);
    EXPECT_EQ(model().text(11, StsCol::Cls), u("6"));
    dialog->txtClss->setText(QString());
    EXPECT_EQ(model().storedRowCount(), 12);
}

TEST_F(Students, ANewStudentGetsANameRecordAndTheRowsYearAndGrade)
{
    open();
    pickClass(u("3班"));
    const int row = model().storedRowCount(); // the new-row line
    ASSERT_TRUE(model().setData(model().index(row, StsCol::Stname), u("新同学"), Qt::EditRole));
    model().setData(model().index(row, StsCol::Num), u("12"), Qt::EditRole);
    ASSERT_TRUE(model().commitRow());
    const auto r = gDB.rows(u("SELECT Year, Grade, cls, Num, ID FROM tXNCN WHERE StName='新同学'"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].toString(), year);
    EXPECT_EQ(r[0][1].toInt(), 1);
    EXPECT_EQ(r[0][2].toInt(), 3);
    EXPECT_EQ(r[0][3].toInt(), 12);
    EXPECT_EQ(scalar(u("SELECT StName FROM tStu WHERE Id=?"), {r[0][4]}).toString(), u("新同学"));

    // 班级 reads a number whole: "5班" is refused by the column's name, 5
    // is stored; under "所有班级" an empty 班级 takes -1, and the row is
    // refused for want of a class.
    {
        UiRecorder said;
        EXPECT_FALSE(model().setData(model().index(row, StsCol::Cls), u("5班"), Qt::EditRole));
        EXPECT_EQ(said.texts(), QStringList{u("“班级”须填数字，“5班”不是数字，请重新输入!")});
    }
    model().setData(model().index(row, StsCol::Cls), u("5"), Qt::EditRole);
    ASSERT_TRUE(model().commitRow());
    EXPECT_EQ(countOf(u("SELECT cls FROM tXNCN WHERE StName='新同学'")), 5);
    pickClass(u("所有班级"));
    const int line = model().storedRowCount();
    UiRecorder ui;
    model().setData(model().index(line, StsCol::Num), u("7"), Qt::EditRole);
    EXPECT_EQ(model().text(line, StsCol::Cls), u("-1"));
    EXPECT_FALSE(model().commitRow());
    EXPECT_EQ(ui.texts(), QStringList{u("请您输入班级(正整数),当前记录才能被自动保存")});
    EXPECT_EQ(countOf(u("SELECT count(*) FROM tXNCN WHERE Num=7")), 0);
}

// A name typed into the roll reaches the student's record and every copy
// of the name only when the row is stored, in the row's unit: a row edit
// cancelled (Esc) leaves every table as it was, a new student too.
TEST_F(Students, ANameIsWrittenWithItsRowAndACancelLeavesEveryTable)
{
    open();
    const QStringList tables{u("tStu"), u("tXNCN"), u("tHSR"), u("tABSR")};
    const auto dumpAll = [&] {
        std::vector<std::vector<QVariantList>> out;
        for (const QString &t : tables)
            out.push_back(gDB.rows(u("SELECT * FROM [%1] ORDER BY rowid").arg(t)));
        return out;
    };
    const auto before = dumpAll();
    const qint64 id = model().value(0, StsCol::Id).toLongLong();
    ASSERT_GT(id, 0);
    ASSERT_GT(countOf(u("SELECT count(*) FROM tHSR WHERE ID=?"), {id}), 0);

    // An existing student renamed, then the edit cancelled.
    ASSERT_TRUE(model().setData(model().index(0, StsCol::Stname), u("改过名"), Qt::EditRole));
    EXPECT_EQ(countOf(u("SELECT count(*) FROM tStu WHERE StName='改过名'")), 0);
    model().cancelRow();
    // A new student typed whole, then cancelled.
    const int line = model().storedRowCount();
    ASSERT_TRUE(model().setData(model().index(line, StsCol::Num), u("31"), Qt::EditRole));
    ASSERT_TRUE(model().setData(model().index(line, StsCol::Stname), u("没存的"), Qt::EditRole));
    model().cancelRow();
    EXPECT_EQ(dumpAll(), before);

    // Stored, the name reaches every row that carries it.
    ASSERT_TRUE(model().setData(model().index(0, StsCol::Stname), u("改过名"), Qt::EditRole));
    ASSERT_TRUE(model().commitRow());
    for (const QString &t : tables)
        EXPECT_EQ(countOf(u("SELECT count(*) FROM [%1] WHERE ID=? AND StName IS NOT '改过名'").arg(t), {id}), 0)
            << t.toStdString();
    EXPECT_EQ(countOf(u("SELECT count(*) FROM tStu WHERE Id=? AND StName='改过名'"), {id}), 1);
}

// A student's name keeps what user names refuse: a private-use character is
// how a school types a rare character of a name.
TEST_F(Students, ANameIsStoredAsTyped)
{
    open();
    pickClass(u("3班"));
    for (const LookAlikeName &c : lookAlikeNames()) {
        if (!c.studentAsTyped)
            continue;
        SCOPED_TRACE(c.name.toStdString());
        const int row = model().storedRowCount(); // the new-row line
        ASSERT_TRUE(model().setData(model().index(row, StsCol::Num), row + 1, Qt::EditRole));
        ASSERT_TRUE(model().setData(model().index(row, StsCol::Stname), c.name, Qt::EditRole));
        ASSERT_TRUE(model().commitRow());
        EXPECT_EQ(countOf(u("SELECT COUNT(*) FROM tStu WHERE StName=?"), {c.name}), *c.studentAsTyped ? 1 : 0);
        EXPECT_EQ(countOf(u("SELECT COUNT(*) FROM tXNCN WHERE StName=? AND cls=3"), {c.name}),
                  *c.studentAsTyped ? 1 : 0);
    }
}

TEST_F(Students, DeletingAStudentKeepsTheRecordOnlyWhileAnotherRollNamesIt)
{
    // Student 1 of class 1 is on another year's roll too; student 2 is not.
    const auto ids = gDB.rows(u("SELECT ID, StName FROM tXNCN WHERE Year=? AND cls=1 ORDER BY Num"), {year});
    const QVariant kept = ids[0][0], gone = ids[1][0];
    gDB.exec(u("INSERT INTO tXNCN(Year, Grade, cls, Num, StName, ID) VALUES ('2019~2020学年',1,1,1,?,?)"), {ids[0][1], kept});
    for (const QVariant &id : {kept, gone}) {
        gDB.exec(u("INSERT INTO tHSR(Year, XueQi, TestT, Grade, ID, cls) VALUES ('2019~2020学年','上学期','期中考',1,?,1)"), {id});
        gDB.exec(u("INSERT INTO tABSR(Year, XueQi, TestT, Grade, ID, cls) VALUES (?,'上学期','期中考',1,?,1)"), {year, id});
    }
    ASSERT_GT(countOf(u("SELECT count(*) FROM tHSR WHERE ID=?"), {gone}), 1);
    open();
    UiRecorder ui;
    struct Case {
        QVariant id;
        bool recordKept;
        int rollRowsLeft;
    };
    for (const Case &c : {Case{kept, true, 1}, Case{gone, false, 0}}) {
        ui.messages.clear();
        dialog->grid->setCurrentCell(0, StsCol::Stname);
        const QString name = model().text(0, StsCol::Stname);
        ui.answers = {MsgResult::No};
        dialog->cmddel->click();
        EXPECT_EQ(countOf(u("SELECT count(*) FROM tXNCN WHERE ID=?"), {c.id}), c.rollRowsLeft + 1);
        ui.answers = {MsgResult::Yes};
        dialog->cmddel->click();
        EXPECT_EQ(ui.texts(), QStringList(2, u("您确定要删除\"1班%1号%2\"记录吗?").arg(c.recordKept ? 1 : 2).arg(name)));
        EXPECT_EQ(ui.messages[1].icon, MsgIcon::None); // and nothing after
        EXPECT_EQ(countOf(u("SELECT count(*) FROM tXNCN WHERE ID=?"), {c.id}), c.rollRowsLeft);
        EXPECT_EQ(countOf(u("SELECT count(*) FROM tHSR WHERE ID=?"), {c.id}), 0);
        EXPECT_EQ(countOf(u("SELECT count(*) FROM tABSR WHERE ID=?"), {c.id}), 0);
        EXPECT_EQ(countOf(u("SELECT count(*) FROM tStu WHERE Id=?"), {c.id}), c.recordKept ? 1 : 0);
    }
    for (const char *table : {"tXNCN", "tHSR", "tABSR"})
        EXPECT_EQ(countOf(u("SELECT count(*) FROM %1 WHERE ID IS NOT NULL AND ID NOT IN (SELECT Id FROM tStu)")
                              .arg(QLatin1String(table))),
                  0)
            << table;
    // A row without a name is not deleted by the button.
    ui.messages.clear();
    dialog->grid->setCurrentCell(model().storedRowCount(), StsCol::Stname);
    dialog->cmddel->click();
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Students, CopiedBlocksPasteBackUnderTheirColumnsAndLeaveNamesAndKeysAlone)
{
    open();
    UiRecorder ui;
    gDB.exec(u("UPDATE tXNCN SET stsex=NULL, benxiao=1, stfrom='借读', LiKe=0 WHERE Year=? AND cls=1 AND Num=2"), {year});
    gDB.exec(u("UPDATE tXNCN SET stsex='女', stfrom='本地', LiKe=1 WHERE Year=? AND cls=1 AND Num<>2"), {year});
    dialog->grid->refresh();
    dialog->grid->view()->selectionModel()->clear();
    dialog->mnu_Copy_Click();
    dialog->mnu_Paste_Click();
    EXPECT_EQ(ui.texts(), list({"请您选择区域进行复制!谢谢!", "请您选定区域进行粘贴!谢谢!"}));

    // Row 2 (number 2) has an empty 性别 in the middle of the block.
    selectBlock(dialog->grid, 1, StsCol::Stname, 1, StsCol::Stfrom);
    dialog->mnu_Copy_Click();
    const QString copied = clipboardText();
    EXPECT_EQ(copied.count(u'\t'), 4);
    auto names = gDB.rows(u("SELECT Id, StName FROM tStu ORDER BY Id"));
    selectBlock(dialog->grid, 3, StsCol::Stname, 3, StsCol::Stfrom);
    dialog->mnu_Paste_Click();
    const auto fourth = gDB.rows(u("SELECT StName, stsex, benxiao, stfrom FROM tXNCN WHERE Year=? AND cls=1 AND Num=4"), {year});
    EXPECT_EQ(fourth[0][0].toString(), model().text(1, StsCol::Stname));
    EXPECT_EQ(fourth[0][1].toString(), u("女")); // the empty cell left it
    EXPECT_EQ(fourth[0][2].toInt(), 1);
    EXPECT_EQ(fourth[0][3].toString(), u("借读"));
    // The pasted name is 4号's name now, in his record too; no other record changed.
    const QVariant fourthId = scalar(u("SELECT ID FROM tXNCN WHERE Year=? AND cls=1 AND Num=4"), {year});
    for (QVariantList &record : names)
        if (record[0] == fourthId)
            record[1] = model().text(1, StsCol::Stname);
    EXPECT_EQ(gDB.rows(u("SELECT Id, StName FROM tStu ORDER BY Id")), names);

    // Across the hidden year, grade and ID to 文理科: those three stay.
    const auto keys = gDB.rows(u("SELECT rowid, Year, Grade, ID FROM tXNCN ORDER BY rowid"));
    selectBlock(dialog->grid, 1, StsCol::XpAddress, 1, StsCol::Like);
    dialog->mnu_Copy_Click();
    selectBlock(dialog->grid, 0, StsCol::XpAddress, 0, StsCol::Like);
    dialog->mnu_Paste_Click();
    EXPECT_EQ(gDB.rows(u("SELECT rowid, Year, Grade, ID FROM tXNCN ORDER BY rowid")), keys);
    EXPECT_EQ(countOf(u("SELECT LiKe FROM tXNCN WHERE Year=? AND cls=1 AND Num=1"), {year}), 0);

    // A block copied and pasted back changes nothing.
    const auto before = gDB.rows(u("SELECT * FROM tXNCN ORDER BY rowid"));
    selectBlock(dialog->grid, 0, StsCol::Cls, 3, StsCol::Like);
    dialog->mnu_Copy_Click();
    dialog->mnu_Paste_Click();
    EXPECT_EQ(gDB.rows(u("SELECT * FROM tXNCN ORDER BY rowid")), before);
}

TEST_F(Students, ClosingDeletesPlaceholdersAndRefillsTheMainClassList)
{
    open();
    main->choose(main->cmbcls, u("2班"));
    gDB.exec(u("INSERT INTO tXNCN(Grade, cls, StName) VALUES (3, 1, '别的年级')")); // year left at its default
    const int row = model().storedRowCount();
    model().setData(model().index(row, StsCol::Num), u("9"), Qt::EditRole); // no name: a placeholder
    ASSERT_TRUE(model().commitRow());
    ASSERT_EQ(countOf(u("SELECT count(*) FROM tXNCN WHERE Year='空白记录'")), 2);
    dialog->txtClss->setText(u("8")); // a larger count offers empty classes
    pickClass(u("8班"));
    const int line = model().storedRowCount();
    model().setData(model().index(line, StsCol::Num), u("1"), Qt::EditRole);
    model().setData(model().index(line, StsCol::Stname), u("八班学生"), Qt::EditRole);
    dialog->done(0); // the row being typed is written first
    EXPECT_EQ(countOf(u("SELECT count(*) FROM tXNCN WHERE Year='空白记录'")), 0);
    EXPECT_EQ(countOf(u("SELECT cls FROM tXNCN WHERE StName='八班学生'")), 8);
    EXPECT_TRUE(items(main->cmbcls).contains(u("8班")));
}

TEST_F(Students, TheColumnDialogListsTheFirstElevenColumnsAndKeepsHiddenOnesResizable)
{
    open();
    frmDisplayFields fields(*dialog->grid);
    EXPECT_EQ(fields.windowTitle(), u("显示/隐藏字段"));
    EXPECT_EQ(fields.lstFields->items(), list({"班级", "编号", "姓名", "性别", "本校学籍", "寄宿", "类别来源", "学籍号",
                                               "准考号", "报名号", "相片地址"}));
    EXPECT_EQ(fields.noteLabel->text(), u("没有打勾的字段将不显示"));
    // 姓名 to the top, 性别 unticked.
    fields.lstFields->setCurrentRow(2);
    fields.CmdUp->click();
    fields.CmdUp->click();
    fields.lstFields->box().setSelected(3, false);
    fields.CmdApply->click();
    EXPECT_EQ(dialog->grid->displayIndex(StsCol::Stname), 0);
    EXPECT_EQ(dialog->grid->displayIndex(StsCol::Cls), 1);
    EXPECT_FALSE(model().column(StsCol::Stsex).visible);
    EXPECT_TRUE(model().column(StsCol::Stsex).allowSizing);
    EXPECT_FALSE(model().column(StsCol::Id).allowSizing); // never listed, never changed

    // The header menu hides a column and sorts by it.
    dialog->headerColumn = StsCol::Num;
    dialog->mnu_Desc_Click();
    EXPECT_EQ(model().text(0, StsCol::Num), u("4"));
    dialog->mnu_Hidefield_Click();
    EXPECT_FALSE(model().column(StsCol::Num).visible);
}

TEST_F(Students, TheExchangeButtonsWaitForTheirHooksAndAskForAGradeFirst)
{
    frmsts::frmExcelSts = [](frmsts &, const QString &, const QString &) {};
    frmsts::exportStsToExcel = [](const QString &, const QString &, const QString &, int, const Progress &) { return true; };
    UiRecorder ui;
    frmsts noGrade; // no main window: no grade chosen
    EXPECT_TRUE(noGrade.CmdImport->isEnabled());
    EXPECT_FALSE(noGrade.CmdExcelDataFormat->isEnabled());
    noGrade.CmdImport->click();
    noGrade.CmdOutPut->click();
    noGrade.grid_Click();
    EXPECT_EQ(ui.texts(), list({"请您指定年级!", "请您指定年级!", "请您选择年级!"}));

    // Export: one class, or the whole grade under 所有班级; an empty class
    // list refuses.
    open();
    QList<int> exported;
    frmsts::exportStsToExcel = [&](const QString &file, const QString &y, const QString &g, int cls, const Progress &) {
        EXPECT_TRUE(file.endsWith(u(".xlsx")));
        EXPECT_EQ(y + g, year + u("初一年"));
        exported << cls;
        return true;
    };
    ui.messages.clear();
    ui.files = {folder.file(u("名单.xlsx")), folder.file(u("全年级.xlsx"))};
    dialog->CmdOutPut->click();
    pickClass(u("所有班级"));
    dialog->CmdOutPut->click();
    dialog->txtClss->setText(QString());
    dialog->CmdOutPut->click();
    EXPECT_EQ(exported, (QList<int>{1, -1}));
    EXPECT_EQ(ui.texts(), QStringList{year + u("初一年尚未分班或者尚未输入、导入学生信息,不能进行导出操作!")});
    frmsts::frmExcelSts = nullptr;
    frmsts::exportStsToExcel = nullptr;
}

TEST_F(Students, NothingTypedIsLostAndTheDeleteKeyAndPhotoButtonActOnTheirRow)
{
    open();
    UiRecorder ui;
    // A student typed into a new row, then another class picked: the row is written.
    int line = model().storedRowCount();
    model().setData(model().index(line, StsCol::Num), u("9"), Qt::EditRole);
    model().setData(model().index(line, StsCol::Stname), u("换班前"), Qt::EditRole);
    pickClass(u("2班"));
    EXPECT_EQ(countOf(u("SELECT cls FROM tXNCN WHERE StName='换班前'")), 1);
    // And another grade.
    line = model().storedRowCount();
    model().setData(model().index(line, StsCol::Num), u("9"), Qt::EditRole);
    model().setData(model().index(line, StsCol::Stname), u("换年级前"), Qt::EditRole);
    dialog->cmbNj->setCurrentIndex(dialog->cmbNj->findText(u("初二年")));
    dialog->cmbNj_Click(); // no roll there: the grid keeps its rows
    dialog->cmbNj->setCurrentIndex(dialog->cmbNj->findText(u("初一年")));
    dialog->cmbNj_Click();
    EXPECT_EQ(countOf(u("SELECT cls FROM tXNCN WHERE StName='换年级前'")), 2);
    // And the dialog closing is the last chance, taken below.

    // The photo button puts the chosen path into its row.
    ui.files = {u("/照片/甲.jpg")};
    ASSERT_EQ(model().text(4, StsCol::Stname), u("换班前")); // number 9: after the four
    dialog->photoButton_Click(1);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].title, u("打开学生相片"));
    EXPECT_TRUE(ui.fileRequests[0].filter.startsWith(u("位图格式(*.bmp)|*.bmp|jpeg格式(*.jpg)")));
    ASSERT_TRUE(model().commitRow());
    EXPECT_EQ(scalar(u("SELECT xpAddress FROM tXNCN WHERE Year=? AND cls=1 AND Num=2"), {year}).toString(), u("/照片/甲.jpg"));

    // Delete on a row chosen by its record selector: the roll row only.
    const QVariant id = model().value(1, StsCol::Id);
    const int scores = countOf(u("SELECT count(*) FROM tHSR WHERE ID=?"), {id});
    dialog->show();
    QHeaderView *selectors = dialog->grid->view()->verticalHeader();
    const QPoint at(selectors->width() / 2, selectors->sectionViewportPosition(1) + 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, selectors->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(selectors->viewport(), &press);
    ASSERT_EQ(dialog->grid->selectedRows(), QList<int>{1});
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(dialog->grid->view(), &del);
    EXPECT_EQ(countOf(u("SELECT count(*) FROM tXNCN WHERE ID=? AND Year=?"), {id, year}), 0);
    EXPECT_EQ(countOf(u("SELECT count(*) FROM tStu WHERE Id=?"), {id}), 1);
    EXPECT_EQ(countOf(u("SELECT count(*) FROM tHSR WHERE ID=?"), {id}), scores);
    EXPECT_TRUE(ui.messages.empty());
}

// A name is never emptied in the roll alone: by every door of the roll a
// name emptied, or given blanks only, is refused in the same words and the
// student keeps his name in every table; the dialog's closing writes
// nothing of it either.
TEST_F(Students, AnEmptiedNameIsRefusedAtEveryDoorOfTheRoll)
{
    open();
    nameEverywhere();
    dialog->show();
    BoundGrid *grid = dialog->grid;
    const QString name = model().text(0, StsCol::Stname);
    const QVariant id = model().value(0, StsCol::Id);
    const QString kept = u("没有姓名：学生的姓名不能为空，仍为“%1”").arg(name);
    const QStringList everywhere = namesOf(id, name);
    ASSERT_EQ(everywhere.filter(u(" 0")), QStringList());
    struct Door {
        const char *what;
        std::function<void()> act;
        QStringList told;
    };
    const Door doors[] = {
        {"emptied by the keys", [&] { typeAndEnter(0, StsCol::Stname, QString()); }, {kept}},
        {"blanks typed, a full-width one among them", [&] { typeAndEnter(0, StsCol::Stname, u("　 ")); }, {kept}},
        {"characters that show nothing: a zero-width space, a NUL",
         [&] { typeAndEnter(0, StsCol::Stname, u("\u200B") + QChar(0) + QChar(0x2060)); },
         {kept}},
        // Letters and a symbol to Unicode, yet they print as a blank.
        {"Hangul fillers typed", [&] { typeAndEnter(0, StsCol::Stname, u("\u3164\u115F\u1160\uFFA0")); }, {kept}},
        {"the blank Braille pattern pasted by 粘贴数据",
         [&] {
             setClipboardText(u("\u2800"));
             selectBlock(grid, 0, StsCol::Stname, 0, StsCol::Stname);
             dialog->mnu_Paste_Click();
         },
         {u("以下单元格没有改动:\r\n1班1号%1 姓名：没有姓名").arg(name)}},
        {"blanks pasted by 粘贴数据",
         [&] {
             setClipboardText(u("  "));
             selectBlock(grid, 0, StsCol::Stname, 0, StsCol::Stname);
             dialog->mnu_Paste_Click();
         },
         {u("以下单元格没有改动:\r\n1班1号%1 姓名：没有姓名").arg(name)}},
        // Past the cell, as a program would: the row's writer refuses it.
        {"set past the cell",
         [&] {
             model().setValue(0, StsCol::Stname, QString());
             model().commitRow();
         },
         {u("这一行没有保存：") + kept}},
    };
    const QStringList before = databaseRows();
    for (const Door &door : doors) {
        SCOPED_TRACE(door.what);
        UiRecorder ui;
        door.act();
        // Leaving the row stores whatever it holds.
        grid->setCurrentCell(1, StsCol::Stname);
        grid->commit();
        EXPECT_EQ(ui.texts(), door.told);
        EXPECT_EQ(model().text(0, StsCol::Stname), name);
        EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
    }
    dialog->cmdQuit->click();
    EXPECT_EQ(namesOf(id, name), everywhere);
    EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
}

// A corrected name reaches the student's record and every copy of it by
// every door of the roll that writes a name: typed, and pasted by 粘贴数据
// from the cell's own menu, whose cells go through the roll's row writer
// as typed ones do.
TEST_F(Students, ACorrectedNameReachesEveryTableByEveryDoorOfTheRoll)
{
    open();
    nameEverywhere();
    dialog->show();
    BoundGrid *grid = dialog->grid;
    const QVariant id = model().value(0, StsCol::Id);
    QString name = model().text(0, StsCol::Stname);
    const QStringList everywhere = namesOf(id, name);
    ASSERT_EQ(everywhere.filter(u(" 0")), QStringList());
    struct Door {
        const char *what;
        std::function<void(const QString &)> act;
    };
    const Door doors[] = {
        {"typed", [&](const QString &corrected) { typeAndEnter(0, StsCol::Stname, corrected); }},
        {"pasted by 粘贴数据",
         [&](const QString &corrected) {
             setClipboardText(corrected);
             selectBlock(grid, 0, StsCol::Stname, 0, StsCol::Stname);
             dialog->mnu_Shortcut->findChild<QAction *>(u("mnu_Pasteex"))->trigger();
         }},
    };
    for (const Door &door : doors) {
        SCOPED_TRACE(door.what);
        UiRecorder ui;
        const QString corrected = name + u("改");
        door.act(corrected);
        grid->setCurrentCell(1, StsCol::Stname);
        grid->commit();
        EXPECT_EQ(ui.texts(), QStringList());
        EXPECT_EQ(namesOf(id, corrected), everywhere);
        name = corrected;
    }
}

// A stored student without a class, shown under 所有班级, is renamed as any
// other: the name typed gives his row no class to be refused for.
TEST_F(Students, AStudentWithoutAClassIsRenamedUnderEveryClass)
{
    nameEverywhere();
    const QVariant id = scalar(u("SELECT ID FROM tXNCN WHERE cls=1 ORDER BY Num LIMIT 1"));
    for (const char *t : {"tXNCN", "tHSR"})
        gDB.exec(u("UPDATE [%1] SET cls=NULL WHERE ID=?").arg(u(t)), {id});
    open();
    dialog->show();
    pickClass(u("所有班级"));
    int row = -1;
    for (int r = 0; r < model().storedRowCount(); ++r)
        if (model().value(r, StsCol::Id) == id)
            row = r;
    ASSERT_GE(row, 0);
    const QString name = model().text(row, StsCol::Stname);
    const QStringList everywhere = namesOf(id, name);
    UiRecorder ui;
    typeAndEnter(row, StsCol::Stname, name + u("改"));
    dialog->grid->setCurrentCell(row == 0 ? 1 : 0, StsCol::Stname);
    dialog->grid->commit();
    EXPECT_EQ(ui.texts(), QStringList());
    EXPECT_EQ(namesOf(id, name + u("改")), everywhere);
    EXPECT_TRUE(scalar(u("SELECT cls FROM tXNCN WHERE ID=?"), {id}).isNull());
}

// A class teacher corrects his student's name only where he holds every row
// that carries it. 1号 of his 1班 was in 3班 two years ago: by every door of
// the roll the name is kept, in the same words, naming where those rows
// are, before anything is written; the rest of the row is stored. 2号's
// rows are all his: the name reaches every table.
TEST_F(Students, AClassTeacherKeepsANameWhoseRowsHeDoesNotAllHold)
{
    const QString before = u("2019~2020学年");
    const QVariant first = scalar(u("SELECT ID FROM tXNCN WHERE Year=? AND cls=1 AND Num=1"), {year});
    const QVariant second = scalar(u("SELECT ID FROM tXNCN WHERE Year=? AND cls=1 AND Num=2"), {year});
    const QString name = scalar(u("SELECT StName FROM tStu WHERE Id=?"), {first}).toString();
    nameEverywhere();
    gDB.exec(u("INSERT INTO tXNCN(Year, Grade, cls, Num, StName, ID) VALUES (?,1,3,9,?,?)"), {before, name, first});
    gDB.exec(u("INSERT INTO tHSR(Year, XueQi, TestT, Grade, cls, Num, StName, ID) VALUES (?,'上学期','期中考',1,3,9,?,?)"),
             {before, name, first});
    const QStringList everywhere = namesOf(first, name);
    loginAs(u("赵老师"), u("*5**7**8**9**10**19**20**21**22*+初一年+班1班+语文"));
    open();
    dialog->show();
    pickClass(u("1班"));
    BoundGrid *grid = dialog->grid;
    ASSERT_EQ(model().value(0, StsCol::Id), first);
    const QString words = u("姓名没有改，仍是“%1”：改名要改到该学生的每一条记录，"
                            "用户--赵老师的权限不够，请与系统管理员联系!（%2初一年3班不在其权限之内）")
                              .arg(name, before);
    struct Door {
        const char *what;
        std::function<void()> act;
        QStringList told;
        int column; // the row's other cell given, and what it stores
        const char *stored;
    };
    const Door doors[] = {
        {"typed, with the row's other cells",
         [&] {
             typeAndEnter(0, StsCol::Stfrom, u("借读"));
             typeAndEnter(0, StsCol::Stname, u("新名"));
         },
         {words},
         StsCol::Stfrom,
         "借读"},
        {"pasted by 粘贴数据",
         [&] {
             setClipboardText(u("新名\t女"));
             selectBlock(grid, 0, StsCol::Stname, 0, StsCol::Stname);
             dialog->mnu_Paste_Click();
         },
         {u("以下单元格没有改动:\r\n1班1号%1 姓名：").arg(name) + words},
         StsCol::Stsex,
         "女"},
    };
    for (const Door &door : doors) {
        SCOPED_TRACE(door.what);
        UiRecorder ui;
        door.act();
        grid->setCurrentCell(1, StsCol::Stname);
        grid->commit();
        EXPECT_EQ(ui.texts(), door.told);
        EXPECT_EQ(model().text(0, StsCol::Stname), name);
        EXPECT_EQ(scalar(u("SELECT [%1] FROM tXNCN WHERE Year=? AND ID=?").arg(grid->column(door.column).dataField),
                         {year, first})
                      .toString(),
                  u(door.stored));
        EXPECT_EQ(namesOf(first, name), everywhere);
    }
    // His own student's name goes everywhere, pasted as typed.
    const QStringList seconds = namesOf(second, model().text(1, StsCol::Stname));
    UiRecorder ui;
    setClipboardText(u("改过名"));
    selectBlock(grid, 1, StsCol::Stname, 1, StsCol::Stname);
    dialog->mnu_Paste_Click();
    EXPECT_EQ(ui.texts(), QStringList());
    EXPECT_EQ(namesOf(second, u("改过名")), seconds);
}

// Esc cancels: the row being edited is taken back whole, a name entered
// with Enter included, and nothing of it reaches any table; with no row
// being edited Esc closes the dialog, storing nothing. 返回 stores the row.
TEST_F(Students, EscTakesBackTheRowBeingEdited)
{
    open();
    nameEverywhere();
    dialog->show();
    BoundGrid *grid = dialog->grid;
    UiRecorder ui;
    const QString name = model().text(0, StsCol::Stname);
    const QVariant id = model().value(0, StsCol::Id);
    const int line = model().storedRowCount();
    const QStringList everywhere = namesOf(id, name);
    const QStringList before = databaseRows();

    // A name typed and entered: Enter moves on along the row.
    typeAndEnter(0, StsCol::Stname, u("改过名"));
    ASSERT_EQ(model().pendingRow(), 0);
    ASSERT_EQ(grid->currentColumn(), int(StsCol::Stsex));
    pressEsc(grid->view());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(model().hasPendingRow());
    EXPECT_EQ(model().text(0, StsCol::Stname), name);
    EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());

    // A new student typed whole into the new-row line: no row, no record.
    typeAndEnter(line, StsCol::Num, u("31"));
    typeAndEnter(line, StsCol::Stname, u("没存的"));
    ASSERT_EQ(model().pendingRow(), line);
    pressEsc(grid->view());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(model().rowCount(), line + 1);
    EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());

    // Esc in an open editor takes back its cell; the next Esc the row.
    typeAndEnter(0, StsCol::Stname, u("又改名"));
    grid->view()->edit(model().index(0, StsCol::Stfrom));
    QLineEdit *editor = grid->cellEditor();
    ASSERT_NE(editor, nullptr);
    typeText(editor, u("借读"));
    pressEsc(editor);
    EXPECT_EQ(grid->cellEditor(), nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(model().text(0, StsCol::Stname), u("又改名"));
    pressEsc(grid->view());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(model().text(0, StsCol::Stname), name);

    // Nothing being edited: Esc closes, and the closing stores nothing.
    pressEsc(grid->view());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
    EXPECT_EQ(ui.texts(), QStringList());

    // The same name entered and the dialog left by 返回: stored, in every table.
    dialog = std::make_unique<frmsts>();
    dialog->show();
    typeAndEnter(0, StsCol::Stname, u("改过名"));
    dialog->cmdQuit->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(namesOf(id, u("改过名")), everywhere);
    EXPECT_EQ(namesOf(id, name).filter(u(" 0")).size(), 8);
}
