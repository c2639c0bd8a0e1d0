/*
 * Runs the import and export button functions with scripted file choices and answers, then checks
 * the recorded messages, the progress calls and the rows in gDB. Each test queues the files and
 * answers on the recorder before calling a button, because the dialogs use them up as they come.
 * An import asks for a file, then for confirmation, then for a sheet, so tests that get as far as
 * the sheet picker wrap the call in withPicker. Workbooks are written into the fixture's folder on
 * the spot.
 */
#include "ShellFixture.h"
#include "shell/Users.h"
#include "platform/ui/Messages.h"
#include "platform/ui/frmlstSheet.h"
#include "platform/workbook/WorkbookWriter.h"
#include "shell/WorkbookButtons.h"

#include <QComboBox>
#include <QDir>
#include <QTimer>

namespace {

const QString kYear = QStringLiteral("2030~2031学年");
const QString kGrade = QStringLiteral("高一年");

struct ButtonTest : ShellFixture {
    // One recorder serves the whole test, so messages and file requests from several button calls
    // pile up in order.
    UiRecorder ui{UiRecorder::Strict};
    QStringList progress; // "shown", "hidden"
    // The first callback logs each change of visibility into progress, and the second is left
    // empty. An empty list therefore means the button stopped before showing any progress.
    Progress bar{[this](bool v) { progress << (v ? u("shown") : u("hidden")); }, {}};

    void SetUp() override
    {
        ShellFixture::SetUp();
        openDatabase();
        // Logged in as the built-in administrator, as the program starts.
        gstrUser = builtinUserName();
    }
    // Writes rows to the first sheet and returns what save() gives, which the tests use as the
    // path to choose. The second, empty sheet gives the picker more than one name to list.
    QString book(const QString &name, const std::vector<QVariantList> &rows)
    {
        WorkbookWriter w(folder.file(name), WorkbookTarget::Replace);
        w.addSheet(u("类型"));
        // Cells count from 1 and the vectors from 0. An empty row writes nothing but still takes
        // its place: {} at index 2 leaves sheet row 3 blank, and the next entry lands in row 4.
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                w.setCell(int(r) + 1, c + 1, rows[r][c]);
        w.addSheet(u("空表"));
        return w.save();
    }
    QStringList examTypes()
    {
        QStringList out;
        for (const QVariantList &r : gDB.rows(u("SELECT Tname FROM testt ORDER BY rowid")))
            out << r[0].toString();
        return out;
    }
    // Answers the sheet picker when it opens while run() runs.
    void withPicker(const std::function<void(frmlstSheet *)> &act, const std::function<void()> &run)
    {
        // The picker is modal, so run() does not return until it is closed. The timer fires inside
        // the picker's own event loop, which lets act fill it in and close it from there.
        bool opened = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *picker = qobject_cast<frmlstSheet *>(QApplication::activeModalWidget());
            if (!picker || opened)
                return;
            // Set before act runs, so that a later tick cannot answer the same picker twice.
            opened = true;
            act(picker);
        });
        timer.start(10);
        run();
        EXPECT_TRUE(opened) << "the sheet picker did not open";
    }
};

const QString kQuestion = QStringLiteral("强烈建议您在导入数据前先导出[考试类型表]进行备份！\r\n"
                                         "您确定要导入[考试类型表]的数据(数据库中的信息将被覆盖)?");

} // namespace

TEST_F(ButtonTest, CancelMissingFileAndNoChangeNothing)
{
    const QStringList before = examTypes();
    const QString file = book(u("类型.xlsx"), {{u("考试类型")}, {u("月考")}});
    // One entry for each call: a cancelled dialog, a file that does not exist, and a real
    // workbook. Only the last gets as far as the question, so a single No is enough.
    ui.files = {QString(), folder.file(u("没有.xlsx")), file};
    ui.answers = {MsgResult::No};
    EXPECT_FALSE(importTesttButton(bar));
    EXPECT_FALSE(importTesttButton(bar));
    EXPECT_FALSE(importTesttButton(bar));

    ASSERT_EQ(ui.fileRequests.size(), 3u);
    EXPECT_FALSE(ui.fileRequests[0].save);
    EXPECT_EQ(ui.fileRequests[0].title, u("保存Excel文件"));
    EXPECT_EQ(ui.fileRequests[0].filter, u("Excel文件(*.xlsx;*.xls)|*.xlsx;*.xls"));
    EXPECT_EQ(ui.fileRequests[0].fileName, u("考试类型表"));
    // Two texts for three calls: the cancelled dialog says nothing.
    EXPECT_EQ(ui.texts(), QStringList({QDir::toNativeSeparators(folder.file(u("没有.xlsx"))) +
                                           u("不存在！请您指定另一个文件名!"),
                                       kQuestion}));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(ui.messages[1].icon, MsgIcon::None);
    EXPECT_EQ(ui.messages[1].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(examTypes(), before);
}

TEST_F(ButtonTest, TheSheetPickerListsTheSheetsAndLeavingItImportsNothing)
{
    const QStringList before = examTypes();
    const QString file = book(u("类型.xlsx"), {{u("考试类型")}, {u("月考")}});
    ui.files = {file};
    ui.answers = {MsgResult::Yes};
    QStringList listed;
    QString caption;
    withPicker(
        [&](frmlstSheet *picker) {
            caption = picker->windowTitle();
            for (int i = 0; i < picker->CmbSheet->count(); ++i)
                listed << picker->CmbSheet->itemText(i);
            picker->cmdQuit_Click();
        },
        [&] { EXPECT_FALSE(importTesttButton(bar)); });
    EXPECT_EQ(caption, QDir::toNativeSeparators(file));
    // The picker's list ends with an empty entry after the two sheet names.
    EXPECT_EQ(listed, list({"类型", "空表", ""}));
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(examTypes(), before);
}

TEST_F(ButtonTest, AnImportShowsProgressThenTheSuccessAndWhatWasLeftOut)
{
    const QString file = book(u("类型.xlsx"), {{u("考试类型")}, {u("月考")}, {}, {u("周考")}});
    ui.files = {file};
    ui.answers = {MsgResult::Yes};
    withPicker(
        [](frmlstSheet *picker) {
            picker->CmbSheet->setCurrentText(u("类型"));
            picker->CmdOK_Click();
        },
        [&] { EXPECT_TRUE(importTesttButton(bar)); });
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first(), u("shown"));
    EXPECT_EQ(progress.last(), u("hidden"));
    // The blank row 3 adds no type and does not end the import: 周考 from row 4 is still read. The
    // types stored before are gone.
    EXPECT_EQ(examTypes(), list({"月考", "周考"}));
    EXPECT_EQ(ui.last(), u("成功导入考试类型数据!"));

    // Teachers: every cell left out, then the success below it.
    gDB.exec(u("INSERT INTO tte(Year,Grade,cls,班主任) VALUES(?,5,1,'旧')"), {kYear});
    // The class cell holds 一班, which is not a number, while the teacher in column C is valid. This
    // makes a row that is imported with one cell reported.
    WorkbookWriter w(folder.file(u("教师.xlsx")), WorkbookTarget::Replace);
    w.addSheet(u("教师"));
    w.setCell(1, 1, u("班级"));
    w.setCell(1, 3, u("语文"));
    w.setCell(2, 1, u("一班"));
    w.setCell(2, 3, u("李明"));
    ui.files = {w.save()};
    ui.answers = {MsgResult::Yes};
    withPicker(
        [](frmlstSheet *picker) {
            picker->CmbSheet->setCurrentText(u("教师"));
            picker->CmdOK_Click();
        },
        [&] { EXPECT_TRUE(importTeButton(kYear, kGrade, bar)); });
    // The confirmation is the last text but one, since the result message follows it.
    EXPECT_TRUE(ui.texts()[ui.texts().size() - 2].startsWith(u("强烈建议您在导入数据前先导出[教师班主任定义表]进行备份！\r\n")));
    EXPECT_EQ(ui.last(), u("共导入1行数据。\n以下1个单元格没有导入：\n"
                           "第2行A列：班级“一班”不是数字，这一行以班级0保存，不会在名单中显示\n\n成功导入教师班主任定义表!"));
    // The old row of class 1 for this year has been replaced, and the new one is kept under class
    // 0 with its teacher.
    EXPECT_EQ(gDB.rows(u("SELECT cls,语文 FROM tte WHERE Year=?"), {kYear}),
              (std::vector<QVariantList>{{0, u("李明")}}));
}

TEST_F(ButtonTest, YearAndGradeAreAskedForBeforeAnyDialog)
{
    EXPECT_FALSE(importSubDimButton(QString(), kGrade, bar));
    importTeButton(kYear, QString(), bar);
    exportSubDimButton(kYear, QString(), bar);
    EXPECT_EQ(ui.texts(), list({"请指定学年!", "请指定年级!", "请指定年级!"}));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(ui.messages[2].icon, MsgIcon::Information);
    // No file dialog was requested, so the missing year or grade stopped each button first.
    EXPECT_TRUE(ui.fileRequests.empty());
}

TEST_F(ButtonTest, AnExportAsksWhereProposingItsName)
{
    gDB.exec(u("INSERT INTO tsubdim(Year,Grade,Subject,Subcode,Maxs) VALUES(?,5,'语文',1,150)"), {kYear});
    // The first export is cancelled at the file dialog and the second is given a path. The No
    // answers the offer to open the finished file.
    ui.files = {QString(), folder.file(u("限.xlsx"))};
    ui.answers = {MsgResult::No};
    exportSubDimButton(kYear, kGrade, bar);
    // Checked between the two calls: progress is not shown until a file has been chosen.
    EXPECT_TRUE(progress.isEmpty());
    exportSubDimButton(kYear, kGrade, bar);
    ASSERT_EQ(ui.fileRequests.size(), 2u);
    EXPECT_TRUE(ui.fileRequests[0].save);
    EXPECT_EQ(ui.fileRequests[0].title, u("保存Excel文件"));
    EXPECT_EQ(ui.fileRequests[0].filter, u("Excel工作簿(*.xlsx)|*.xlsx"));
    EXPECT_EQ(ui.fileRequests[0].fileName, kYear + kGrade + u("科目定义表"));
    EXPECT_EQ(progress, list({"shown", "hidden"}));
    EXPECT_EQ(ui.texts(), list({"成功导出成绩!您现在打开Excel文件么?"}));
    EXPECT_TRUE(QFileInfo::exists(folder.file(u("限.xlsx"))));
}
