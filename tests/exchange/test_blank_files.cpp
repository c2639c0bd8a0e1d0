// Blank score files without students and the format descriptions.

#include "ExchangeFixture.h"
#include "WorkbookFixtures.h"

#include "exchange/BlankScoreFiles.h"
#include "exchange/ExchangeCommands.h"
#include "exchange/frmExcelDataFormat.h"
#include "exchange/frmExcelDataFormatAB.h"
#include "exchange/frmExcelDataFormatDNJ.h"
#include "exchange/SampleSheetPicture.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/WorkbookReader.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Writes blank score files into the fixture's folder, through the commands and through the format
// dialogs, and reads each one back to check the captions. The recorder takes the place of the
// message boxes, the save dialog and the desktop: a test queues answers in ui.files before a click
// and reads the messages, requests and opened files afterwards. The member shown refers to the
// recorder's own list, so it grows with every file opened during a test and needs no refreshing.
struct BlankFileTest : ExchangeFixture {
    UiRecorder ui{UiRecorder::Strict};
    const QStringList &shown = ui.shownFiles;

    // GoogleTest calls just this override, so the fixture's own setup runs only because it is
    // called here.
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        qtApp();
    }

    // Sheet columns count from 1 and the list from 0: the caption of column I, the ninth, is at
    // index 8, where the subjects begin.
    static QStringList row1(const Sheet &sheet)
    {
        QStringList out;
        for (int c = 1; c <= sheet.colCount(); ++c)
            out << sheet.cell(1, c).text();
        return out;
    }
};

} // namespace

TEST_F(BlankFileTest, TheCaptionRowHoldsEverySubjectOnceOrTwice)
{
    gDB.exec(u("UPDATE tsubs SET iVisible=0 WHERE Subject=?"), {u("美术")}); // hidden still counts
    const QStringList subjects = blankFileSubjects();
    // The column counts below rest on this number, so another number of subjects stops the test
    // here.
    ASSERT_EQ(subjects.size(), 17);
    struct Case {
        bool twoPapers;
        // Eight fixed captions come before the subjects: 8 + 17 = 25 columns with one per subject,
        // 8 + 2 * 17 = 42 with two papers each.
        int columns; // A to Y, A to AP
    };
    for (const Case c : {Case{false, 25}, Case{true, 42}}) {
        const QString path = folder.file(c.twoPapers ? u("ab.xlsx") : u("plain.xlsx"));
        c.twoPapers ? createBlankExcelAB(path) : createBlankExcel(path);
        const WorkbookReader book = WorkbookReader::open(path);
        ASSERT_EQ(book.sheetNames().size(), 1);
        const Sheet sheet = book.sheet(0);
        EXPECT_EQ(sheet.rowCount(), 1);
        const QStringList captions = row1(sheet);
        EXPECT_EQ(captions.size(), c.columns);
        EXPECT_EQ(captions.mid(0, 8), (QStringList{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"),
                                                   u("性别"), u("文理科"), u("类别来源")}));
        if (c.twoPapers)
            EXPECT_EQ(captions.mid(8, 4), (QStringList{subjects[0] + u("1"), subjects[0] + u("2"),
                                                       subjects[1] + u("1"), subjects[1] + u("2")}));
        else
            EXPECT_EQ(captions.mid(8), subjects);
    }
    // Written, shown at once, and no message.
    EXPECT_EQ(shown.size(), 2);
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(BlankFileTest, AnExistingWorkbookGetsOneMoreSheetAndKeepsTheOthers)
{
    const QString path = folder.file(u("学校.xlsx"));
    {
        // The braces end the writer's life before the package is unzipped for the comparison.
        WorkbookWriter w(path);
        w.addSheet(u("一班"));
        w.setText(1, 1, u("名单"));
        w.setNumber(2, 2, 3.5);
        w.addSheet(u("二班"));
        w.setText(5, 5, u("x"));
        w.save();
    }
    // The parts have to be read before the call, because createBlankExcel adds its sheet to this
    // same file.
    const auto before = unzipAll(path);
    createBlankExcel(path);
    const auto after = unzipAll(path);
    // Only the package's sheet list, its relationships and content types
    // change; every part that was there otherwise stays byte for byte.
    const QStringList changes{u("xl/workbook.xml"), u("xl/_rels/workbook.xml.rels"), u("[Content_Types].xml")};
    // The loop walks the old parts only, so the part of the added sheet, which has no counterpart,
    // needs no exception.
    for (const auto &[part, bytes] : before) {
        if (changes.contains(part))
            continue;
        // at() throws on a missing key, so the part's presence is asserted before its bytes are
        // compared.
        ASSERT_TRUE(after.count(part)) << part.toStdString();
        EXPECT_EQ(after.at(part), bytes) << part.toStdString();
    }
    const WorkbookReader book = WorkbookReader::open(path);
    ASSERT_EQ(book.sheetNames().size(), 3);
    EXPECT_EQ(book.sheetNames().mid(0, 2), (QStringList{u("一班"), u("二班")}));
    EXPECT_EQ(book.sheet(0).cell(2, 2).number(), 3.5);
    // The new sheet comes last, at index 2, and its fifth column is the name, as in a file made
    // from nothing.
    EXPECT_EQ(book.sheet(2).cell(1, 5).text(), u("姓名"));
}

TEST_F(BlankFileTest, NoSubjectsNoFile)
{
    gDB.exec(u("DELETE FROM tsubs"));
    const QString path = folder.file(u("none.xlsx"));
    createBlankExcel(path);
    // An empty subject list ends the command silently: no file, nothing opened and no message.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(BlankFileTest, AnXlsTargetGetsAnXlsxBesideItAndASayingSo)
{
    const QString xls = folder.file(u("旧.xls"));
    // Three bytes that form no workbook: they must come through unchanged, and the command must
    // succeed without reading them as one.
    writeFile(xls, QByteArray("old"));
    createBlankExcel(xls);
    EXPECT_EQ(readFile(xls), QByteArray("old"));
    EXPECT_EQ(shown, QStringList{folder.file(u("旧.xlsx"))});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.last().contains(u("旧.xlsx")));

    // A name typed without a suffix simply gets .xlsx: nothing to say.
    ui.messages.clear();
    createBlankExcel(folder.file(u("空白成绩")));
    // shown still holds the file of the first call, so the new one is looked up at the end.
    EXPECT_EQ(shown.last(), folder.file(u("空白成绩.xlsx")));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(BlankFileTest, AFileTheDesktopCannotOpenIsStillWrittenAndNamed)
{
    // The recorder now reports that the desktop could not open the file, which happens after the
    // writing.
    ui.desktopOpens = false;
    const QString path = folder.file(u("空白.xlsx"));
    createBlankExcel(path);
    EXPECT_EQ(WorkbookReader::open(path).sheet(0).cell(1, 5).text(), u("姓名"));
    ASSERT_EQ(ui.messages.size(), 1u);
    // The message shows the path with the platform's separators, so on Windows the expected text
    // has backslashes.
    EXPECT_EQ(ui.last(), u("空白成绩文件已保存为“%1”，但系统无法打开它。").arg(QDir::toNativeSeparators(path)));
}

TEST_F(BlankFileTest, AFailureIsToldWithItsCause)
{
    // The folder in this path was never created, so the file cannot be written.
    const QString path = folder.file(u("没有的文件夹/空白.xlsx"));
    createBlankExcel(path);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui.last().contains(u("空白.xlsx"))) << ui.last().toStdString();
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(BlankFileTest, TheFormatDialogsDescribeAndWrite)
{
    frmExcelDataFormat plain;
    EXPECT_EQ(plain.windowTitle(), u("Excel成绩文件的数据格式说明"));
    EXPECT_EQ(plain.CmdCreate->text(), u("生成"));
    EXPECT_EQ(plain.CmdCreate->toolTip(), u("生成一个空白Excel成绩文件"));
    const QString text = excelDataFormatText(false);
    // Each line ends with a CR LF, the last one too, so nine endings mean nine lines.
    EXPECT_EQ(text.count(u("\r\n")), 9);
    EXPECT_TRUE(text.endsWith(u("7.当然你也可以通过系统来生成空白的Excel成绩文件\r\n")));
    EXPECT_TRUE(text.contains(u("4.性别只填\"男\"或\"女\"(如果不填,系统自动认为\"男\")\r\n")));
    // QPlainTextEdit gives its text back with plain line feeds, hence the other separator.
    // Skipping empty parts makes the count independent of an ending after the last line.
    EXPECT_EQ(plain.txttips->toPlainText().split(u("\n"), Qt::SkipEmptyParts).size(), 9);
    EXPECT_EQ(plain.Pic->size(), QSize(639, 310));
    // The picture shows four subjects after the eight fixed captions, not the whole list of the
    // written file.
    EXPECT_EQ(plain.Pic->captions().mid(8), (QStringList{u("政治"), u("语文"), u("数学"), u("英语")}));
    EXPECT_EQ(plain.Pic->rows().size(), 9u);

    frmExcelDataFormatAB ab;
    EXPECT_EQ(ab.windowTitle(), u("Excel成绩文件(AB卷)的数据格式说明"));
    EXPECT_EQ(excelDataFormatText(true).count(u("\r\n")), 10);
    EXPECT_EQ(ab.Pic->size(), QSize(676, 269));
    // The same four places hold two subjects here, each with paper 1 and paper 2.
    EXPECT_EQ(ab.Pic->captions().mid(8), (QStringList{u("政治1"), u("政治2"), u("语文1"), u("语文2")}));

    // "生成": the save dialog, then the file; cancelled, nothing.
    ui.files = {folder.file(u("空白")), QString()};
    // Each click takes the next queued answer: the first a name without a suffix, the second an
    // empty one, which stands for a cancelled dialog.
    ab.CmdCreate_Click();
    ab.CmdCreate_Click();
    // Both clicks asked for a name, though only the first left a file.
    ASSERT_EQ(ui.fileRequests.size(), 2u);
    EXPECT_TRUE(ui.fileRequests[0].save);
    EXPECT_EQ(ui.fileRequests[0].title, u("保存Excel文件"));
    EXPECT_EQ(ui.fileRequests[0].fileName, u("空白Excel成绩文件(AB卷)"));
    EXPECT_EQ(shown, QStringList{folder.file(u("空白.xlsx"))});
    EXPECT_EQ(WorkbookReader::open(shown[0]).sheet(0).cell(1, 9).text(), u("政治1"));
}

TEST_F(BlankFileTest, TheTwoGradeDescriptionAndItsBlankFile)
{
    frmExcelDataFormatDNJ dnj;
    EXPECT_EQ(dnj.windowTitle(), u("双年级考场合并Excel成绩文件的数据格式说明"));
    const QStringList lines = excelDataFormatText(ScoreFileKind::TwoGrades).split(u("\r\n"));
    ASSERT_EQ(lines.size(), 13); // twelve lines, each ended
    EXPECT_EQ(lines[1], u("第二列B(编号),第三列C(年级),第四列D(准考号),第五列E(姓名),"));
    // Class and number find the student, as the plain description says.
    EXPECT_EQ(lines[7], u("3.班级,编号或者科目,只能用数字;班级、编号必须填写(系统按班级和编号找到学生)"));
    // The rule is the same sentence in both descriptions, at index 7 here and at index 4 in the
    // plain one, so a change to one has to be made to the other.
    EXPECT_EQ(lines[7], excelDataFormatText(false).split(u("\r\n"))[4]);
    EXPECT_EQ(lines[11], u("7.当然你也可以通过系统来生成双学年考场合并空白的Excel成绩文件"));
    EXPECT_EQ(dnj.Pic->size(), QSize(505, 307));
    EXPECT_EQ(dnj.Pic->captions(), (QStringList{u("班级"), u("编号"), u("年级"), u("准考号"), u("姓名"), u("性别"),
                                                u("文理科"), u("类别来源"), u("语文")}));
    EXPECT_EQ(dnj.Pic->rows().size(), 11u);
    QStringList grades;
    for (const QStringList &r : dnj.Pic->rows())
        grades << r[2];
    // removeDuplicates returns how many entries it removed: 11 rows less 9 leaves two different
    // grades.
    EXPECT_EQ(grades.removeDuplicates(), 9); // both grades, mixed
    EXPECT_EQ(dnj.Pic->rows()[0][3].size(), 5);
    EXPECT_EQ(dnj.Pic->notes().size(), 2);

    ui.files = {folder.file(u("双年级"))};
    dnj.CmdCreate_Click();
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].fileName, u("双年级考场合并空白Excel成绩文件"));
    ASSERT_EQ(shown, QStringList{folder.file(u("双年级.xlsx"))});
    const QStringList captions = row1(WorkbookReader::open(shown[0]).sheet(0));
    // The grade takes the place that 学籍号 has in the plain file, so there are still eight fixed
    // columns and the first subject stays in column I.
    EXPECT_EQ(captions.mid(0, 9), (QStringList{u("班级"), u("编号"), u("年级"), u("准考号"), u("姓名"), u("性别"),
                                               u("文理科"), u("类别来源"), u("政治")}));
    EXPECT_EQ(captions.size(), 8 + count(u("tsubs")));
}
