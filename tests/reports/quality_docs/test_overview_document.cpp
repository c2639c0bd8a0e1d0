// The overview as a document: its table read back from the XML on small
// fixtures, and the files read by LibreOffice.
#include "ProcessRun.h"
#include "DocumentXml.h"
#include "DocGrid.h"
#include "OfficeConversion.h"
#include "reports/quality/OverviewFixture.h"

#include "platform/base/AppError.h"
#include "platform/package/PackageReader.h"
#include "reports/quality/QualityJob.h"
#include "reports/quality_docs/OverviewDocument.h"

#include <QFileInfo>
#include <QProcess>

// Renders the overview document from the fixture's settings s and x and its score database, then
// reads the table back to compare captions, merges, counts and fonts cell by cell. The tests
// change s, x or the database first and render afterwards, since a grid holds the state of its own
// render only. Rows follow a fixed plan: four head rows, 14 rows for a subject, eight rows of
// failed counts at the end. Columns are two for captions, one for a class and a last one for the
// grade. The later tests also follow progress, rollback after a failure, and how LibreOffice reads
// the saved files.
struct OverviewDocument : OverviewFixture {
    void SetUp() override
    {
        // The base set-up comes first, so that nothing it puts into s and x can overwrite the
        // values below.
        OverviewFixture::SetUp();
        s.titleStyle.text = u("初一年教学质量一览表");
        s.titleStyle.font = CanvasFont{u("黑体"), 16, true};
        s.dataStyle.font = CanvasFont{u("宋体"), 9};
        s.unselClasses = {0};
        // Percent captions are the starting point; a test that wants points sets this itself
        // before it renders.
        x.inPoints = false;
    }
    DocGrid grid(OverviewForm form = OverviewForm::Cross, const Progress &progress = {})
    {
        // The document is built in memory and no file is written, so layout tests need neither a
        // target folder nor an office program.
        return DocGrid::read(QString::fromUtf8(overviewDocument(form, s, x, progress).documentXml()));
    }
    // Column 2 of a block's rows from b + 4 on, or a value column.
    static QStringList rowsOf(const DocGrid &g, int column, int from, int count)
    {
        QStringList out;
        // Rows count from 1 and DocGrid indexes without a bounds check, so from + count - 1 must
        // not pass the last row.
        for (int r = from; r < from + count; ++r)
            out << g.text(r, column);
        return out;
    }
    // Names go to codes 1 to 4 in order, so the list needs at least four entries. Captions change
    // only in documents rendered after the call.
    void renameLevels(const QStringList &names)
    {
        for (int i = 0; i < 4; ++i)
            gDB.exec(u("UPDATE tABCDETable SET Name=? WHERE code=?"), {names[i], i + 1});
    }
};

TEST_F(OverviewDocument, ShapeMergesAndWidths)
{
    const QStringList nine = list({"语文", "数学", "英语", "政治", "历史", "地理", "物理", "化学", "生物"});
    struct Case {
        int classes;
        QStringList subjects;
        int rows, columns;
    };
    // Rows are 4 + 14 per subject + 8, columns are classes + 3. Three subjects and two classes
    // give 4 + 42 + 8 = 54 rows and 2 + 2 + 1 = 5 columns.
    const Case cases[] = {
        {1, {u("语文")}, 26, 4},              // the grade cell over columns 3 and 4
        {4, nine + list({"总分"}), 152, 7}, // failed rows 145 to 152
        {2, list({"语文", "数学", "英语"}), 54, 5},
    };
    for (const Case &c : cases) {
        // The cases share one fixture, so the classes of the case before must go first.
        s.classes.clear();
        for (int k = 1; k <= c.classes; ++k)
            s.classes << qint16(k);
        s.subjects = c.subjects;
        const DocGrid g = grid();
        SCOPED_TRACE(c.rows);
        // A wrong size has to end the test here, because the lines below index the grid unchecked.
        ASSERT_EQ(g.rowCount(), c.rows);
        ASSERT_EQ(g.columnCount(), c.columns);
        const int R = c.rows;
        EXPECT_EQ(g.text(1, 1), u("年级"));
        EXPECT_EQ(g.at(1, 1).span, 2);
        EXPECT_EQ(g.text(1, 3), grade);
        // The grade's name covers the class columns and the total, which is all but the two
        // caption columns: 5 columns give a span of 3.
        EXPECT_EQ(g.at(1, 3).span, c.columns - 2);
        // The head rows 2 to 4 and, of the eight failed rows, the first, the fifth and the last:
        // their captions lie over columns 1 and 2.
        for (int r : {2, 3, 4, R - 7, R - 3, R})
            EXPECT_EQ(g.at(r, 1).span, 2) << r;
        EXPECT_EQ(g.text(2, 1), u("班级"));
        EXPECT_EQ(g.text(3, 1), u("班主任"));
        EXPECT_EQ(g.text(4, 1), u("班生数"));
        EXPECT_EQ(g.text(2, c.columns), u("总计"));
        // Block rows are not merged; the subject stands in its first row only.
        for (int i = 0; i < c.subjects.size(); ++i) {
            // The blocks start below the four head rows: the first subject at 5, the second at 19,
            // the third at 33. Inside a block come four rows of figures, four levels and six
            // segments.
            const int b = 5 + 14 * i;
            EXPECT_EQ(g.at(b, 1).span, 1);
            EXPECT_EQ(g.text(b, 1), c.subjects[i]);
            EXPECT_EQ(rowsOf(g, 2, b, 4), list({"到考人数", "科任老师", "平均分", "标准差"}));
            EXPECT_TRUE(g.text(b + 1, 1).isEmpty());
        }
        EXPECT_EQ(rowsOf(g, 1, R - 7, 8),
                  list({"各科均及格人数", "各科均及格比率%", "一科不及格人数", "一科不及格比率%", "二科不及格人数",
                        "二科不及格比率%", "三科不及格人数", "三科不及格比率%"}));
        // Column 1 at 0.8 and column 2 at 1.3 of the equal width.
        const double w = g.widths[2];
        EXPECT_NEAR(g.widths[0], 0.8 * w, 2);
        EXPECT_NEAR(g.widths[1], 1.3 * w, 2);
        EXPECT_EQ(g.widths[size_t(c.columns - 1)], g.widths[2]);
    }
    // The settings are still those of the last case, two classes and three subjects: the third
    // block starts at 5 + 28 = 33 and the failed rows fill 47 to 54.
    const DocGrid three = grid();
    EXPECT_EQ(three.text(33, 1), u("英语"));
    EXPECT_EQ(three.text(47, 1), u("各科均及格人数"));
    EXPECT_EQ(three.text(54, 1), u("三科不及格比率%"));

    // The title: the box's text alone, centred, in its font; single borders.
    EXPECT_EQ(three.title, u("初一年教学质量一览表"));
    EXPECT_TRUE(three.titleXml.contains(u("<w:jc w:val=\"center\"/>")));
    EXPECT_TRUE(three.titleXml.contains(u("w:eastAsia=\"黑体\"")));
    // The size is in half-points, so the title's 16 points read 32.
    EXPECT_TRUE(three.titleXml.contains(u("<w:sz w:val=\"32\"/>")));
    // DocGrid keeps no borders and stops collecting a title at the first table, so the table count
    // and the inner lines are looked up in the raw XML.
    const QString xml = QString::fromUtf8(overviewDocument(OverviewForm::Cross, s, x, {}).documentXml());
    EXPECT_EQ(xml.count(u("<w:tbl>")), 1);
    EXPECT_TRUE(xml.contains(u("<w:insideV w:val=\"single\"")));
}

TEST_F(OverviewDocument, LevelAndSegmentCaptionsUnderEachSwitch)
{
    const QStringList rates = list({"优秀率%", "良好率%", "及格率%", "低分率%"});
    const QStringList percent = list({"90%以上", "80～89.9%", "70～79.9%", "60～69.9%", "50～59.9%", "50%以下"});
    struct Case {
        const char *what;
        bool inPoints, asCounts;
        // Indexes from 0. With index 2 cleared, the captions after it move up one row and the
        // blank row ends up last, so no gap stands in the middle.
        std::vector<int> cleared; // segments left out (the segment dialog's "打印")
        QStringList levels, segments;
    };
    const Case cases[] = {
        {"defaults", false, false, {}, rates, percent},
        {"points", true, false, {}, rates, list({"90分以上", "80～89.9分", "70～79.9分", "60～69.9分", "50～59.9分", "50分以下"})},
        {"head counts", false, true, {}, list({"优秀人数", "良好人数", "及格人数", "低分人数"}), percent},
        {"third cleared", false, false, {2}, rates,
         list({"90%以上", "80～89.9%", "60～69.9%", "50～59.9%", "50%以下", ""})},
        {"all cleared", false, false, {0, 1, 2, 3, 4, 5}, rates, list({"", "", "", "", "", ""})},
    };
    // Kept from before the loop, as clearing segments for one case would otherwise carry over into
    // the next.
    const SegmentTable defaults = x.segments;
    s.subjects = list({"语文", "数学"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        x.inPoints = c.inPoints;
        x.asCounts = c.asCounts;
        x.segments = defaults;
        for (int i : c.cleared)
            x.segments[size_t(i)] = {};
        const DocGrid g = grid(OverviewForm::Segment);
        // The blocks of the two subjects; both must show the same captions, the levels from b + 4
        // and the segments from b + 8.
        for (int b : {5, 19}) {
            EXPECT_EQ(rowsOf(g, 2, b + 4, 4), c.levels);
            EXPECT_EQ(rowsOf(g, 2, b + 8, 6), c.segments);
            // Unused segment rows stay empty in the class and grade cells.
            for (int e = 0; e < 6; ++e)
                EXPECT_EQ(g.at(b + 8 + e, 3).hasRun, !c.segments[e].isEmpty()) << e;
        }
    }

    // The kind is told by the bound, not the place; "85.50" reads 85.5.
    x.segments = defaults;
    x.asCounts = false;
    x.inPoints = true;
    // The second bound chooses the wording: 0 makes the segment open above, a negative value open
    // below, and a positive one ends a range. Index 0 keeps its default and still reads 90 and
    // above.
    x.segments[1] = {85.5f, 0};
    x.segments[2] = {60.0f, -2};
    x.segments[3] = {70, 79.25f};
    renameLevels(list({"本一", "本二", "本三", "专科"}));
    const DocGrid g = grid();
    EXPECT_EQ(rowsOf(g, 2, 9, 4), list({"本一率%", "本二率%", "本三率%", "专科率%"}));
    EXPECT_EQ(rowsOf(g, 2, 13, 4), list({"90分以上", "85.5分以上", "60分以下", "70～79.25分"}));
}

TEST_F(OverviewDocument, EveryWrittenCellInTheDataFontAndNoOther)
{
    s.classes = {1, 2};
    s.subjects = list({"语文", "总分"});
    // 10.5 points are 21 half-points in the XML. All four font switches are on, so a lost one
    // shows in the loop below.
    s.dataStyle.font = CanvasFont{u("楷体"), 10.5, true, true, true, true};
    // The colour is set in order to show that it is not written: the cells are expected without a
    // colour element.
    s.dataStyle.color = Qt::red;
    s.headerStyle.font = CanvasFont{u("黑体"), 20};
    x.segments[4] = {}; // K 5
    addScores(1, 1, "语文", {"88"});
    const QByteArray xml = overviewDocument(OverviewForm::Segment, s, x, {}).documentXml();
    const DocGrid g = DocGrid::read(QString::fromUtf8(xml));
    // Only the header style differs between the two renders, so the XML must come out byte for
    // byte the same.
    s.headerStyle.font = CanvasFont{u("宋体"), 8, false, true};
    EXPECT_EQ(overviewDocument(OverviewForm::Segment, s, x, {}).documentXml(), xml) << "the header box is not read";
    int written = 0;
    for (int r = 1; r <= g.rowCount(); ++r)
        for (int c = 1; c <= g.columnCount(); ++c) {
            const GridCell &cell = g.at(r, c);
            // Covered cells and cells left empty carry no font to compare.
            if (cell.text.isEmpty())
                continue;
            ++written;
            EXPECT_TRUE(cell.font == u("楷体") && cell.halfPoints == 21 && cell.bold && cell.italic && cell.underline
                        && cell.strike && !cell.color)
                << r << "," << c << " " << cell.text.toStdString();
        }
    // Keeps the loop from passing on a table that is mostly blank.
    EXPECT_GT(written, 100);
    // What the table leaves empty stays empty: row 3's grade cell, column 1
    // below a subject, the grade's 科任老师, the sixth segment row.
    const std::pair<int, int> empty[] = {{3, 5}, {6, 1}, {18, 1}, {6, 5}, {20, 5}, {18, 3}, {18, 5}, {32, 4}};
    // With two classes column 5 is the grade. Rows 6 and 20 are the teacher rows of the two
    // blocks, rows 18 and 32 their sixth segment rows, empty because one of the six segments was
    // cleared.
    for (auto [r, c] : empty)
        EXPECT_FALSE(g.at(r, c).hasRun) << r << "," << c;
    EXPECT_TRUE(g.at(6, 2).hasRun);
    EXPECT_FALSE(g.titleXml.contains(u("楷体")));
}

TEST_F(OverviewDocument, AveragesDeviationsAndLevelsSummedOverTheClasses)
{
    s.classes = {1, 2, 3};
    s.subjects = list({"语文"});
    addScores(1, 1, "语文", {"90", "80.5", "80"}); // 250.5
    addScores(4, 2, "语文", {"95", "75"});         // 170
    const DocGrid cross = grid();
    EXPECT_EQ(rowsOf(cross, 3, 5, 4), list({"3", "", "83.50", "4.6"}));
    EXPECT_EQ(rowsOf(cross, 4, 5, 4), list({"2", "", "85.00", "10"}));
    EXPECT_EQ(rowsOf(cross, 5, 5, 4), list({"0", "", "0.00", "1"})); // a class without scores
    // The grade is worked out from the sums: (250.5 + 170) / 5 = 84.10, where the mean of the
    // three class averages would be 56.17. The deviation divides by the number of scores: the
    // squares add up to 266.2, over 5 is 53.24, whose root is 7.3.
    EXPECT_EQ(rowsOf(cross, 6, 5, 4), list({"5", "", "84.10", "7.3"}));
    // Cumulative: 1 and 3 of 3, 1 and 1 of 2; the grade 2 and 4 of 5.
    EXPECT_EQ(rowsOf(cross, 3, 9, 4), list({"33.33", "100.00", "100.00", "0.00"}));
    EXPECT_EQ(rowsOf(cross, 4, 9, 4), list({"50.00", "50.00", "100.00", "0.00"}));
    EXPECT_EQ(rowsOf(cross, 5, 9, 4), list({"0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(rowsOf(cross, 6, 9, 4), list({"40.00", "80.00", "100.00", "0.00"}));
    const DocGrid bands = grid(OverviewForm::Segment);
    // In this form a level counts only what the level above has not taken: of 2, 4 and 5 scores
    // cumulatively, 2, 2 and 1 remain, or 40, 40 and 20 percent.
    EXPECT_EQ(rowsOf(bands, 6, 9, 4), list({"40.00", "40.00", "20.00", "0.00"}));
    // Everything outside the level rows is the same in both forms.
    for (int r = 1; r <= cross.rowCount(); ++r)
        for (int c = 1; c <= cross.columnCount(); ++c)
            if (r < 9 || r > 12) {
                EXPECT_EQ(cross.text(r, c), bands.text(r, c)) << r << "," << c;
            }
    // Points segments: 90 up, 80～89.9 ... 50 down; the grade adds the classes.
    x.inPoints = true;
    // Column 6 is the grade: 90 and 95 in the first segment, 80 and 80.5 in the second, 75 in the
    // third.
    EXPECT_EQ(rowsOf(grid(), 6, 13, 6), list({"2", "2", "1", "0", "0", "0"}));
}

TEST_F(OverviewDocument, AScoreOnEachLineInBothFormsAndTheFourthLevelByName)
{
    x.asCounts = true;
    addScores(1, 1, "语文", {"90", "80", "60", "20", "10", "缺考"});
    struct Case {
        OverviewForm form;
        const char *fourth;
        QStringList counts;
    };
    const Case cases[] = {
        // "缺考" reads 0: a score at or under the low line.
        {OverviewForm::Cross, "低分", list({"1", "2", "3", "3"})},
        {OverviewForm::Segment, "低分", list({"1", "1", "1", "3"})},
        {OverviewForm::Cross, "专科", list({"1", "2", "3", "4"})},   // at or above 20
        {OverviewForm::Segment, "专科", list({"1", "1", "1", "1"})}, // 20 up to 60
    };
    for (const Case &c : cases) {
        // The name alone decides how the fourth level counts. As 低分 it takes 20, 10 and 0, three
        // scores at or under the line; as 专科 it takes scores from 20 up, four cumulatively or one
        // as a band.
        renameFourthLevel(u(c.fourth));
        const DocGrid g = grid(c.form);
        EXPECT_EQ(rowsOf(g, 3, 9, 4), c.counts) << c.fourth;
        // One class holds all the scores, so the grade's column must agree with it.
        EXPECT_EQ(rowsOf(g, 4, 9, 4), c.counts) << c.fourth;
        EXPECT_EQ(g.text(12, 2), u(c.fourth) + u("人数"));
    }
}

TEST_F(OverviewDocument, SegmentsInPercentOfTheFullMark)
{
    // The full mark is 150, so the segment bounds become 135 for 90%, 120 for 80% and 75 for 50%.
    // The scores sit on these bounds and just below them.
    setLimits(u("语文"), 150, 135, 120, 90, 30);
    addScores(1, 1, "语文", {"119.9", "120", "134.85", "134.9", "135", "74.99", "75"});
    x.segments[2] = {90, 0}; // a middle segment open above
    const DocGrid g = grid();
    // Each segment counts from its start up to the next higher start: 135
    // up; 120 up to 135 (134.9 above the caption's 134.85 too); the second
    // "135 up" nothing, as the first of equal starts takes them; 90 up to
    // 120 (119.9, where the replaced segment 70% stood); 75 up to 90; under
    // 75. Every score once.
    EXPECT_EQ(rowsOf(g, 3, 13, 6), list({"1", "3", "0", "1", "1", "1"}));
    // The repeated segment keeps its row and caption although it counts nothing.
    EXPECT_EQ(rowsOf(g, 2, 13, 3), list({"90%以上", "80～89.9%", "90%以上"}));
}

TEST_F(OverviewDocument, HeadAndFailedRows)
{
    s.classes = {1, 2, 3, 4};
    s.chineseClsName = true;
    // Adds one student for a count in the list, with ids running on from firstId. The calls must
    // use separate id ranges: here 1 to 2, 3 to 5 and, in the loop below, 10 to 41.
    auto failures = [&](int firstId, int cls, std::initializer_list<int> counts) {
        int id = firstId;
        for (int n : counts)
            addRow(id++, cls, {{u("FailureSubs"), n}, {u("blnTongji"), 1}});
    };
    failures(1, 1, {0, 1});
    failures(3, 2, {1, 1, 2});
    // One student without failures among 32 gives 3.125%, which tests the rounding to 3.13.
    std::vector<int> many(32, 3);
    many[0] = 0;
    int id = 10;
    for (int n : many)
        addRow(id++, 4, {{u("FailureSubs"), n}, {u("blnTongji"), 1}});
    const DocGrid g = grid();
    const int R = 26;
    EXPECT_EQ(rowsOf(g, 3, 2, 3)[0], u("一班"));
    EXPECT_EQ(g.text(2, 6), u("四班"));
    EXPECT_EQ(g.text(2, 7), u("总计"));
    EXPECT_EQ(rowsOf(g, 3, 4, 1), list({"2"}));
    EXPECT_EQ(rowsOf(g, 3, R - 7, 8), list({"1", "50.0", "1", "50.0", "0", "0.0", "0", "0.0"}));
    EXPECT_EQ(rowsOf(g, 4, R - 7, 8), list({"0", "0.0", "2", "66.67", "1", "33.33", "0", "0.0"}));
    EXPECT_EQ(rowsOf(g, 5, R - 7, 8), list({"0", "0.0", "0", "0.0", "0", "0.0", "0", "0.0"})); // no students
    EXPECT_EQ(rowsOf(g, 6, R - 7, 2), list({"1", "3.13"}));
    // The grade from the sums: 2 of 37 without failures, 3 of 37 with one.
    EXPECT_EQ(g.text(4, 7), u("37"));
    // Column 7 is the grade after four classes. The 31 students with three failures are all in
    // class 4: 31 of 37 is 83.78%.
    EXPECT_EQ(rowsOf(g, 7, R - 7, 8), list({"2", "5.41", "3", "8.11", "1", "2.7", "31", "83.78"}));

    // 1 of 2 and 0 of 3 without failures: the grade's 20.0.
    s.classes = {1, 2};
    // The mean of the class shares 50 and 0 would be 25; the sums give 1 of 5.
    EXPECT_EQ(grid().text(R - 6, 5), u("20.0"));
    // Nobody counted: a plain 0 in the grade's shares.
    s.classes = {3};
    EXPECT_EQ(rowsOf(grid(), 4, R - 7, 2), list({"0", "0"}));

    struct Label {
        int cls;
        bool chinese;
        const char *text;
    };
    // Chinese numerals are expected for 10 and 23, while 24 falls back to digits even with the
    // switch on.
    for (const Label &l : {Label{10, true, "十班"}, Label{23, true, "二十三班"}, Label{24, true, "24班"},
                           Label{10, false, "10班"}})
        EXPECT_EQ(overviewClassLabel(l.cls, l.chinese), u(l.text));
}

TEST_F(OverviewDocument, RecountWithoutTheTotalAndTheProgress)
{
    s.subjects = list({"语文", "数学", "总分"});
    s.calcAgain = true;
    // 语文 at 40 is this student's one failed subject. If 总分 counted too there would be two, and the
    // row for one failed subject would read 0.
    addRow(1, 1, {{u("语文"), u("40")}, {u("数学"), u("70")}, {u("总分"), 10}, {u("blnTongji"), 1}});
    addRow(2, 1, {{u("语文"), u("80")}, {u("数学"), u("70")}, {u("总分"), 150}, {u("blnTongji"), 1}});
    // Read before the render, to be compared with the table afterwards.
    const QVariant storedFailures = gDB.scalar(u("SELECT FailureSubs FROM tHSR WHERE ID=1"));
    std::vector<double> values;
    std::vector<bool> shown;
    const DocGrid g = grid(OverviewForm::Cross, Progress{[&](bool v) { shown.push_back(v); },
                                                         [&](double v) { values.push_back(v); }});
    // 总分 at 10 is below its pass line but never a failed subject; the
    // recount is the document's own, the stored count stays.
    EXPECT_EQ(gDB.scalar(u("SELECT FailureSubs FROM tHSR WHERE ID=1")), storedFailures);
    EXPECT_EQ(rowsOf(g, 3, 54 - 7, 4), list({"1", "50.0", "1", "50.0"}));
    EXPECT_TRUE(g.text(33 + 1, 3).isEmpty()); // no teacher of 总分
    ASSERT_GE(values.size(), 4u);
    // The value before the last four is where the final stretch begins. It is taken from the run,
    // as the test fixes only that it is at most 60.
    const double p0 = values[values.size() - 5];
    EXPECT_LE(p0, 60);
    const std::vector<double> tail(values.end() - 4, values.end());
    // The rest up to 100 is split into three equal steps, as many as there are subjects: from 40
    // the values would be 60, 80 and 100. The closing 0 resets the display.
    EXPECT_NEAR(tail[0], (100 - p0) / 3 + p0, 1e-4);
    EXPECT_NEAR(tail[1], (100 - p0) * 2 / 3 + p0, 1e-4);
    EXPECT_EQ(tail[2], 100);
    EXPECT_EQ(tail[3], 0);
    EXPECT_TRUE(shown.front());
    EXPECT_FALSE(shown.back());
}

TEST_F(OverviewDocument, AFailureStopsWithItsCauseAndLeavesNothing)
{
    installOverviewDocumentWriters();
    s.calcAgain = true;
    // The stored 3 differs from what a recount finds, one failed subject at 40, so a recount left
    // in the table would show.
    addRow(1, 1, {{u("语文"), u("40")}, {u("FailureSubs"), 3}, {u("blnTongji"), 1}});
    const int before = gDB.scalar(u("SELECT FailureSubs FROM tHSR WHERE ID=1")).toInt();
    struct Case {
        const char *what;
        QString file;
        QStringList subjects;
    };
    const Case cases[] = {
        {"a target that cannot be written", folder.file(u("无此目录/一览表.docx")), list({"语文"})},
        {"a subject without scores", folder.file(u("一览表.docx")), list({"语文", "无此科目"})},
    };
    for (const Case &c : cases) {
        s.subjects = c.subjects;
        std::vector<double> values;
        // Starts as true, so the check below passes only if the writer really hid the progress
        // display on its way out.
        bool visible = true;
        EXPECT_THROW(writeOverviewDocument(OverviewForm::Cross, c.file, s, x,
                                           Progress{[&](bool v) { visible = v; }, [&](double v) { values.push_back(v); }}),
                     AppError)
            << c.what;
        // Holds for both causes: the subject without scores has a target that could be written,
        // yet no file may remain there.
        EXPECT_FALSE(QFileInfo::exists(c.file)) << c.what;
        EXPECT_FALSE(visible);
        EXPECT_EQ(values.back(), 0);
        // The recount rolled back with the document.
        EXPECT_EQ(gDB.scalar(u("SELECT FailureSubs FROM tHSR WHERE ID=1")).toInt(), before) << c.what;
    }
    s.subjects = list({"语文"});
    try {
        writeJiaoxueZhiliangWord(folder.file(u("无此目录/一览表.docx")), s, x, {});
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(u("一览表.docx"))) << e.message().toStdString();
    }
}

TEST_F(OverviewDocument, ReadByLibreOfficeOnA4AndLandscape8Kai)
{
    s.classes = {1, 2};
    s.subjects = list({"语文", "数学"});
    addScores(1, 1, "语文", {"90", "80.5", "80"});
    addScores(4, 2, "数学", {"95", "75"});
    // The name is given without an ending and .docx is added, so the returned path is the one to
    // use from here on.
    const QString a4 = writeJiaoxueZhiliangWord(folder.file(u("交叉")), s, x, {});
    EXPECT_TRUE(a4.endsWith(u("交叉.docx")));
    s.page.paperWidth = 36.8f; // 8开 turned
    s.page.paperHeight = 26.0f;
    s.page.landscape = true;
    const QString big = writeJiaoxueZhiliangWordEX(folder.file(u("分段.docx")), s, x, {});
    EXPECT_TRUE(documentXmlOf(big).contains(u("w:orient=\"landscape\"")));

    // Skipping comes after the checks on names and orientation, which need no office program and
    // so run everywhere.
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString log;
    const QStringList txt = convertWithOffice({a4, big}, u("txt:Text (encoded):UTF8"), folder.path(), &log);
    // Has to stop the test on a failed conversion, since the results are then read one by one; the
    // log tells the cause.
    ASSERT_EQ(txt.size(), 2) << log.toStdString();
    for (const QString &t : txt) {
        const QString text = QString::fromUtf8(readFile(t));
        EXPECT_TRUE(text.contains(u("初一年教学质量一览表")));
        // These texts must stand in both files, so the list holds only what the two forms share,
        // such as the averages, and leaves out the level shares that differ.
        for (const char *cell : {"年级", "班级", "总计", "1班", "2班", "到考人数", "83.50", "85.00", "4.6", "10",
                                 "优秀率%", "80～89.9%", "50%以下", "三科不及格比率%"})
            EXPECT_TRUE(text.contains(u(cell))) << cell;
    }
    const QStringList pdf = convertWithOffice({a4, big}, u("pdf"), folder.path(), &log);
    ASSERT_EQ(pdf.size(), 2) << log.toStdString();
    // Asks the external program pdfinfo for the page size. If it cannot run, the output is empty
    // and the size checks below fail.
    auto info = [](const QString &file) {
        QProcess p;
        p.start(u("pdfinfo"), {file});
        waitToEnd(p);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString small = info(pdf[0]), large = info(pdf[1]);
    EXPECT_TRUE(small.contains(u("595.")) && small.contains(u("841."))) << small.toStdString(); // A4 portrait
    // Centimetres over 2.54 times 72 give points: 36.8 cm is 1043.1 and 26.0 cm is 737.0. Only the
    // whole points are compared, so small rounding in the conversion does no harm.
    EXPECT_TRUE(large.contains(u("1043.")) && large.contains(u("737."))) << large.toStdString(); // 36.8 × 26.0 cm
}
