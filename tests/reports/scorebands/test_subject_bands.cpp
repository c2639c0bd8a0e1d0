// The per-subject band reports: the band rows, each subject's stored bands,
// counts with running sums, the layout of kind 27, its document, and the
// statistics range by one subject's own score.
#include "BandFixture.h"
#include "OfficeConversion.h"

#include "core/SchoolRecord.h"
#include "platform/canvas/CanvasPages.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/CanvasTable.h"
#include "platform/canvas/PageCheck.h"
#include "reports/framework/ReportRun.h"
#include "platform/package/PackageReader.h"
#include "reports/framework/StatsCounts.h"
#include "reports/scorebands/BandFigures.h"
#include "reports/scorebands/BandReport.h"
#include "reports/scorebands/BandTable.h"
#include "reports/scorebands/SubjectRange.h"
#include "core/StatsRange.h"

#include <QFileInfo>

namespace {

// The caption of the row that counts the score.
QString rowHolding(const QVector<BandColumn> &rows, float v)
{
    // bandOf answers with an index into the lower ends, which stand in the order of the rows, so
    // the same index picks the caption. A negative index means no row counts the score; it becomes
    // an empty string, which no expected caption equals.
    const int b = bandOf(v, bandLowerEnds(rows));
    return b < 0 ? QString() : rows[b].caption;
}

QStringList captions(const QVector<BandColumn> &rows)
{
    QStringList out;
    for (const BandColumn &r : rows)
        out << r.caption;
    return out;
}

// Finds a label by its top left corner, so the layout tests can state where a cell must stand and
// then read its text and size. The 0.05 leaves room for rounding in positions that come from
// divisions, such as a third of the width. Null means that no label begins there.
const CanvasLabel *labelAt(const CanvasSection &s, double left, double top)
{
    for (const auto &c : s.controls())
        if (c->kind() == CanvasControlKind::Label) {
            // The cast is valid because the kind was tested just before; sections also hold
            // controls that are not labels, such as lines.
            const auto *l = static_cast<const CanvasLabel *>(c.get());
            if (std::abs(l->Left - left) < 0.05 && std::abs(l->Top - top) < 0.05)
                return l;
        }
    return nullptr;
}

} // namespace

TEST(SubjectBandRows, CaptionsAndTheRowEachScoreCountsIn)
{
    struct Case {
        const char *name;
        BandList bands;
        bool tenths;
        QStringList captions;
        std::vector<std::pair<float, const char *>> held; // score, the row counting it
    };
    // These are the eight default bands, highest first, with ends given to a tenth. They serve the
    // case with tenths and the two checks after the loop without them.
    const BandList defaults = BandList::ofRows({{90, 100}, {80, 89.9f}, {70, 79.9f}, {60, 69.9f}, {50, 59.9f},
                                                {40, 49.9f}, {30, 39.9f}, {20, 29.9f}});
    const Case cases[] = {
        {"equal steps", BandList::ofSteps(100, 60, 10), false,
         list({"100分以上", "90～99分", "80～89分", "70～79分", "60～69分", "60分以下"}),
         {{100, "100分以上"}, {99.999f, "90～99分"}, {89.5f, "80～89分"}, {59.5f, "60分以下"}, {0, "60分以下"},
          {-1, "60分以下"}}},
        {"tenths change the captions only", BandList::ofSteps(100, 60, 10), true,
         list({"100分以上", "90～99.9分", "80～89.9分", "70～79.9分", "60～69.9分", "60分以下"}),
         {{99.95f, "90～99.9分"}}},
        // 4.5 goes to 4: 55 to 59.999 lie below the lowest step, in the last
        // row, which names where it really ends.
        {"half to even", BandList::ofSteps(100, 55, 10), false,
         list({"100分以上", "90～99分", "80～89分", "70～79分", "60～69分", "60分以下"}),
         {{57, "60分以下"}, {54.5f, "60分以下"}, {60, "60～69分"}}},
        // 4.8 goes to 5: the last row counts only below the band above it.
        {"rounded up", BandList::ofSteps(100, 52, 10), false,
         list({"100分以上", "90～99分", "80～89分", "70～79分", "60～69分", "50～59分", "50分以下"}),
         {{50, "50～59分"}, {51.999f, "50～59分"}, {49.9f, "50分以下"}}},
        // What lies between two captions' closed ends counts in the lower row.
        {"default bands", defaults, true,
         list({"100.1分以上", "90～100分", "80～89.9分", "70～79.9分", "60～69.9分", "50～59.9分", "40～49.9分",
               "30～39.9分", "20～29.9分", "20分以下"}),
         {{100.1f, "100.1分以上"}, {100.0005f, "90～100分"}, {100.01f, "90～100分"}, {89.95f, "80～89.9分"},
          {19.99f, "20分以下"}}},
        // A row's two ends make one band whichever was typed first.
        {"a band stored upside down", BandList::ofRows({{80, 70}}), false, list({"81分以上", "70～80分", "70分以下"}),
         {{70, "70～80分"}, {70.5f, "70～80分"}, {80, "70～80分"}, {81, "81分以上"}, {69, "70分以下"}}},
        {"bands typed highest end first", BandList::ofRows({{89, 80}, {69, 60}, {79, 70}}), false,
         list({"90分以上", "80～89分", "70～79分", "60～69分", "60分以下"}),
         {{85, "80～89分"}, {79.5f, "70～79分"}, {59, "60分以下"}}},
        {"0分以下 takes only what lies below 0", BandList::ofRows({{0, 59}}), false,
         list({"60分以上", "0～59分", "0分以下"}), {{0, "0～59分"}, {59.5f, "0～59分"}, {60, "60分以上"}}},
        // Typed in any order, the bands come highest first.
        {"bands typed lowest first", BandList::ofRows({{60, 69}, {80, 89}, {70, 79}}), false,
         list({"90分以上", "80～89分", "70～79分", "60～69分", "60分以下"}),
         {{85, "80～89分"}, {75, "70～79分"}, {59, "60分以下"}}},
        {"no upper limit", BandList::ofSteps(0, 0, 10), false, {}, {}},
    };
    for (const Case &c : cases) {
        // With an upper limit of 0 no rows come back at all, not even the open rows at the top and
        // bottom, so that case has no scores to place.
        const QVector<BandColumn> rows = subjectBandRows(c.bands, c.tenths);
        EXPECT_EQ(captions(rows), c.captions) << c.name;
        for (const auto &[score, row] : c.held)
            EXPECT_EQ(rowHolding(rows, score), u(row)) << c.name << " " << score;
    }
    // The open top row starts one caption unit above the highest band's end. For bands ending at
    // 100 that is 100.1 with tenths and 101 without, so here the flag moves a real limit as well
    // as the caption.
    EXPECT_FLOAT_EQ(subjectBandRows(defaults, false).first().lower, 101);
    EXPECT_EQ(subjectBandRows(defaults, false).first().caption, u("101分以上"));
}

struct SubjectBands : BandFixture {
    // Joins the stored totals, grade ranks and class ranks into one list. Comparing it before and
    // after an Apply shows whether any of the three columns was written.
    QVariantList storedRanks() const
    {
        return column(u("总分")) + column(u("年段名次")) + column(u("班级名次"));
    }
    // Reads the table directly, in stored order and without the defaults that getSinSubShuduanEx
    // supplies for a subject that has no rows.
    QVector<std::pair<float, float>> stored(const QString &subject) const
    {
        return BandTable{u("tSinSubShuduanEx"), subject}.rows();
    }
};

TEST_F(SubjectBands, FillAndReadEachSubjectsOwnBands)
{
    // A row of another subject is put in first, so that a fill for 数学 that cleared the whole table
    // would show.
    gDB.exec(u("INSERT INTO tSinSubShuduanEx(StartS,EndS,Subject) VALUES (1,2,'语文')"));
    autoTianChongFSDAreaEx(99.5f, u("数学"));
    // The fill goes down from the full mark in steps of 20: 99.5 gives starts of 79.5, 59.5, 39.5
    // and 19.5, each band ending 1 below the next start. The rows are stored lowest first.
    EXPECT_EQ(stored(u("数学")), (QVector<std::pair<float, float>>{{19.5f, 38.5f}, {39.5f, 58.5f}, {59.5f, 78.5f},
                                                                   {79.5f, 98.5f}}));
    // A full mark of 150 gives starts from 130 down to 10, seven bands, which replace the four
    // that were stored before.
    autoTianChongFSDAreaEx(150, u("数学"));
    EXPECT_EQ(stored(u("数学")).size(), 7);
    EXPECT_EQ(stored(u("语文")), (QVector<std::pair<float, float>>{{1, 2}})); // untouched
    // The reports read them newest first; a subject without rows has the defaults.
    EXPECT_EQ(getSinSubShuduanEx(u("数学")).first(), (std::pair<float, float>{130, 149}));
    // 英语 has no rows in the table, so the eight here are defaults that were never stored.
    EXPECT_EQ(getSinSubShuduanEx(u("英语")).size(), 8);
    // A step of 20 down from 20 would start at 0, and no such band is made. The old rows still go,
    // so the subject ends up with none.
    autoTianChongFSDAreaEx(20, u("数学"));
    EXPECT_TRUE(stored(u("数学")).isEmpty());

    // A failed fill keeps the old bands.
    autoTianChongFSDAreaEx(100, u("数学"));
    // The trigger makes the database refuse every insert, so the fill breaks off after it has
    // begun. Four bands afterwards are those of the full mark 100; 150 would have left seven, and
    // a deletion that was not undone would have left none.
    gDB.exec(u("CREATE TRIGGER no_more BEFORE INSERT ON tSinSubShuduanEx BEGIN SELECT RAISE(ABORT, 'full'); END"));
    EXPECT_THROW(autoTianChongFSDAreaEx(150, u("数学")), DbError);
    EXPECT_EQ(stored(u("数学")).size(), 4);
}

TEST_F(SubjectBands, CountsAndRunningSums)
{
    // Class 1: 95, 92, 65, blank; class 2: 100, 85, 0, blanks only.
    setScores(u("数学"), {u("95"), u("92"), u("65"), QVariant(), u("100"), u("85"), u("0"), u("  ")});
    const QVector<BandColumn> rows = subjectBandRows(BandList::ofSteps(100, 60, 10), false);
    const SubjectBandCounts c = subjectBandCounts(exam(), u("数学"), {1, 2}, rows);
    using V = QVector<QVector<qint32>>;
    // Rows run from the highest band down; the columns are class 1, class 2 and both together. The
    // second row is {2, 0, 2} for the 95 and 92 of class 1. A score of 0 counts in the last row,
    // but neither the null nor the text of blanks counts anywhere.
    EXPECT_EQ(c.counts, (V{{0, 1, 1}, {2, 0, 2}, {0, 1, 1}, {0, 0, 0}, {1, 0, 1}, {0, 1, 1}}));
    // Each running figure adds its own row to those above it. For both classes the counts 1, 2, 1,
    // 0, 1, 1 give 1, 3, 4, 4, 5, 6, and the last figure is 6, not 8, because two of the eight
    // pupils have no score.
    EXPECT_EQ(c.running, (V{{0, 1, 1}, {2, 1, 3}, {2, 2, 4}, {2, 2, 4}, {3, 2, 5}, {3, 3, 6}}));
    // Without rows the counts come back empty rather than failing, so a band list that yields
    // nothing needs no special case here.
    const SubjectBandCounts none = subjectBandCounts(exam(), u("数学"), {1, 2}, {});
    EXPECT_TRUE(none.counts.isEmpty());
}

TEST_F(SubjectBands, StoredBandsCountEveryScoreOnce)
{
    // Class 1: 140, 139.5, 120, 119.5; class 2: 100, 99.5, 0, blank.
    setScores(u("数学"), {u("140"), u("139.5"), u("120"), u("119.5"), u("100"), u("99.5"), u("0"), QVariant()});
    // 140分以上, 120～139分, 100～119分, 100分以下.
    const QVector<BandColumn> rows = subjectBandRows(BandList::ofRows({{120, 139}, {100, 119}}), false);
    const SubjectBandCounts c = subjectBandCounts(exam(), u("数学"), {1, 2}, rows);
    using V = QVector<QVector<qint32>>;
    // The half marks fall between the closed ends of the captions: 139.5 counts in 120～139分, 119.5
    // in 100～119分 and 99.5 in 100分以下. None is lost and none is counted twice.
    EXPECT_EQ(c.counts, (V{{1, 0, 1}, {2, 0, 2}, {1, 1, 2}, {0, 2, 2}}));
    EXPECT_EQ(c.running.last(), (QVector<qint32>{4, 3, 7})); // every score of both classes
}

TEST_F(SubjectBands, LayoutGeometryTagAndProgress)
{
    ReportCanvas canvas;
    RptSettings s = settings();
    s.subjects = list({"语文", "数学", "英语"});
    EachSubSettings e;
    e.steps = BandList::ofSteps(100, 60, 10); // six rows
    std::vector<double> progress;
    buildEachSubFenBuRpt(canvas, s, e, Progress{{}, [&](double v) { progress.push_back(v); }});
    // The class columns run from the captions' rule at 1642 to the frame.
    const double W = (s.printWidth + 100 - 1642) / 3, S = 4503.87, R = 750.65;
    const CanvasSection &d = canvas.Detail();
    // This one position is asserted before the labels are read, since labelAt gives null when the
    // column widths do not come out as computed above.
    ASSERT_NE(labelAt(d, 1642 + 2 * W, 100), nullptr);
    EXPECT_EQ(labelAt(d, 1642 + 2 * W, 100)->Caption, u("合计"));
    EXPECT_NEAR(labelAt(d, 1642 + 2 * W, 100)->Width, W, 0.01);
    EXPECT_EQ(labelAt(d, 1642, 100)->Caption, u("一班"));
    // Each class column is split in half in the second heading line, with the running sums in the
    // right half, hence W / 2.
    EXPECT_EQ(labelAt(d, 1642 + W / 2, 380)->Caption, u("累计"));
    // The subject's name stands upright, one character to a line, in a cell as high as all its
    // rows. The offset S selects the second subject, and S + R below selects that subject's second
    // row.
    EXPECT_EQ(labelAt(d, 130, 660 + S)->Caption, u("数\r\n学"));
    EXPECT_NEAR(labelAt(d, 130, 660 + S)->Height, S, 0.01);
    EXPECT_EQ(labelAt(d, 400, 660 + S + R)->Caption, u("90～99分"));
    EXPECT_NEAR(labelAt(d, 400, 660 + S + R)->Height, R, 0.01);
    EXPECT_EQ(labelAt(d, 130, 50)->VerticalAlignment, CanvasVAlign::Bottom);
    EXPECT_EQ(labelAt(d, 380, 100)->Caption, u("分数段"));
    EXPECT_EQ(static_cast<const CanvasLabel *>(canvas.control(u("Yema")))->Caption, u("(表二十七.样式①)共 1 页"));
    // Progress is reported once for each subject and then once more with 0, which makes four
    // values for three subjects. The single subject further down gives exactly 100 and 0.
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_NEAR(progress[1], 33.33, 0.01);
    EXPECT_EQ(progress.back(), 0);
    EXPECT_NE(canvas.control(u("ShapeWaiKuang")), nullptr);

    // One subject fills the body; without lines only the labels stay.
    ReportCanvas bare;
    s.subjects = list({"数学"});
    // The settings are reused with one subject and no frame. The canvas is a new one, so no
    // control of the first layout can be found by mistake.
    s.omitFrameShape = true;
    progress.clear();
    buildEachSubFenBuRpt(bare, s, e, Progress{{}, [&](double v) { progress.push_back(v); }});
    EXPECT_EQ(progress, (std::vector<double>{100, 0}));
    EXPECT_NEAR(labelAt(bare.Detail(), 130, 660)->Height, 14071.61 - 560, 0.01);
    for (const auto &c : bare.Detail().controls())
        EXPECT_EQ(c->kind(), CanvasControlKind::Label);
}

TEST_F(SubjectBands, SubjectsWhoseRowsAreTooLowContinueOnFurtherPages)
{
    // Bands of two points: 51 rows a subject, lower than a line of the
    // smallest print with three subjects on A4, so the subjects go fewer to
    // a page, each page under the headings.
    RptSettings s = settings();
    s.subjects = list({"语文", "数学", "英语"});
    EachSubSettings e;
    e.steps = BandList::ofSteps(100, 0, 2);
    ReportCanvas canvas;
    // The builder is wrapped in a job so that layoutReport does the laying out. The test above
    // calls the builder directly and gets a single page.
    ReportJob job;
    job.layout = [&e](ReportCanvas &c, const RptSettings &settings, const Progress &p) {
        buildEachSubFenBuRpt(c, settings, e, p);
    };
    layoutReport(canvas, job, s, {});
    const CanvasSection &d = canvas.Detail();
    // Pages follow each other in one long section, printHeight + 200 apart. A position on the
    // third page is therefore its position on the first plus 2 * span.
    const double span = s.printHeight + 200;
    // Two breaks mean three pages with one subject on each, in the chosen order, which is why 英语
    // is looked for on the third.
    ASSERT_EQ(d.PageBreaks, (std::vector<double>{span, 2 * span}));
    for (const double top : {100.0, span + 100, 2 * span + 100}) {
        ASSERT_TRUE(labelAt(d, 380, top)) << top;
        EXPECT_EQ(labelAt(d, 380, top)->Caption, u("分数段")) << top;
    }
    ASSERT_TRUE(labelAt(d, 130, 2 * span + 660));
    EXPECT_EQ(labelAt(d, 130, 2 * span + 660)->Caption, u("英\r\n语"));
    // The point of splitting is that no row becomes lower than a line of its print. Every label in
    // the section is held to that limit, headings included, with half a unit left for rounding.
    const double lowest = TableRows::lowestRow(s.dataStyle.font);
    for (const auto &c : d.controls()) {
        if (c->kind() == CanvasControlKind::Label) {
            EXPECT_GE(static_cast<const CanvasLabel *>(c.get())->Height + 0.5, lowest);
        }
    }

    // The canvas is run into real pages here, so the count, the page check and the page label are
    // compared with what would be printed, not just with the break positions.
    const CanvasPages &pages = canvas.run();
    EXPECT_EQ(pages.count(), 3);
    EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
    EXPECT_EQ(static_cast<const CanvasLabel *>(canvas.control(u("Yema")))->Caption, u("(表二十七.样式①)共 3 页"));
}

TEST_F(SubjectBands, DocumentTablesLastSubjectFirstWithRunningCells)
{
    setScores(u("数学"), {u("95"), u("92"), u("65"), QVariant(), u("100"), u("85"), u("0"), u("  ")});
    RptSettings s = settings();
    s.subjects = list({"语文", "数学", "英语"});
    // With Chinese class names off the heading reads 1班, not the 一班 of the canvas layout; the cell
    // list below relies on this.
    s.chineseClsName = false;
    EachSubSettings e;
    e.steps = BandList::ofSteps(100, 60, 10);
    std::vector<double> progress;
    const QString file = writeEachSubFenBuWord(folder.file(u("各科.doc")), s, e,
                                               Progress{{}, [&](double v) { progress.push_back(v); }});
    // The name asked for ends in .doc but the file written ends in .docx, so callers must go on
    // with the returned name.
    EXPECT_TRUE(file.endsWith(u("各科.docx")));
    EXPECT_EQ(progress.back(), 0);
    const PackageReader package(file, readFile(file));
    const QString xml = QString::fromUtf8(package.read(u("word/document.xml")));
    // There is one table for each subject. They stand in the reverse of the chosen order, which
    // the two position checks below confirm by where each name first appears.
    EXPECT_EQ(xml.count(u("<w:tbl>")), 3);
    EXPECT_EQ(xml.count(u("<w:top w:val=\"single\"")), 3);
    EXPECT_LT(xml.indexOf(u(">英语<")), xml.indexOf(u(">数学<")));
    EXPECT_LT(xml.indexOf(u(">数学<")), xml.indexOf(u(">语文<")));
    // A cell joins the count and the running sum with a slash. For class 1, 100分以上 gives 0/0,
    // 90～99分 gives 2/2, 80～89分 gives 0/2 and 60～69分 gives 1/3; the total column ends with 1/5 and
    // 1/6. The angle brackets make sure a whole cell matches, not part of a longer text.
    for (const char *cell : {"2/2", "0/2", "1/3", "1/5", "1/6", "0/0", "1班", "合计", "60分以下"})
        EXPECT_TRUE(xml.contains(u(">") + u(cell) + u("<"))) << cell;
    // Class 24 keeps its digits even when Chinese names are asked for.
    EXPECT_EQ(bandClassLabel(24, true), u("24班"));

    // A failed save leaves no file.
    const QString target = folder.file(u("无此目录/各科.docx"));
    EXPECT_THROW(writeEachSubFenBuWord(target, s, e, {}), AppError);
    EXPECT_FALSE(QFileInfo::exists(target));

    // The skip comes last, so everything about the package itself has been checked on machines
    // without the program. What follows only shows that another program can open the document and
    // finds the title and cells in it.
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString log;
    const QStringList txt = convertWithOffice({file}, u("txt:Text (encoded):UTF8"), folder.path(), &log);
    ASSERT_EQ(txt.size(), 1) << log;
    const QString text = QString::fromUtf8(readFile(txt[0]));
    EXPECT_TRUE(text.contains(loadSchool().name + u("总分分数段分布一览表")));
    EXPECT_TRUE(text.contains(u("90～99分")) && text.contains(u("1/5")));
}

TEST_F(SubjectBands, ApplyByTheSubjectsOwnScoreKeepsStoredTotalsAndRanks)
{
    // "100" ranks above "95"; a blank is neither flagged nor ranked.
    setScores(u("数学"), {u("95"), u("92"), u("65"), QVariant(), u("100"), u("85"), u("0"), u("  ")});
    const QVariantList before = storedRanks();
    auto flags = [this] { return column(u("blnTongji")); };
    StatsApplyRequest r;
    r.range = 2;
    r.njMingci = 2;
    r.unselClasses = {0};
    // Range 2 ranks the grade by the subject: 100 is first and 95 second, so a limit of 2 flags
    // the first row of each class. Ranked as text, "100" would come last among these scores.
    EXPECT_TRUE(applySubjectRange(exam(), r, u("数学")).applied);
    EXPECT_EQ(flags(), (QVariantList{1, 0, 0, 0, 1, 0, 0, 0}));
    r.range = 1;
    r.zongFen = 85;
    applySubjectRange(exam(), r, u("数学"));
    // The threshold is inclusive, so 85 itself is flagged. The flags of the first Apply are
    // replaced, not added to.
    EXPECT_EQ(flags(), (QVariantList{1, 1, 0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(storedRanks(), before);

    // An empty subject stores nothing.
    const QVariant ranges = gDB.scalar(u("SELECT COUNT(*) FROM SetTongjifanWei"));
    // Range 0 would flag every row if it ran. Unchanged flags and an unchanged number of stored
    // ranges therefore prove that the refusal comes before any writing.
    r.range = 0;
    const StatsApplyResult refused = applySubjectRange(exam(), r, QString());
    EXPECT_FALSE(refused.applied);
    EXPECT_EQ(refused.message, u("请选择科目!"));
    EXPECT_EQ(gDB.scalar(u("SELECT COUNT(*) FROM SetTongjifanWei")), ranges);
    EXPECT_EQ(flags(), (QVariantList{1, 1, 0, 0, 1, 1, 0, 0}));
}

namespace {

// A report dialog ranking each class by one subject, as the class top-X
// dialog sees it.
struct SubjectCaller : ClassTopXCaller {
    Exam exam;
    int scope = 0;
    RankStyle style = RankStyle::Competition;
    QVector<qint16> listed = {1, 2};

    Exam topXExam() const override { return exam; }
    int topXScope() const override { return scope; }
    int topXRange() const override { return 3; }
    float topXThreshold() const override { return 250; }
    qint32 topXRankLimit() const override { return 100; }
    QStringList topXSubjects() const override { return {}; }
    QVector<qint16> topXListedClasses() const override { return listed; }
    QVector<qint16> topXUnselClasses() const override { return {0}; }
    RankStyle rankStyle() const override { return style; }
};

} // namespace

TEST_F(SubjectBands, ApplyBySubjectFlagsEachRangeAndWritesNothingElse)
{
    // Ties, a blank, 缺考 (reads as 0), a row without a class and own-school
    // marks of every kind, Null among them.
    setScores(u("数学"), {u("95"), u("92"), u("65"), QVariant(), u("100"), u("92"), u("0"), u("缺考")});
    // The marks are given out while all rows still have their class, because a null class sorts
    // first in SQLite and would shift the list against the rows. Only afterwards does the last row
    // of class 2, the 缺考 one, lose its class.
    Statement rows(gDB, QStringLiteral("SELECT rowid FROM tHSR ORDER BY cls, rowid"));
    const QVariantList benxiao = {1, 1, 0, QVariant(), 1, 0, 1, 1};
    for (int i = 0; rows.step(); ++i)
        gDB.exec(u("UPDATE tHSR SET benxiao=? WHERE rowid=?"), {benxiao[i], rows.value(0)});
    gDB.exec(u("UPDATE tHSR SET cls=NULL WHERE rowid=(SELECT rowid FROM tHSR WHERE cls=2 ORDER BY rowid DESC LIMIT 1)"));
    // iniClsx has to come before the two updates, since an update changes only rows that exist.
    iniClsx(exam(), {1, 2});
    gDB.exec(u("UPDATE tClsx SET clsx=2 WHERE cls=1"));
    gDB.exec(u("UPDATE tClsx SET clsx=NULL WHERE cls=2"));

    // Every row and column of the exam's rows but the flag, by rowid.
    auto rest = [] {
        QStringList out;
        Statement s(gDB, u("SELECT * FROM tHSR ORDER BY rowid"));
        while (s.step())
            for (int c = 0; c < s.columnCount(); ++c)
                if (s.columnName(c) != u("blnTongji"))
                    out << s.columnName(c) + u("=") + s.value(c).toString();
        return out;
    };
    auto flags = [] {
        QString out;
        Statement s(gDB, u("SELECT blnTongji FROM tHSR ORDER BY rowid"));
        while (s.step())
            out += s.value(0).toString();
        return out;
    };
    const QStringList before = rest();

    struct Case {
        int range, scope;
        float threshold;
        qint32 limit;
        RankStyle style;
        QVector<qint16> unsel;
        const char *flags;
    };
    // The eight digits are the rows by rowid: 95, 92, 65, blank, then 100, 92, 0, 缺考. Scope 1
    // keeps rows marked 1 as own-school and scope 2 the others, Null included. The tie at 92
    // separates the styles: at limit 3 Sequential keeps one of the two, while 65 is fifth under
    // Competition but fourth under Dense. Range 3 flags by scope alone here.
    const Case cases[] = {
        {0, 0, 0, 0, RankStyle::Competition, {0}, "11111111"},
        {0, 1, 0, 0, RankStyle::Competition, {0}, "11001011"},
        {0, 2, 0, 0, RankStyle::Competition, {0}, "00110100"},
        {1, 0, 85, 0, RankStyle::Competition, {0}, "11001100"},
        {1, 0, 95.5f, 0, RankStyle::Competition, {0}, "00001000"},
        {1, 1, 92, 0, RankStyle::Competition, {0}, "11001000"},
        // 缺考 reaches 0, the blank does not.
        {1, 0, 0, 0, RankStyle::Competition, {0}, "11101111"},
        {1, 2, 0, 0, RankStyle::Competition, {0}, "00100100"},
        {2, 0, 0, 2, RankStyle::Competition, {0}, "10001000"},
        {2, 0, 0, 3, RankStyle::Competition, {0}, "11001100"},
        {2, 0, 0, 3, RankStyle::Dense, {0}, "11001100"},
        {2, 0, 0, 4, RankStyle::Dense, {0}, "11101100"},
        {2, 0, 0, 3, RankStyle::Sequential, {0}, "11001000"},
        // Neither the blank nor the row without a class is ranked.
        {2, 0, 0, 8, RankStyle::Competition, {0}, "11101110"},
        {2, 0, 0, 2, RankStyle::Competition, {2}, "11000000"},
        {2, 0, 0, 8, RankStyle::Competition, {}, "11101110"},
        {2, 1, 0, 2, RankStyle::Competition, {0}, "10001000"},
        {2, 2, 0, 8, RankStyle::Competition, {0}, "00100100"},
        {3, 1, 0, 0, RankStyle::Competition, {0}, "11001011"},
    };
    for (const Case &c : cases) {
        // Every flag is set first, so a case passes only if Apply also clears the rows that fall
        // outside its range.
        gDB.exec(u("UPDATE tHSR SET blnTongji=1"));
        StatsApplyRequest r;
        r.range = c.range;
        r.scope = c.scope;
        r.zongFen = c.threshold;
        r.njMingci = c.limit;
        r.rankStyle = c.style;
        r.unselClasses = c.unsel;
        EXPECT_TRUE(applySubjectRange(exam(), r, u("数学")).applied);
        EXPECT_EQ(flags(), u(c.flags)) << c.range << " " << c.scope << " " << c.threshold << " " << c.limit;
        EXPECT_EQ(rest(), before);
    }

    struct ClassCase {
        int scope;
        RankStyle style;
        QVector<qint16> listed;
        const char *flags;
    };
    // Ranks are taken among the rows within the scope: 65 is third in class 1 and beyond its limit
    // of 2, yet scope 2 flags it, since it comes first among the rows that are not own-school. The
    // row without a class is never flagged, as it belongs to no listed class.
    const ClassCase classCases[] = {
        // Class 1 keeps its best two; class 2's empty limit reads 30.
        {0, RankStyle::Competition, {1, 2}, "11001110"},
        {0, RankStyle::Dense, {1, 2}, "11001110"},
        {0, RankStyle::Sequential, {1, 2}, "11001110"},
        {1, RankStyle::Competition, {1, 2}, "11001010"},
        {2, RankStyle::Competition, {1, 2}, "00100100"},
        {0, RankStyle::Competition, {1}, "11000000"},
        {0, RankStyle::Competition, {0, 2}, "00001110"},
        // A class not listed is not ranked, so none of its rows counts.
        {0, RankStyle::Competition, {}, "00000000"},
    };
    SubjectCaller caller;
    caller.exam = exam();
    for (const ClassCase &c : classCases) {
        gDB.exec(u("UPDATE tHSR SET blnTongji=1"));
        caller.scope = c.scope;
        caller.style = c.style;
        caller.listed = c.listed;
        EXPECT_EQ(applySubjectClsxScope(caller, u("数学"), {}), u("成功设置！接下来您可以进行报表了。"));
        EXPECT_EQ(flags(), u(c.flags)) << c.scope << " " << int(c.style) << " " << c.listed.size();
        EXPECT_EQ(rest(), before);
    }
}
