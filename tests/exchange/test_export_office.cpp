// Exported workbooks opened by a program we did not write: LibreOffice
// converts a new and an extended workbook, every sheet, to CSV.

#include "ExchangeFixture.h"
#include "OfficeConversion.h"

#include "exchange/ExportRuns.h"
#include "platform/ui/Messages.h"

#include <QDir>

namespace {

// Holds the recorder that answers and collects the message boxes, so an export that asks whether
// to open its file runs on without a user.
struct OfficeTest : ExchangeFixture {
    UiRecorder ui{UiRecorder::Strict};

    void SetUp() override
    {
        ExchangeFixture::SetUp();
        qtApp();
    }
};

// Every sheet, as '-1' asks: one file per sheet, named after it.
const QString kEverySheet = kOfficeCsv + QStringLiteral(",,0,false,true,false,false,false,-1");

} // namespace

TEST_F(OfficeTest, NewAndExtendedWorkbooksOpenWithTheirCellsIntact)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const qint64 id = addStudent(u("张三"), 3, 7);
    gDB.exec(u("UPDATE tXNCN SET zkh='03007' WHERE ID=?"), {id});
    addRow(int(id), 3,
           {{u("num"), 7}, {u("stname"), u("张三")}, {u("zkh"), u("03007")}, {u("语文"), u("95")}, {u("数学"), u("缺考")}});

    const QString made = folder.file(u("新建.xlsx")), extended = folder.file(u("已有.xlsx"));
    // A workbook that already has a sheet, so its export adds a second one, while the other path
    // starts from no file: 1 + 2 sheets give the three CSV files asserted below.
    writeBook(extended, {{u("旧表"), 1}}, u("旧的"));
    ui.answers = {MsgResult::No, MsgResult::No};
    for (const QString &path : {made, extended})
        exportScoresToExcel(path, year, xueqi, testt, grade, {0}, {u("语文"), u("数学")}, {});

    const QString out = folder.file(u("csv"));
    QDir().mkpath(out);
    QString log;
    convertWithOffice({made, extended}, kEverySheet, out, &log);
    QStringList files = QDir(out).entryList({u("*.csv")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3) << log.toStdString() << files.join(u(",")).toStdString();

    auto csv = [&](const QString &name) { return QString::fromUtf8(readFile(QDir(out).filePath(name))); };
    QStringList texts;
    for (const QString &f : files)
        texts << csv(f);
    // The two blanks are 学籍号 and 类别来源, which this student lacks. 03007 must keep its leading zero,
    // and the row must turn up twice, once for each workbook.
    const QString row = u("3,7,,03007,张三,男,理科,,95,缺考");
    EXPECT_EQ(texts.filter(row).size(), 2) << texts.join(u("\n----\n")).toStdString();
    EXPECT_EQ(texts.filter(u("旧表,1")).size(), 1);
    // Picks the exported sheets by content, since the old sheet's CSV has no such captions and its
    // place in the list depends on the file names.
    for (const QString &t : texts)
        if (t.contains(row)) {
            EXPECT_TRUE(t.startsWith(u("班级,编号,学籍号,准考号,姓名,性别,文理科,类别来源,语文,数学")));
        }
}
