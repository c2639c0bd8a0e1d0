// The student information file into the class roll: its ten columns, the
// rows it refuses, the round trips of the student and two-paper files, and
// the student list's 导入名单 with its dialog.

#include "ExchangeFixture.h"
#include "WriteRightsSupport.h"

#include "exchange/ExchangeError.h"
#include "exchange/ExportCommands.h"
#include "exchange/ExportRuns.h"
#include "exchange/ScoreImport.h"
#include "exchange/frmExcelSts.h"
#include "platform/ui/Messages.h"
#include "platform/ui/frmlstSheet.h"
#include "platform/workbook/WorkbookReader.h"
#include "roster/frmsts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QVariant V; // a blank cell

// Every data row in these tests lists its cells in this order, so a skipped cell needs V as a
// placeholder to keep the later values under their captions.
const Row kCaptions{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"),
                    u("性别"), u("寄宿"), u("本校学籍"), u("类别来源"), u("相片地址")};

// Base of all tests here. It writes a student workbook, imports it through importStsFromExcel with
// the fixture's year and grade, and reads the result back from the roll.
struct StudentImport : ExchangeFixture {
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        // The dialog tests inherit this set-up and build widgets, which Qt allows only once an
        // application object exists.
        qtApp();
    }

    // Returns what writeBook gives for the written file, which the tests use as its path. A test
    // that needs two books at once must pass a second name, since the default one is shared.
    QString book(const std::vector<Row> &rows, const QString &name = u("学生.xlsx"))
    {
        // The captions take sheet row 1, so rows[i] lands on sheet row i + 2. The row numbers
        // expected in refusals and the row limits all count this way.
        std::vector<Row> all{kCaptions};
        all.insert(all.end(), rows.begin(), rows.end());
        return writeBook(folder.file(name), all, u("学生"));
    }

    ImportResult import(const QString &path, int lastRow = 1000)
    {
        return importStsFromExcel(year, grade, path, u("学生"), lastRow);
    }

    // The fields of the roll row of class and number, as texts.
    QStringList roll(int cls, int num)
    {
        // The order matters to callers, which slice it: mid(2, 4) is name, sex, jisu, benxiao.
        // toString() turns NULL into an empty text, so a test that must tell NULL from "" compares
        // dump() instead.
        QStringList out;
        for (const char *f : {"StCode", "zkh", "StName", "StSex", "jisu", "benxiao", "stfrom", "xpAddress"})
            out << rollField(cls, num, u(f)).toString();
        return out;
    }

    // Keeps the order of r.refused, so a comparison checks the order of the refusals as well as
    // which rows they name.
    static QList<int> refusedRows(const ImportResult &r)
    {
        QList<int> rows;
        for (const ImportProblem &p : r.refused)
            rows << p.row;
        return rows;
    }
};

TEST_F(StudentImport, TheTenColumnsAreReadByTheirRulesAndOnlyTheRollIsWritten)
{
    // These are sheet rows 2 to 12. Rows 2 to 5 and 12 are good. Row 6 has no class, 7 a class in
    // words, 8 a fractional class, 9 no number, 10 repeats class 1 number 1 from row 2, and 11 has
    // no name. The number 20230001.0 in row 5 must arrive as the text 20230001, without a decimal
    // part.
    const QString path = book({
        {1, 1, u("S01"), u("03007"), u("甲一"), u("女生"), true, false, u("借读"), u("照片/甲一.jpg")},
        {1, 2, V, V, u("甲二"), u("M"), u("true"), u("False"), V, V},
        {1, 3, V, V, u("甲三"), u("男"), u("是"), u("否"), V, V},
        {2, 1, 20230001.0, V, u("乙一"), V, V, V, V, V},
        {V, 1, V, V, u("无班级"), V, V, V, V, V},
        {u("3班"), 1, V, V, u("文字班级"), V, V, V, V, V},
        {1.5, 2, V, V, u("小数班级"), V, V, V, V, V},
        {1, V, V, V, u("无编号"), V, V, V, V, V},
        {1, 1, V, V, u("甲一"), V, V, V, V, V}, // the same student again
        {1, 4, u("S04"), V, V, u("女"), V, V, V, V},
        {u("１"), u("５"), V, V, u("全角"), V, V, V, V, V}, // class and number as every box reads them
    });
    // The score tables are counted beforehand so that the checks at the end can show the import
    // left their row counts alone.
    const int hsr = count(u("tHSR")), absr = count(u("tABSR"));
    const ImportResult r = import(path);
    EXPECT_EQ(r.rowsImported, 5);
    EXPECT_EQ(r.studentsAdded, 5);
    EXPECT_EQ(refusedRows(r), (QList<int>{6, 7, 8, 9, 10, 11}));
    // refused[0] is sheet row 6 with its blank class, refused[1] is row 7 with 3班. A refusal for a
    // blank cell names the column letter as well as the caption.
    EXPECT_TRUE(r.refused[0].cause.contains(u("班级（A列）为空"))) << r.refused[0].cause.toStdString();
    EXPECT_TRUE(r.refused[1].cause.contains(u("不是整数")));

    // sex: 女 anywhere; 寄宿 TRUE and 本校学籍 FALSE as Boolean or text in any case.
    EXPECT_EQ(roll(1, 1), (QStringList{u("S01"), u("03007"), u("甲一"), u("女"), u("1"), u("0"), u("借读"),
                                       u("照片/甲一.jpg")}));
    EXPECT_EQ(roll(1, 2).mid(2, 4), (QStringList{u("甲二"), u("男"), u("1"), u("0")}));
    // 是 and 否 are not read as Booleans. The student gets 0 and 1, the same values as blank cells
    // give, although 是 and 否 would suggest 1 and 0.
    EXPECT_EQ(roll(1, 3).mid(2, 4), (QStringList{u("甲三"), u("男"), u("0"), u("1")}));
    // Blank cells: the defaults of a new row.
    EXPECT_EQ(roll(2, 1), (QStringList{u("20230001"), u(""), u("乙一"), u("男"), u("0"), u("1"), u(""), u("")}));
    // The full-width １ and ５ were read as class 1 number 5, otherwise this lookup would find no
    // such row.
    EXPECT_EQ(roll(1, 5).mid(2, 1), QStringList{u("全角")});
    EXPECT_EQ(count(u("tXNCN")), 5);
    EXPECT_EQ(gDB.scalar(u("SELECT StName FROM tStu WHERE ID=?"), {rollField(2, 1, u("ID"))}).toString(), u("乙一"));
    EXPECT_EQ(count(u("tHSR")), hsr);
    EXPECT_EQ(count(u("tABSR")), absr);
}

TEST_F(StudentImport, AKnownStudentIsOverwrittenInPlaceAndImportingTwiceAddsNobody)
{
    const qint64 id = addStudent(u("旧名"), 1, 1, u("女"));
    // Values that differ from a new row's defaults, in columns the import file leaves blank. They
    // show below that a blank cell keeps what a known student already has, while a new student
    // gets the default.
    gDB.exec(u("UPDATE tXNCN SET jisu=1, stfrom='本地' WHERE ID=?"), {id});
    const QString path = book({{1, 1, u("S01"), V, u("新名"), V, V, V, V, V}, {1, 2, V, V, u("新生"), V, V, V, V, V}});
    ImportResult r = import(path);
    EXPECT_EQ(r.rowsImported, 2);
    EXPECT_EQ(r.studentsAdded, 1);
    // The same ID means the row was updated in place. A delete followed by an insert could give
    // the student a new ID.
    EXPECT_EQ(rollField(1, 1, u("ID")).toLongLong(), id);
    // The roll and the student's own record show the new name alike.
    EXPECT_EQ(roll(1, 1), (QStringList{u("S01"), u(""), u("新名"), u("女"), u("1"), u("1"), u("本地"), u("")}));
    EXPECT_EQ(gDB.scalar(u("SELECT StName FROM tStu WHERE ID=?"), {id}).toString(), u("新名"));

    // Taken after the first import, so the second run is compared with a roll that already holds
    // both students.
    const auto stu = dump(u("tStu")), xncn = dump(u("tXNCN"));
    r = import(path);
    EXPECT_EQ(r.rowsImported, 2);
    EXPECT_EQ(r.studentsAdded, 0);
    EXPECT_EQ(dump(u("tStu")), stu);
    EXPECT_EQ(dump(u("tXNCN")), xncn);
}

TEST_F(StudentImport, TheRowLimitCountsTheCaptionRowAndFailuresChangeNothing)
{
    const QString path = book({{1, 1, V, V, u("一"), V, V, V, V, V},
                               {1, 2, V, V, u("二"), V, V, V, V, V},
                               {1, 3, V, V, u("三"), V, V, V, V, V}});
    // With a limit of 3 the import reads sheet rows 2 and 3. Row 4, the third student, is reported
    // in unread and is not counted as refused.
    const ImportResult r = import(path, 3);
    EXPECT_EQ(r.rowsImported, 2);
    ASSERT_FALSE(r.unread.isEmpty());
    EXPECT_TRUE(r.unread[0].contains(u("第4行"))) << r.unread[0].toStdString();

    // The roll holds two students by now, so a failing import that cleared or rewrote it would
    // show in the final comparison.
    const auto before = dump(u("tXNCN"));
    // Gives the message of the AppError that run throws, or an empty text when nothing is thrown.
    // An exception of another type is not caught here and fails the test.
    const auto failure = [&](const std::function<void()> &run) {
        try {
            run();
        } catch (const AppError &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_TRUE(failure([&] { importStsFromExcel(year, u("高九年"), path, u("学生"), 1000); }).contains(u("高九年")));
    EXPECT_TRUE(failure([&] { importStsFromExcel(year, grade, path, u("没有"), 1000); }).contains(u("没有工作表")));
    EXPECT_TRUE(failure([&] { importStsFromExcel(u("1900~1901学年"), grade, path, u("学生"), 1000); }).contains(u("学年")));
    QFile notABook(folder.file(u("坏.xlsx")));
    ASSERT_TRUE(notABook.open(QIODevice::WriteOnly));
    notABook.write("not a workbook");
    // Closing flushes the bytes to disk, so the import meets a file with the right extension and
    // the wrong content, not an empty one.
    notABook.close();
    EXPECT_FALSE(failure([&] { importStsFromExcel(year, grade, notABook.fileName(), u("学生"), 1000); }).isEmpty());
    EXPECT_EQ(dump(u("tXNCN")), before);
}

TEST_F(StudentImport, TheStudentExportImportedAgainChangesNothing)
{
    const qint64 a = addStudent(u("甲一"), 1, 1, u("女"));
    // Leading zeros in 0102 and 03007 would be lost if either side handled them as numbers. The
    // name 12345 further down checks the same for a name made of digits.
    gDB.exec(u("UPDATE tXNCN SET jisu=1, benxiao=0, StCode='0102', zkh='03007', stfrom='借读', "
               "xpAddress='照片/甲一.jpg' WHERE ID=?"),
             {a});
    addStudent(u("甲二"), 1, 2);
    const qint64 c = addStudent(u("12345"), 2, 1);
    // NULL must survive the round trip. An import that filled in the defaults 男 and 0 for this
    // student would differ from the dump taken below.
    gDB.exec(u("UPDATE tXNCN SET jisu=NULL, StSex=NULL WHERE ID=?"), {c});
    const auto stu = dump(u("tStu")), xncn = dump(u("tXNCN"));
    UiRecorder ui;
    ui.answers = {MsgResult::No};
    const QString path = folder.file(u("名单.xlsx"));
    ASSERT_TRUE(exportStsToExcel(path, year, grade, -1, {}));
    const QString sheet = WorkbookReader::open(path).sheetNames().last();
    const ImportResult r = importStsFromExcel(year, grade, path, sheet, 1000);
    EXPECT_EQ(r.rowsImported, 3);
    EXPECT_TRUE(r.refused.empty());
    EXPECT_EQ(dump(u("tStu")), stu);
    EXPECT_EQ(dump(u("tXNCN")), xncn);
}

TEST_F(StudentImport, TheTwoPaperExportThroughTheTwoPaperImportGivesTheSamePapers)
{
    // The marks cover a decimal (45.5), the word 缺考, a blank beside a mark, a text with a leading
    // zero (080) and a student with both 语文 papers blank. Each has to come through export and
    // import unchanged.
    const QString source = writeBook(folder.file(u("AB来源.xlsx")),
                                     {{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"), u("性别"), u("文理科"),
                                       u("类别来源"), u("语文1"), u("语文2"), u("数学1"), u("数学2")},
                                      {1, 1, u("S1"), u("03007"), u("甲一"), u("女"), u("文科"), V, 70, 45.5, u("缺考"), V},
                                      {1, 2, V, V, u("甲二"), V, V, V, 60, u("080"), 99, 40},
                                      {2, 1, V, V, u("乙一"), V, u("理科"), V, V, V, 10, 20}},
                                     u("AB"));
    const Exam e = exam();
    // This first import only sets up the state. The test proper is the second one, which reads the
    // exported file over the same papers.
    ASSERT_EQ(importABScoresFromExcel(e, source, u("AB"), 1000).rowsImported, 3);
    const QStringList tables{u("tStu"), u("tXNCN"), u("tHSR"), u("tABSR")};
    // before[i] belongs to tables[i], and the loop at the end relies on that pairing.
    std::vector<std::vector<QVariantList>> before;
    for (const QString &t : tables)
        before.push_back(dump(t));
    UiRecorder ui;
    ui.answers = {MsgResult::No};
    const QString path = folder.file(u("AB导出.xlsx"));
    exportABScoresToExcel(path, year, xueqi, testt, grade, {0}, {u("语文"), u("数学")}, {});
    const QString sheet = WorkbookReader::open(path).sheetNames().last();
    EXPECT_EQ(importABScoresFromExcel(e, path, sheet, 1000).rowsImported, 3);
    for (int i = 0; i < tables.size(); ++i)
        EXPECT_EQ(dump(tables[i]), before[size_t(i)]) << tables[i].toStdString();
}

// ------------------------------------------------------------- the dialog

struct StudentImportDialog : StudentImport {
    // Lives as long as the fixture, so the dialog tests read recorded messages from it without
    // making a recorder of their own.
    UiRecorder ui{UiRecorder::Strict};

    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand to run the slots tied to it. A failed ASSERT_GE leaves only this function, and
    // the calling test goes on.
    static void pick(QComboBox *box, const QString &text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
    }
};

TEST_F(StudentImportDialog, TheListsButtonOpensTheDialogWhichImportsReloadsAndCloses)
{
    registerExportCommands();
    addStudent(u("甲一"), 1, 1);
    const QString path = book({{1, 2, V, V, u("甲二"), V, V, V, V, V}, {3, 1, V, V, u("丙一"), V, V, V, V, V}});
    frmsts w;
    ASSERT_TRUE(w.CmdImport->isEnabled());
    w.CmdImport_Click(); // no grade yet
    EXPECT_EQ(ui.texts(), QStringList{u("请您指定年级!")});
    pick(w.CmbXL, year);
    pick(w.cmbNj, grade);
    EXPECT_EQ(w.lstClss->count(), 2); // 1班, 所有班级

    // The file dialog cancelled: nothing opens.
    ui.files = {QString()};
    w.CmdImport_Click();
    QStringList boxes, captions;
    ui.files = {path};
    // One handler for each modal window, in the order they are expected: the sheet picker, then
    // the import dialog. The last argument is the click that starts the chain. The texts are
    // collected inside and compared afterwards, because the dialog is gone by then.
    whileModal({[](QWidget *picker) {
                    auto *p = qobject_cast<frmlstSheet *>(picker);
                    ASSERT_TRUE(p);
                    p->CmbSheet->setCurrentIndex(0);
                    p->CmdOK_Click();
                },
                [&](QWidget *dialog) {
                    auto *d = qobject_cast<frmExcelSts *>(dialog);
                    ASSERT_TRUE(d);
                    captions << d->windowTitle() << d->txtLoadFile->text() << d->Text2->text() << d->Text1->text()
                             << d->Label1->text() << d->Label2->text() << d->CmdImport->text()
                             << d->CmdQuit->text();
                    boxes << d->txtFiletips->text() << d->txtSheetTips->text() << d->txtTips->text()
                          << d->txtRows->text() << d->txtXl->text() << d->txtNj->text();
                    // No handler presses CmdQuit, so a successful import is expected to close the
                    // dialog by itself.
                    d->CmdImport_Click();
                }},
               [&] { w.CmdImport_Click(); });
    EXPECT_EQ(captions, (QStringList{u("导入Excel学生信息数据"), u("外部文件"), u("工作表"), u("导入为"), u("共"),
                                     u("人"), u("导入"), u("返回")}));
    EXPECT_EQ(boxes, (QStringList{path, u("学生"), year + grade + u("学生信息表"), u("1000"), year, grade}));
    // One message is the earlier request for a grade, the other the success report. The cancelled
    // file dialog added none.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_TRUE(ui.last().startsWith(u("成功导入Excel学生信息数据!"))) << ui.last().toStdString();
    EXPECT_TRUE(ui.last().contains(u("共导入2行数据，其中新增学生2名。")));
    // The list reloaded: class 3 is there.
    EXPECT_EQ(w.lstClss->count(), 4);
    // Only classes 1 and 3 hold students, yet the list is expected to have four entries, and
    // txtClss to give 3.
    EXPECT_EQ(w.txtClss->text(), u("3"));
    w.close();
}

TEST_F(StudentImportDialog, AFailedImportIsToldWithItsCauseAndTheDialogStays)
{
    const QString path = book({{1, 1, V, V, u("甲一"), V, V, V, V, V}});
    // Built directly, without the list window, so the test fills in the boxes that the list's
    // button otherwise fills.
    frmExcelSts d(nullptr);
    d.txtFiletips->setText(path);
    d.txtSheetTips->setText(u("没有这个表"));
    d.txtXl->setText(year);
    d.txtNj->setText(grade);
    // Without show() the isVisible() checks below would fail even if the dialog had stayed open.
    d.show();
    d.CmdImport_Click();
    EXPECT_TRUE(ui.last().startsWith(u("学生信息没有导入，数据库没有任何改动。\n"))) << ui.last().toStdString();
    EXPECT_TRUE(ui.last().contains(u("没有这个表")));
    EXPECT_TRUE(d.isVisible());
    // A sheet of no students: nothing to report as success.
    ui.messages.clear();
    d.txtSheetTips->setText(u("学生"));
    // A limit of 1 covers the caption row alone, so the valid student in row 2 is not read.
    d.txtRows->setText(u("1"));
    d.CmdImport_Click();
    EXPECT_TRUE(ui.last().contains(u("没有可以导入的学生信息"))) << ui.last().toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(count(u("tXNCN")), 0);
}

// The row limit "共 … 人" is read whole, as every number box is: a text it
// cannot read is refused naming the box, and nothing is imported; cleared,
// 0 or negative reads rows 2 to 1000; the limit counts the caption row.
TEST_F(StudentImportDialog, TheRowLimitIsANumberOrRefusedByName)
{
    const QString path = book({{1, 1, V, V, u("甲一"), V, V, V, V, V},
                               {1, 2, V, V, u("甲二"), V, V, V, V, V},
                               {1, 3, V, V, u("甲三"), V, V, V, V, V}});
    const QString refused = u("Excel文件中的最大行数");
    // The file has students in rows 2 to 4. Typing 3 reads rows 2 and 3, so 2 students; 2.5 rounds
    // to 2 and reads row 2 alone; 3.5 rounds to 4 and reads all 3. 1e3 is refused although a
    // floating-point parser would take it as 1000.
    const struct {
        const char *typed;
        int students; // -1: refused
    } cases[] = {
        {"2O0", -1}, {"85abc", -1}, {"&H10", -1}, {"1e3", -1}, {"3行", -1}, // no whole number
        {"", 3},     {"0", 3},      {"-5", 3},                              // the default rows 2 to 1000
        {"3", 2},    {"３", 2},     {" 4 ", 3},   {"2.5", 1},  {"3.5", 3},  // rounded half to even
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from an empty roll, since the expected counts are totals. The hash is
        // taken after the deletes, so it describes the state a refused limit must leave untouched.
        gDB.exec(u("DELETE FROM tXNCN"));
        gDB.exec(u("DELETE FROM tStu"));
        const QByteArray before = databaseHash();
        ui.messages.clear();
        frmExcelSts d(nullptr);
        d.txtFiletips->setText(path);
        d.txtSheetTips->setText(u("学生"));
        d.txtXl->setText(year);
        d.txtNj->setText(grade);
        d.txtRows->setText(u(c.typed));
        d.CmdImport_Click();
        // One click gives one box, even when the limit cuts rows off: the unread rows and the
        // success text share it, which is why the success check uses contains and not startsWith.
        ASSERT_EQ(ui.messages.size(), 1u);
        if (c.students < 0) {
            EXPECT_TRUE(ui.last().contains(refused)) << ui.last().toStdString();
            EXPECT_EQ(databaseHash(), before);
        } else {
            // Rows past the limit are told before it.
            EXPECT_TRUE(ui.last().contains(u("成功导入Excel学生信息数据!"))) << ui.last().toStdString();
            EXPECT_EQ(count(u("tXNCN")), c.students);
        }
    }
}

} // namespace
