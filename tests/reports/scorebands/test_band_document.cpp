// The band report as a document, read back by LibreOffice and in its XML.
#include "ProcessRun.h"
#include "DocumentXml.h"
#include "BandFixture.h"
#include "OfficeConversion.h"

#include "core/SchoolRecord.h"
#include "platform/package/PackageReader.h"
#include "reports/scorebands/BandReport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Only standard output comes back, decoded as UTF-8; the exit code is not looked at. A program
// that cannot start gives an empty string, so a caller has to test for text it expects.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    waitToEnd(p);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

struct BandDocument : BandFixture {
    BandSettings bands;
    std::vector<double> progress;

    // Returns the path the writer reports, which can differ from the name passed: "分数段.doc" comes
    // back ending in ".docx". Progress values are appended, so a second call in one test would add
    // to the first call's list.
    QString write(const RptSettings &s, const QString &name)
    {
        return writeFenShuduanWord(folder.file(name), s, bands, Progress{{}, [this](double v) { progress.push_back(v); }});
    }
};

TEST_F(BandDocument, TablesMergesBordersAndPage)
{
    setTotals({500, 480, 500, 470, 490, 300, 300, 200});
    bands.bands = BandList::ofRows({{300, 399}, {400, 499}});
    bands.style2 = true;
    // The two counts differ on purpose: "第三名" can then come only from the grade's three places,
    // while the class caption must read "前二名".
    bands.clsX = 2;
    bands.gradeX = 3;
    RptSettings s = settings();
    // With this off the text still has to hold 一班 and 二班 besides 1班 and 2班, as the cell list below
    // shows.
    s.chineseClsName = false;
    const QString file = write(s, u("分数段.doc"));
    EXPECT_TRUE(file.endsWith(u("分数段.docx")));
    // The sequence is compared exactly, order and repeats included; 57.5 is halfway between 15 and
    // 100, and the closing 0 follows the 100.
    EXPECT_EQ(progress, (std::vector<double>{2, 5, 5, 10, 15, 57.5, 100, 0}));

    const QString xml = documentXmlOf(file);
    // Two tables: the names first; the title row of the band table merged
    // over its B + 1 = 5 columns; single borders all round.
    EXPECT_EQ(xml.count(u("<w:tbl>")), 2);
    EXPECT_TRUE(xml.contains(u("<w:gridSpan w:val=\"5\"/>")));
    EXPECT_EQ(xml.count(u("<w:top w:val=\"single\"")), 2);
    EXPECT_LT(xml.indexOf(u("第一名")), xml.indexOf(u("小计")));
    EXPECT_TRUE(xml.contains(u("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"))) << xml.mid(xml.indexOf(u("<w:pgSz")), 80);
    EXPECT_TRUE(xml.contains(u("<w:jc w:val=\"center\"/>")));

    // The XML checks stand above this skip so that they also run on a machine without LibreOffice.
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString log;
    const QStringList txt = convertWithOffice({file}, u("txt:Text (encoded):UTF8"), folder.path(), &log);
    ASSERT_EQ(txt.size(), 1) << log;
    const QString text = QString::fromUtf8(readFile(txt[0]));
    const QString schoolTitle = loadSchool().name + u("总分分数段分布一览表");
    // The UTF-8 text export may begin with a byte order mark, so the title is accepted with or
    // without it.
    EXPECT_TRUE(text.startsWith(QChar(0xfeff) + schoolTitle) || text.startsWith(schoolTitle)) << text.left(80);
    // "2/2" is class 1 in the top column: two totals of 500, and a running sum of 2. "499~" and
    // "400" are looked for separately, so whatever stands between them does not matter.
    for (const char *cell : {"第一名", "第二名", "第三名", "班级前二名", "年级前三名", "一班", "二班", "1班", "2班",
                             "以上", "499~", "400", "以下", "2/2", "小计", "累计"})
        EXPECT_TRUE(text.contains(u(cell))) << cell;
    EXPECT_TRUE(text.contains(u("分数段人数分布情况(总分为:")));

    const QStringList pdf = convertWithOffice({file}, u("pdf"), folder.path(), &log);
    ASSERT_EQ(pdf.size(), 1) << log;
    const QString info = run(u("pdfinfo"), {pdf[0]});
    // 11906 and 16838 twips divided by 20 are 595.3 and 841.9 points; only the whole part is
    // matched.
    EXPECT_TRUE(info.contains(u("595.")) && info.contains(u("841."))) << info; // A4 in points
}

TEST_F(BandDocument, EightKaiLandscapeIsTheWholeSheetTurned)
{
    bands.bands = BandList::ofSteps(600, 300, 20);
    RptSettings s = settings();
    s.page.paperWidth = 36.8f; // as the dialog shows it, turned
    s.page.paperHeight = 26.0f;
    s.page.landscape = true;
    s.page.paperCode = 100;
    const QString xml = documentXmlOf(write(s, u("八开.docx")));
    const QRegularExpression size(u("<w:pgSz w:w=\"(\\d+)\" w:h=\"(\\d+)\" w:orient=\"landscape\"/>"));
    const auto m = size.match(xml);
    ASSERT_TRUE(m.hasMatch()) << xml.mid(xml.indexOf(u("<w:pgSz")), 90);
    // 566.9291 is twips per centimetre (1440 / 2.54), so about 20863 by 14740 is expected. Width
    // stays the larger side: the sizes are already turned, and swapping them again for landscape
    // would fail here.
    EXPECT_NEAR(m.captured(1).toInt(), 36.8 * 566.9291, 2);
    EXPECT_NEAR(m.captured(2).toInt(), 26.0 * 566.9291, 2);
}

TEST_F(BandDocument, AFailedSaveLeavesNoFileAndTheTotalsAsTheyWere)
{
    setTotals({1, 2, 3, 4, 5, 6, 7, 8});
    const QVariantList before = storedTotals();
    bands.bands = BandList::ofSteps(600, 300, 20);
    RptSettings s = settings();
    // A recount would not give the 1 to 8 set above, so if it were written to the table the last
    // comparison would show it.
    s.calcAgain = true;
    const QString target = folder.file(u("无此目录/报表.docx"));
    EXPECT_THROW(writeFenShuduanWord(target, s, bands, {}), AppError);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(storedTotals(), before);
}
