// The import entry and the import dialog, driven as a user would.

#include "QtApp.h"
#include "platform/ui/DialogKit.h"
#include "ExchangeFixture.h"
#include "WorkbookFixtures.h"

#include "exchange/ExchangeCommands.h"
#include "exchange/ImportEntry.h"
#include "entry/frmScoreInputByKS.h"
#include "exchange/frmImportExcel.h"
#include "exchange/frmImportExcelAB.h"
#include "exchange/frmImportExcelByKSNum.h"
#include "exchange/frmImportExcelTwoNJ.h"
#include "platform/ui/frmlstSheet.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/WorkbookReader.h"
#include "shell/CommandRegistry.h"
#include "shell/PathFiles.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

// A default-constructed QVariant, used in the rows given to writeBook for a cell left blank.
const QVariant V;

// Shared ground of the dialog tests. A test stores the subject mapping, builds a dialog, fills it
// with prepare and presses its buttons by calling their handlers; what the user would see is then
// read from ui, and what was stored from gDB.
struct DialogTest : ExchangeFixture {
    UiRecorder ui;
    // Read by prepare when it is called, so a test may point it at another workbook first.
    QString book;

    // The base set-up has to come first, since the student is written to its database and the
    // workbook to its folder. qtApp() is called here because Qt widgets need an application object
    // before the first one is built.
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        qtApp();
        addStudent(u("张三"), 1, 1);
        // Columns A to H describe the student, and scores start at I. 语文 is also the system's name
        // of the subject, while 数学成绩 is not, so the mapping has one caption that fits as it stands
        // and one that needs an edit.
        book = writeBook(folder.file(u("成绩.xlsx")),
                         {{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"), u("性别"), u("文理科"),
                           u("类别来源"), u("语文"), u("数学成绩")},
                          {1, 1, V, V, u("张三"), V, V, V, 91, 82}});
    }

    // The stored mapping as pairs of Excel caption and system subject, in the order the rows were
    // inserted.
    std::vector<std::pair<QString, QString>> mapping()
    {
        std::vector<std::pair<QString, QString>> out;
        // Without ORDER BY, SQLite promises no order, and the tests compare whole lists and look
        // at the last pair.
        for (const QVariantList &r : gDB.rows(u("SELECT ExcelSubs, SysSubs FROM tSubsRelation ORDER BY rowid")))
            out.emplace_back(r[0].toString(), r[1].toString());
        return out;
    }

    // The dialog as the import command leaves it, for the exam of the fixture.
    void prepare(frmImportExcel &d)
    {
        // Path and sheet are normally handed over by the menu command; a dialog built directly in
        // a test has to be given them.
        d.txtPath->setText(book);
        d.txtSheet->setText(u("成绩"));
        d.CmbXL->setEditText(year);
        d.CmbXueqi->setEditText(xueqi);
        d.CmbTestt->setEditText(testt);
        // The grade is picked from the list, not typed. findText gives -1 for a text that is not
        // there, which would leave no grade chosen.
        d.cmbNj->setCurrentIndex(d.cmbNj->findText(grade));
    }
};

} // namespace

TEST_F(DialogTest, TheDialogPresetsItsChoicesAndShowsTheMapping)
{
    // Stored before the dialog is built, so that its grid has the two captions to show.
    storeSubjectMapping(WorkbookReader::open(book), u("成绩"));
    frmImportExcel d;
    EXPECT_EQ(d.windowTitle(), u("导入Excel数据"));
    EXPECT_EQ(d.CmbTestt->currentText(), u("分班成绩"));
    EXPECT_EQ(d.CmbXueqi->currentText(), u("上学期"));
    EXPECT_EQ(d.cmbNj->currentText(), QString()); // no main window to take it from
    EXPECT_EQ(d.txtRows->text(), u("1000"));
    // The line joins year, term, grade and exam type. With no grade chosen that part is simply
    // left out, and choosing 初二年 below puts it between term and exam type.
    EXPECT_EQ(d.txtTips->text(), d.CmbXL->currentText() + u("上学期分班成绩"));
    d.cmbNj->setCurrentIndex(d.cmbNj->findText(u("初二年")));
    EXPECT_EQ(d.txtTips->text(), d.CmbXL->currentText() + u("上学期初二年分班成绩"));

    ASSERT_EQ(d.grid->columnCount(), 3);
    EXPECT_EQ(d.grid->column(0).caption, u("Excel中的科目"));
    // The caption comes from the workbook and is locked; only the system's subject beside it may
    // be changed.
    EXPECT_TRUE(d.grid->column(0).locked);
    EXPECT_EQ(d.grid->column(1).caption, u("系统内的科目"));
    EXPECT_FALSE(d.grid->column(1).locked);
    EXPECT_FALSE(d.grid->column(2).visible);
    EXPECT_EQ(d.grid->model()->rowCount(), 2);
    // Rows and columns count from 0, so this is the second caption, from column J.
    EXPECT_EQ(d.grid->text(1, 0), u("数学成绩"));
}

// Checks the box and the limit taken from it separately, because they may differ: "-5" stays in
// the box as typed, yet lastRow() falls back to 1000.
TEST_F(DialogTest, TheRowsBoxKeepsANumber)
{
    frmImportExcel d;
    // The text typed, the text in the box after takeNumberBox, and the row limit the dialog then
    // works with. 1500.7 goes up to 1501, the half in 2.5 goes to the even 2, a letter leaves the
    // box blank, and a full-width digit becomes a plain one.
    struct Case {
        const char *typed, *shown;
        int lastRow;
    };
    // Read as the student file's import reads it: the nearest whole number,
    // and not above 0 the default rows.
    for (const Case &c : {Case{"-5", "-5", 1000}, Case{"a", "", 1000}, Case{"0", "0", 1000}, Case{"", "", 1000},
                          Case{"2000", "2000", 2000}, Case{"1500.7", "1501", 1501}, Case{"2.7", "3", 3},
                          Case{"2.5", "2", 2}, Case{"３", "3", 3}}) {
        // One dialog serves all cases, so the box is emptied first; otherwise the keys would add
        // to the previous number.
        d.txtRows->clear();
        ui.messages.clear();
        typeKeys(d.txtRows, u(c.typed));
        // Every case is accepted, even a blank or negative one, since lastRow() has a default to
        // fall back on.
        EXPECT_TRUE(takeNumberBox(d.txtRows)) << c.typed;
        EXPECT_EQ(d.txtRows->text(), u(c.shown)) << c.typed;
        EXPECT_EQ(d.lastRow(), c.lastRow) << c.typed;
    }
}

// Takes away one choice at a time and clicks after each. Exactly two messages in this order show
// that a click asks for the one thing missing and stops there, before any score row is written.
TEST_F(DialogTest, ImportNeedsAnExamTypeAndAGrade)
{
    frmImportExcel d;
    prepare(d);
    d.CmbTestt->setEditText(QString());
    d.CmdImport_Click();
    // The exam type is put back, so that the missing grade alone stops the second click.
    d.CmbTestt->setEditText(testt);
    d.cmbNj->setCurrentIndex(-1);
    d.CmdImport_Click();
    EXPECT_EQ(ui.texts(), (QStringList{u("请指定考试类型"), u("请指定要导到哪一年级!")}));
    EXPECT_EQ(count(u("tHSR")), 0);
}

TEST_F(DialogTest, ATypedExamTypeOutsideTheListIsRefused)
{
    storeSubjectMapping(WorkbookReader::open(book), u("成绩"));
    frmImportExcel d;
    prepare(d);
    // The box can be edited, so it can hold a text that its list does not offer.
    d.CmbTestt->setEditText(u("期中考试"));
    d.CmdImport_Click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui.last(), u("考试类型“期中考试”不在考试类型列表中，成绩没有导入。"
                           "请从列表中选择考试类型，或先在系统设置中添加这个考试类型。"));
    EXPECT_EQ(count(u("tHSR")), 0);
    EXPECT_EQ(count(u("tABSR")), 0);
    EXPECT_FALSE(gDB.hasColumn(u("tHSR"), u("数学成绩"))); // not even a new subject's columns
    EXPECT_FALSE(d.Pro->isVisible());
}

// With a row limit below the last filled row the import still runs, but its message has to begin
// with the rows left out, so that the word of success is not taken for the whole file.
TEST_F(DialogTest, WhatWasNotReadComesBeforeTheWordOfSuccess)
{
    // Replaced before prepare, which copies the path into the dialog.
    book = writeBook(folder.file(u("三行.xlsx")), {{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"), u("性别"),
                                                    u("文理科"), u("类别来源"), u("语文")},
                                                   {1, 1, V, V, u("张三"), V, V, V, 91},
                                                   {1, 2, V, V, u("李四"), V, V, V, 92}});
    storeSubjectMapping(WorkbookReader::open(book), u("成绩"));
    frmImportExcel d;
    prepare(d);
    // The limit counts sheet rows, captions included: row 1 is the captions, row 2 is 张三, and 李四
    // in row 3 is past it.
    d.txtRows->setText(u("2"));
    d.CmdImport_Click();
    // One row and one score, 张三's 91. The limit proposed is 3, the row where unread data was
    // found.
    EXPECT_EQ(ui.last(),
              u("工作表第3行还有数据，在指定的最大行数2之后，没有读取，也没有导入。\n"
                "如需导入这些行，请把最大行数改为3或更大，再导入一次。\n\n"
                "成绩数据导入成功,强烈建议您重新启动该程序以便生效！谢谢!\n\n共导入1行数据。\n改动成绩1个。"));
}

// A QDialog passes an Enter that its line edit does not use to its default button, so a dialog
// with the import button in that role would start writing scores while the user is still typing.
TEST_F(DialogTest, EnterInAChoiceImportsNothing)
{
    frmImportExcel d;
    prepare(d);
    // Shown for real, since focus needs a visible window and the check below asks whether Enter
    // closed it.
    d.show();
    // Enter ends the typing of an exam type or a row count; only the button imports.
    for (QWidget *typed : std::initializer_list<QWidget *>{d.CmbTestt->lineEdit(), d.CmbXL->lineEdit(), d.txtRows}) {
        typed->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(typed, &enter);
    }
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(count(u("tHSR")), 0);
}

TEST_F(DialogTest, ImportTakesTheMappingAsEditedAndReports)
{
    storeSubjectMapping(WorkbookReader::open(book), u("成绩"));
    frmImportExcel d;
    prepare(d);
    // Typed into the grid and not yet stored when the button is pressed.
    d.grid->setValue(1, 1, u("数学"));
    // The click has to store the grid's edit before the import reads the mapping. Otherwise the 82
    // would go to a subject named 数学成绩 and not to 数学.
    d.CmdImport_Click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    // One student row with two scores, 91 and 82.
    EXPECT_EQ(ui.last(),
              u("成绩数据导入成功,强烈建议您重新启动该程序以便生效！谢谢!\n\n共导入1行数据。\n改动成绩2个。"));
    // A plain import fills both score tables: one subject is checked in tHSR, the other in tABSR.
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("数学")).toString(), u("82"));
    EXPECT_EQ(scoreField(u("tABSR"), 1, 1, u("语文")).toString(), u("91"));
    EXPECT_FALSE(d.Pro->isVisible());
}

TEST_F(DialogTest, AFailedImportSaysWhyAndThatNothingChanged)
{
    storeSubjectMapping(WorkbookReader::open(book), u("成绩"));
    frmImportExcel d;
    prepare(d);
    // Broken only after the mapping was stored, which needs a readable workbook. The bytes begin
    // with the ZIP signature an xlsx file has, but no archive follows. The space after \x04 also
    // ends the escape; a b directly behind it would be read as part of the number.
    writeFile(book, QByteArray("PK\x03\x04 broken"));
    d.CmdImport_Click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    // First that nothing was changed, then the cause, and the path so that the user knows which
    // file is meant.
    EXPECT_TRUE(ui.last().startsWith(u("成绩数据没有导入，数据库没有任何改动。\n无法读取Excel文件"))) << ui.last().toStdString();
    EXPECT_TRUE(ui.last().contains(book));
    EXPECT_EQ(count(u("tHSR")), 0);
}

TEST_F(DialogTest, TheReturnButtonRestartsTheProgram)
{
    const QString db = gDB.path();
    // The restart opens the database from the saved path, so the path of the test's own database
    // is saved beforehand; the last checks expect gDB to be open on it again.
    saveDBPath(db, u("test.mdb"));
    int windows = 0;
    // The last hook counts instead of opening a main window, which lets the test see that the
    // restart got that far.
    installStartupHooks({{}, [] { return true; }, [&] { ++windows; }});
    {
        frmImportExcel d;
        d.cmdQuit_Click();
        // Leaving by the return button still ends with Accepted, not Rejected.
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
    }
    // The counting hook refers to a local variable of this test, so it must not stay installed
    // after the test ends.
    installStartupHooks({});
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(gDB.isOpen());
    EXPECT_EQ(gDB.path(), db);
}

// ---------------------------------------------------------------- the command

TEST_F(DialogTest, TheImportCommandsAreRegisteredAndTheEntryGetsItsHook)
{
    // The hook is static and may have been set by an earlier test; cleared first, it can only come
    // from the registration below.
    frmScoreInputByKS::importHook = nullptr;
    registerExchangeCommands();
    for (const char *item : {"mnu_importFromExcel", "mnu_importFromExcelAB", "mnu_TwoNjExcelScore", "mnu_BlankExcel",
                             "mnu_BlankExcelAB", "mnu_ExcelScoreDataFormat", "mnu_ExcelScoreDataFormatAB",
                             "mnu_ExcelScoreDataFormatDNJ"})
        EXPECT_TRUE(hasCommand(u(item))) << item;
    EXPECT_TRUE(bool(frmScoreInputByKS::importHook));
}

TEST_F(DialogTest, TheCommandStoresTheCaptionsAndOpensTheDialog)
{
    // The path the next file dialog answers with. With no path left the dialog counts as
    // cancelled, which the cancelling tests use.
    ui.files = {book};
    QString caption, shownPath, shownSheet;
    QStringList sheets;
    // The handlers take the modal windows in the order they open: first the sheet picker, then the
    // import dialog. They run while the command is still waiting, so what is checked later is
    // copied into locals.
    whileModal({[&](QWidget *w) {
                    auto *picker = qobject_cast<frmlstSheet *>(w);
                    ASSERT_TRUE(picker);
                    caption = picker->windowTitle();
                    for (int i = 0; i < picker->CmbSheet->count(); ++i)
                        sheets << picker->CmbSheet->itemText(i);
                    picker->CmdOK_Click(); // the empty entry: refused, the picker stays
                    picker->CmbSheet->setCurrentIndex(0);
                    picker->CmdOK_Click();
                },
                [&](QWidget *w) {
                    auto *dialog = qobject_cast<frmImportExcel *>(w);
                    ASSERT_TRUE(dialog);
                    shownPath = dialog->txtFiletips->text();
                    shownSheet = dialog->txtSheetTips->text();
                    EXPECT_EQ(dialog->txtPath->text(), book);
                    EXPECT_EQ(dialog->txtSheet->text(), u("成绩"));
                    // Closed without importing; only then does the command return.
                    dialog->close();
                }},
               [] { mnu_importFromExcel_Click(); });
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].title, u("打开Excel文件"));
    EXPECT_EQ(ui.fileRequests[0].filter, u("Excel文件(*.xlsx;*.xls)|*.xlsx;*.xls"));
    EXPECT_EQ(caption, book);
    // The picker lists the workbook's sheet and a blank entry, and starts on the blank one, so an
    // OK without a choice is refused.
    EXPECT_EQ(sheets, (QStringList{u("成绩"), QString()}));
    EXPECT_EQ(ui.texts(), QStringList{u("请选择工作表!")});
    EXPECT_EQ(shownPath, book);
    EXPECT_EQ(shownSheet, u("成绩"));
    // Each caption is first mapped to its own name, in column order. The user corrects it in the
    // dialog, as 数学成绩 needs.
    EXPECT_EQ(mapping(), (std::vector<std::pair<QString, QString>>{{u("语文"), u("语文")}, {u("数学成绩"), u("数学成绩")}}));
}

// The stored mapping may be replaced only once a sheet has been chosen. An old pair is put in
// first and has to survive both ways of backing out.
TEST_F(DialogTest, CancellingChangesNothing)
{
    gDB.exec(u("INSERT INTO tSubsRelation(SysSubs,ExcelSubs) VALUES ('旧','旧')"));
    // The file dialog cancelled, then the picker left with "返回".
    mnu_importFromExcel_Click();
    ui.files = {book};
    whileModal({[](QWidget *w) { qobject_cast<frmlstSheet *>(w)->cmdQuit_Click(); }},
               [] { mnu_importFromExcel_Click(); });
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(mapping(), (std::vector<std::pair<QString, QString>>{{u("旧"), u("旧")}}));
}

TEST_F(DialogTest, AFileThatIsNoWorkbookIsNamedWithItsCause)
{
    const QString path = folder.file(u("名单.xls"));
    writeFile(path, QByteArray("not a workbook"));
    ui.files = {path};
    // No handler for a modal window is needed: the file fails before the picker would open, and
    // one error message is all that appears.
    mnu_importFromExcel_Click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui.last().contains(path)) << ui.last().toStdString();
    EXPECT_FALSE(ui.last().contains(u("office")));
}

// ------------------------------------------------------------------- the twins

TEST_F(DialogTest, TheTwinDialogsDifferAsTheirSettingsSay)
{
    frmImportExcelAB ab;
    EXPECT_EQ(ab.windowTitle(), u("导入Excel数据(AB卷)"));
    // isHidden() is asked because these dialogs are never shown: isVisible() would be false for
    // every child, while isHidden() tells whether the widget itself was hidden.
    EXPECT_FALSE(ab.cmdTips->isHidden());
    // The captions are the columns the import fills: shown, not edited.
    EXPECT_TRUE(ab.grid->column(1).locked);

    frmImportExcelByKSNum room;
    EXPECT_EQ(room.windowTitle(), u("导入Excel数据(按考场、座位号的顺序)"));
    EXPECT_TRUE(room.cmdTips->isHidden());

    frmImportExcelTwoNJ two;
    EXPECT_EQ(two.windowTitle(), u("导入Excel数据(双年级考室合编)"));
    EXPECT_TRUE(two.cmbNj->isHidden());
    // With the grade box hidden, the line goes from the term straight to the exam type.
    EXPECT_EQ(two.txtTips->text(), two.CmbXL->currentText() + u("上学期分班成绩"));
    two.CmbTestt->setEditText(QString());
    two.CmdImport_Click();
    EXPECT_EQ(ui.last(), u("请指定考试类型"));
    // No grade to ask for: the rows name theirs in C, where a plain file has
    // 学籍号; such a file is refused whole, naming this layout's blank file.
    prepare(two);
    // The book is the plain file, with 学籍号 in C where this layout expects 年级.
    two.CmdImport_Click();
    EXPECT_TRUE(ui.last().contains(u("C列“学籍号”应是“年级”"))) << ui.last().toStdString();
    EXPECT_TRUE(ui.last().contains(u("菜单[成绩]->[双年级考场合并Excel成绩文件格式]"))) << ui.last().toStdString();
}

// Runs the import by room from the hook of the entry window. Unlike the plain dialog it stays open
// after importing, can import again, and its return button restarts nothing.
TEST_F(DialogTest, TheImportByRoomRunsFromTheEntryWindowAndStaysOpen)
{
    // This import looks for a stored score row with the same room and seat, so the student gets
    // one: room 3, seat 1.
    addRow(int(gDB.scalar(u("SELECT ID FROM tXNCN")).toLongLong()), 1, {{u("num"), 1}, {u("KS"), 3}, {u("KSNum"), 1}});
    // "03" is matched as room 3 and brings the 66; room 5, seat 5 belongs to nobody and has to be
    // reported.
    const QString rooms =
        writeBook(folder.file(u("按考场.xlsx")), {{u("考场"), u("座位号"), u("语文")}, {u("03"), 1, 66}, {5, 5, 1}});
    registerExchangeCommands();
    frmScoreInputByKS w;
    // Picks the entry from the list if it is there; otherwise findText gives -1 and the text is
    // typed, provided the box can be edited.
    auto choose = [](QComboBox *box, const QString &text) {
        box->setCurrentIndex(box->findText(text));
        if (box->currentText() != text && box->isEditable())
            box->setEditText(text);
    };
    choose(w.CmbYear, year);
    choose(w.CmbXueqi, xueqi);
    choose(w.cmbTesttype, testt);
    choose(w.cmbgrade, grade);

    // The file dialog cancelled, then the picker left with "返回": nothing.
    frmScoreInputByKS::importHook(w);
    ui.files = {rooms};
    whileModal({[](QWidget *p) { qobject_cast<frmlstSheet *>(p)->cmdQuit_Click(); }},
               [&] { frmScoreInputByKS::importHook(w); });
    EXPECT_TRUE(ui.texts().isEmpty());
    // One request for the cancelled file dialog and one for the picker that was left.
    EXPECT_EQ(ui.fileRequests.size(), 2u);

    int windows = 0;
    installStartupHooks({{}, [] { return true; }, [&] { ++windows; }});
    ui.files = {rooms};
    QStringList presets;
    QString noneWritten;
    bool openAfterImport = false;
    whileModal({[](QWidget *p) {
                    auto *picker = qobject_cast<frmlstSheet *>(p);
                    picker->CmbSheet->setCurrentIndex(0);
                    picker->CmdOK_Click();
                },
                [&](QWidget *p) {
                    auto *d = qobject_cast<frmImportExcelByKSNum *>(p);
                    ASSERT_TRUE(d);
                    // The choices made in the entry window have to arrive here without being set
                    // again.
                    presets << d->CmbXL->currentText() << d->CmbXueqi->currentText() << d->CmbTestt->currentText()
                            << d->cmbNj->currentText();
                    d->CmdImport_Click();
                    openAfterImport = d->isVisible();
                    // Once more, after the room has moved: no seat matches.
                    const QString report = ui.last();
                    // With every score row in room 7, neither file row finds a seat, and the
                    // message must say that nothing was imported.
                    gDB.exec(u("UPDATE tHSR SET KS=7"));
                    d->CmdImport_Click();
                    noneWritten = ui.last();
                    // Drops the second message so that the checks at the end see the first report
                    // again; the next line confirms that the second import added exactly one.
                    ui.messages.pop_back();
                    ASSERT_EQ(ui.last(), report);
                    gDB.exec(u("UPDATE tHSR SET KS=3"));
                    d->cmdQuit_Click();
                }},
               [&] { frmScoreInputByKS::importHook(w); });
    // Takes out the hook that refers to the local counter before the test ends.
    installStartupHooks({});
    EXPECT_EQ(presets, (QStringList{year, xueqi, testt, grade}));
    EXPECT_TRUE(noneWritten.startsWith(u("没有导入任何成绩："))) << noneWritten.toStdString();
    EXPECT_TRUE(openAfterImport);
    EXPECT_EQ(windows, 0); // 返回 closes the dialog only
    // No advice to restart here, unlike the plain import, since the user goes on working in the
    // entry window.
    EXPECT_TRUE(ui.last().startsWith(u("成绩数据导入成功！谢谢!"))) << ui.last().toStdString();
    EXPECT_TRUE(ui.last().contains(u("共导入1行数据。")));
    EXPECT_TRUE(ui.last().contains(u("第3行：考场5座位号5没有对应的学生"))) << ui.last().toStdString();
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("语文")), QVariant(u("66")));
    // 考场 and 座位号 locate the student and are not offered as subjects.
    EXPECT_EQ(mapping(), (std::vector<std::pair<QString, QString>>{{u("语文"), u("语文")}}));
}

TEST_F(DialogTest, TheOtherCommandsTakeTheirCaptionsAndOpenTheirDialogs)
{
    // Cancelled file dialogs, then a picker left with "返回": nothing.
    mnu_importFromExcelAB_Click();
    mnu_TwoNjExcelScore_Click();
    ui.files = {book};
    whileModal({[](QWidget *w) { qobject_cast<frmlstSheet *>(w)->cmdQuit_Click(); }},
               [] { mnu_TwoNjExcelScore_Click(); });
    EXPECT_TRUE(ui.texts().isEmpty());
    // Two cancelled dialogs and one file whose picker was left.
    EXPECT_EQ(ui.fileRequests.size(), 3u);

    // Two papers: every caption from I on, past AC.
    Row captions{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"), u("性别"), u("文理科"), u("类别来源")};
    for (int c = 9; c <= 42; ++c)
        captions.push_back(u("科%1").arg(c));
    const QString wide = writeBook(folder.file(u("宽.xlsx")), {captions});
    QString title;
    bool mappingLocked = false;
    auto pickFirst = [](QWidget *w) {
        auto *picker = qobject_cast<frmlstSheet *>(w);
        picker->CmbSheet->setCurrentIndex(0);
        picker->CmdOK_Click();
    };
    ui.files = {wide};
    whileModal({pickFirst,
                [&](QWidget *w) {
                    auto *d = qobject_cast<frmImportExcelAB *>(w);
                    ASSERT_TRUE(d);
                    title = d->windowTitle();
                    mappingLocked = d->grid->column(1).locked;
                    d->close();
                }},
               [] { mnu_importFromExcelAB_Click(); });
    EXPECT_EQ(title, u("导入Excel数据(AB卷)"));
    EXPECT_TRUE(mappingLocked);
    // 42 - 9 + 1 = 34 captions, the last one 科42.
    EXPECT_EQ(mapping().size(), 34u);
    EXPECT_EQ(mapping().back().first, u("科42"));

    // Two grades: I to AB.
    ui.files = {wide};
    whileModal({pickFirst,
                [&](QWidget *w) {
                    auto *d = qobject_cast<frmImportExcelTwoNJ *>(w);
                    ASSERT_TRUE(d);
                    title = d->windowTitle();
                    d->close();
                }},
               [] { mnu_TwoNjExcelScore_Click(); });
    EXPECT_EQ(title, u("导入Excel数据(双年级考室合编)"));
    EXPECT_EQ(mapping().size(), 20u);
    EXPECT_EQ(mapping().back().first, u("科28"));
}
