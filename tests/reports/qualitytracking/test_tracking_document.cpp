// The tracking table as a document: its table read back from the XML, the
// files read by LibreOffice, and a failure that writes nothing.
#include "DocumentXml.h"
#include "TrackingFixture.h"
#include "OfficeConversion.h"
#include "reports/quality_docs/DocGrid.h"

#include "platform/base/AppError.h"
#include "platform/db/DbError.h"
#include "platform/package/PackageReader.h"

#include <QFileInfo>

namespace {

// Extends the base data to three classes and two subjects. Class 3 has no rows and 数学 has no
// scores, so the tests also cover empty columns and an empty block. Teachers are entered for class
// 1 alone, which leaves the other teacher cells blank.
struct TrackingDocumentTest : TrackingFixture {
    void SetUp() override
    {
        TrackingFixture::SetUp();
        // Existing school rows are removed so that the name expected at the head of the title is
        // the one inserted here.
        gDB.exec(u("DELETE FROM School"));
        gDB.exec(u("INSERT INTO School([name]) VALUES ('实验中学')"));
        s.titleStyle.text = u("初一年教学质量一览表");
        s.dataStyle.font = CanvasFont{u("宋体"), 9};
        s.classes = {1, 2, 3};
        s.subjects = {u("语文"), u("数学")};
        teacher(1, u("班主任"), u("王芳"));
        teacher(1, u("语文"), u("李明"));
    }
    // Builds the document in memory and reads its XML back as a grid, without writing a file. It
    // uses the current s and x, so tests change these before calling it.
    DocGrid grid(TrackingForm form = TrackingForm::Cross, const Progress &progress = {}) const
    {
        return DocGrid::read(QString::fromUtf8(trackingDocument(form, s, x, progress).documentXml()));
    }
    static QStringList column(const DocGrid &g, int column, int from, int to)
    {
        QStringList out;
        // Both ends are included, so rows 5 to 6 give two texts.
        for (int r = from; r <= to; ++r)
            out << g.text(r, column);
        return out;
    }
};

} // namespace

TEST_F(TrackingDocumentTest, TitleShapeMergesAndCellsOfBothForms)
{
    for (TrackingForm form : {TrackingForm::Cross, TrackingForm::Segment}) {
        const DocGrid g = grid(form);
        EXPECT_EQ(g.title, u("实验中学初一年教学质量一览表上次:(下学期月考)    本次:(上学期期中考)"));
        EXPECT_TRUE(g.titleXml.contains(u("w:jc w:val=\"center\"")));
        // Four heading rows are followed by two blocks of 25. A block has one teacher row and then
        // two rows, 上次 and 本次, for each of six measures and six segments: 1 + 2 × 12 = 25.
        ASSERT_EQ(g.rowCount(), 54);
        // Three caption columns, three classes and the total.
        ASSERT_EQ(g.columnCount(), 7);
        // Row 1: "年级" over three columns, the grade over the classes and "合计".
        EXPECT_EQ(g.at(1, 1).span, 3);
        EXPECT_EQ(g.text(1, 4), grade);
        EXPECT_EQ(g.at(1, 4).span, 4);
        EXPECT_EQ(QStringList({g.text(2, 1), g.text(3, 1), g.text(4, 1)}),
                  QStringList({u("班级"), u("班主任"), u("班生数")}));
        EXPECT_EQ(g.at(4, 1).span, 3);
        EXPECT_EQ(QStringList({g.text(2, 4), g.text(2, 5), g.text(2, 6), g.text(2, 7)}),
                  QStringList({u("1班"), u("2班"), u("3班"), u("合计")}));
        // The class size of 5 includes the student with the blank score, and the total is 5 + 2 +
        // 0 = 7.
        EXPECT_EQ(QStringList({g.text(3, 4), g.text(3, 7), g.text(4, 4), g.text(4, 7)}),
                  QStringList({u("王芳"), u(""), u("5"), u("7")}));

        // The first block: captions, 上次 over 本次, unused rows empty.
        EXPECT_EQ(column(g, 1, 5, 6), QStringList({u("语文"), u("")}));
        EXPECT_EQ(column(g, 2, 5, 11), QStringList({u("科任老师"), u("到考人数"), u(""), u("平均分"), u(""),
                                                     u("优秀率%"), u("")}));
        EXPECT_EQ(column(g, 3, 5, 8), QStringList({u(""), u("上次"), u("本次"), u("上次")}));
        EXPECT_EQ(column(g, 2, 18, 29), QStringList({u("90%以上"), u(""), u("80～89.9%"), u(""), u("70～79.9%"), u(""),
                                                      u("60～69.9%"), u(""), u("50～59.9%"), u(""), u("50%以下"), u("")}));
        // Class 1 had 88 and 60 before, mean 74.00, and has 92, 81, 65 and 40 now: 278 / 4 =
        // 69.50. One of four is 优秀, 25.00. For 良好 now the cross form counts 92 and 81, 50.00, and
        // the segment form 81 alone, 25.00. For 及格 they count three scores, 75.00, and one, 25.00.
        EXPECT_EQ(column(g, 4, 5, 17),
                  QStringList({u("李明"), u("2"), u("4"), u("74.00"), u("69.50"), u("0.00"), u("25.00"), u("50.00"),
                               form == TrackingForm::Cross ? u("50.00") : u("25.00"),
                               form == TrackingForm::Cross ? u("100.00") : u("50.00"),
                               form == TrackingForm::Cross ? u("75.00") : u("25.00"), u("0.00"), u("0.00")}));
        // The total's mean is taken over the scores and not over the class means: (278 + 115) / 6
        // = 65.50, while the mean of 69.50 and 57.50 would be 63.50. Class 2 has nothing for the
        // earlier exam, so 上次 equals class 1's figures.
        EXPECT_EQ(column(g, 7, 5, 9), QStringList({u(""), u("2"), u("6"), u("74.00"), u("65.50")}));
        EXPECT_EQ(column(g, 5, 28, 29), QStringList({u("0"), u("1")})); // 50%以下 of class 2
        // The second block starts at 5 + 25 = 30 and ends at row 54.
        EXPECT_EQ(g.text(30, 1), u("数学"));
        EXPECT_EQ(g.text(54, 2), u(""));
    }
}

TEST_F(TrackingDocumentTest, FewerSegmentsLeaveTheirRowsEmptyAndCountsShowDigits)
{
    // Two of the six segments are emptied, so four are left and fill rows 18 to 25.
    x.segments[3] = {};
    x.segments[4] = {};
    x.asCounts = true;
    const DocGrid g = grid();
    EXPECT_EQ(g.text(10, 2), u("优秀人数"));
    // As counts, the figures are whole numbers without decimals: none of the two earlier scores
    // and one of the four present ones.
    EXPECT_EQ(column(g, 4, 10, 11), QStringList({u("0"), u("1")}));
    // The last segment moves up from row 28 to row 24. The four rows set free stay in the table,
    // so its height doesn't depend on the number of segments.
    EXPECT_EQ(g.text(24, 2), u("50%以下"));
    for (int r = 26; r <= 29; ++r)
        for (int c = 1; c <= 7; ++c)
            EXPECT_EQ(g.text(r, c), u("")) << r << "," << c;
}

TEST_F(TrackingDocumentTest, ProgressAndAFailureThatWritesNothing)
{
    std::vector<double> values;
    const Progress p{{}, [&](double v) { values.push_back(v); }};
    grid(TrackingForm::Segment, p);
    // The closing 0 sets the bar back once the work is done.
    EXPECT_EQ(values, std::vector<double>({25, 50, 75, 100, 0}));
    s.calcAgain = true;
    values.clear();
    grid(TrackingForm::Cross, p);
    // Here the reports start at 73.5 and rise by 7.5 to 96, and the bar is again set back to 0.
    EXPECT_EQ(values, std::vector<double>({73.5, 81, 88.5, 96, 0}));

    // A figure that cannot be read stops the writer: no file, no 0 in its place.
    s.subjects = {u("语文"), u("无此科目")};
    const QString file = folder.file(u("跟踪表.docx"));
    values.clear();
    // The missing column surfaces as a database error that passes through the writer to the
    // caller, before any file exists.
    EXPECT_THROW(writeGenZongWord(file, s, x, p), DbError);
    EXPECT_FALSE(QFileInfo::exists(file));
    // The list was cleared before the call, so this 0 comes from the failed run: the bar is set
    // back on the error path too.
    EXPECT_EQ(values.back(), 0);
    // A file that cannot be written names it.
    s.subjects = {u("语文")};
    try {
        writeGenZongWordEX(folder.file(u("无此目录/跟踪表.docx")), s, x, {});
        // Reached only if nothing was thrown. Without it the test would pass silently, as the
        // check sits in the catch block.
        ADD_FAILURE() << "written";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(u("跟踪表.docx"))) << e.message().toStdString();
    }
}

TEST_F(TrackingDocumentTest, ReadByLibreOfficeOnA4AndLandscape8Kai)
{
    // The name is given without a suffix, and the writer returns the path it really used; the
    // conversion below needs that returned path.
    const QString a4 = writeGenZongWord(folder.file(u("交叉")), s, x, {});
    EXPECT_TRUE(a4.endsWith(u("交叉.docx")));
    s.page.paperWidth = 36.8f; // 8开 turned
    s.page.paperHeight = 26.0f;
    // The width and height above are already those of the turned sheet, and the flag is set in
    // addition. The document needs both, as the page size and the orientation are separate
    // attributes.
    s.page.landscape = true;
    s.page.paperCode = 8;
    const QString big = writeGenZongWordEX(folder.file(u("分段.docx")), s, x, {});
    EXPECT_TRUE(documentXmlOf(big).contains(u("w:orient=\"landscape\"")));

    // The checks above don't need the program and have already run, so a skip leaves out just the
    // round trip.
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // LibreOffice reads each file and writes it again; its XML holds the
    // table as it understood it.
    QDir().mkpath(folder.file(u("lo")));
    QString log;
    // The files are expected back in the order they were passed in, so index 1 is the landscape
    // one; the page check below relies on that.
    const QStringList again = convertWithOffice({a4, big}, u("docx:MS Word 2007 XML"), folder.file(u("lo")), &log);
    ASSERT_EQ(again.size(), 2) << log.toStdString();
    for (const QString &file : again) {
        const QString xml = documentXmlOf(file);
        const DocGrid g = DocGrid::read(xml);
        EXPECT_EQ(g.rowCount(), 54);
        EXPECT_EQ(g.columnCount(), 7);
        EXPECT_EQ(g.at(1, 4).span, 4);
        EXPECT_EQ(g.at(2, 1).span, 3);
        EXPECT_EQ(g.text(1, 4), grade);
        // Row 9, column 7 is the total's mean of this exam, so the figures as well as the merged
        // cells must survive the conversion.
        EXPECT_EQ(g.text(9, 7), u("65.50"));
        EXPECT_TRUE(g.title.contains(u("实验中学初一年教学质量一览表")));
        EXPECT_TRUE(g.title.contains(u("上次:(下学期月考)    本次:(上学期期中考)")));
        if (file == again[1]) {
            // 36.8 × 26.0 cm: 20863 × 14740 twips, landscape.
            const QRegularExpression pgSz(u("<w:pgSz[^>]*>"));
            const QString page = pgSz.match(xml).captured(0);
            // Searches inside the captured page size element alone and returns an empty string if
            // the attribute is missing, which then fails the checks.
            auto attribute = [&page](const char *name) {
                return QRegularExpression(u(name) + u("=\"([^\"]*)\"")).match(page).captured(1);
            };
            EXPECT_EQ(attribute("w:orient"), u("landscape")) << page.toStdString();
            // 36.8 / 2.54 × 1440 gives 20863 twips. The 5 twips of tolerance, less than 0.01 cm,
            // allow for rounding in the conversion.
            EXPECT_NEAR(attribute("w:w").toInt(), 20863, 5) << page.toStdString();
            EXPECT_NEAR(attribute("w:h").toInt(), 14740, 5) << page.toStdString();
        }
    }
}
