/*
 * Checks that each help document is on disk, then has LibreOffice turn the .docx files into plain
 * text and the .xlsx into CSV, and looks for known wording in the results.
 */
#include "OfficeConversion.h"
#include "TestSupport.h"

#include "shell/frmhelp.h"

#include <QDir>
#include <QFileInfo>

// The help documents the build writes into the program folder, read back by
// a program we did not write: every one is there and its text is intact.
TEST(ProgramFolder, TheHelpDocumentsOpenWithTheirText)
{
    const QDir program(QStringLiteral(TALLYRA_PROGRAM_DIR));
    QStringList files;
    for (const QString &name : helpDocumentNames()) {
        EXPECT_TRUE(QFileInfo(program.filePath(name)).isFile()) << name.toStdString();
        files << program.filePath(name);
    }
    // The file checks above have already run, so a missing document still fails without
    // LibreOffice.
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice not installed";
    TempFolder out;
    QString log;
    QStringList documents = files.filter(u(".docx"));
    const QStringList texts = convertWithOffice(documents, u("txt:Text (encoded):UTF8"), out.path(), &log);
    ASSERT_EQ(texts.size(), documents.size()) << log.toStdString();
    // Matched by position: the titles must keep the order in which helpDocumentNames() gives the
    // .docx files.
    const QStringList titles = {u("成绩统计操作说明"), u("分班操作说明"), u("考场编排说明"), u("高级使用说明")};
    for (int i = 0; i < texts.size(); ++i) {
        const QString text = QString::fromUtf8(readFile(texts[i]));
        EXPECT_TRUE(text.contains(titles.value(i))) << documents[i].toStdString();
        EXPECT_GT(text.size(), 300) << documents[i].toStdString();
    }
    const QStringList csv = convertWithOffice(files.filter(u(".xlsx")), kOfficeCsv, out.path(), &log);
    // Exactly one workbook is expected; stopping here also keeps csv[0] from being read out of an
    // empty list.
    ASSERT_EQ(csv.size(), 1) << log.toStdString();
    const QString table = QString::fromUtf8(readFile(csv[0]));
    EXPECT_TRUE(table.startsWith(u("\"表名\",\"用途\",\"怎样建立\",\"说明\"\n\"自定义复杂成绩单\""))) << table.toStdString();
}
