// The letter-grade table behind the reports, the summary lists and strips,
// the detail sheet and its document.
#include "LetterFixture.h"

#include "OfficeConversion.h"
#include "core/SchoolRecord.h"
#include "platform/canvas/PageCheck.h"
#include "reports/framework/TableColumns.h"
#include "platform/package/PackageReader.h"

#include <QRegularExpression>

namespace {

// The four layouts of a list: lines or boxes, as a list or as strips.
const std::pair<ScoreListKind, ScoreListStyle> kFourLayouts[] = {
    {ScoreListKind::List, ScoreListStyle::Lines},
    {ScoreListKind::List, ScoreListStyle::Boxes},
    {ScoreListKind::Strips, ScoreListStyle::Lines},
    {ScoreListKind::Strips, ScoreListStyle::Boxes},
};

struct LetterReports : LetterFixture {
    // The plain column set for tests that care about the letter table or the tables' state and not
    // about which columns are printed.
    const QStringList scores = list({"编号", "语文", "数学", "总分"});
};

TEST_F(LetterReports, TheLetterTableAfterASummaryAndADetail)
{
    // Both outputs fill the same table, tHSRex, so the rows expected from the summary are read
    // back before the detail sheet runs. The letters stay the same between the two; what differs
    // is 等级成绩, 0 for "A A" after the summary and 10 after the detail.
    RptSettings s = settings();
    const QStringList labels = list({"A", "B", "C", "D", "E"});
    {
        ReportCanvas r;
        buildLetterList(r, ScoreListKind::List, ScoreListStyle::Lines, s, extras(scores), labels, {});
    }
    // The summary weighs nothing but the fifth label.
    const struct {
        int cls, num;
        const char *letters, *dengji;
        double summary, detail;
    } rows[] = {
        {1, 1, "A A", "2A", 0, 10},  {1, 2, "B B", "2B", 0, 8},
        {1, 3, "C A", "1A1C", 0, 8}, {1, 4, "C C", "2C", 0, 6},
        {2, 2, "E E", "2E", 2, 2},   {2, 3, " A", "1A", 0, 5}, // a blank score has no letter
        {2, 4, "A B", "1A1B", 0, 9},
    };
    // The two letters are joined by one space, so a student with no 语文 score reads as " A". 等级
    // counts the letters by label and leaves out a label with no count: "C A" becomes 1A1C, in
    // label order and not in subject order.
    for (const auto &c : rows) {
        EXPECT_EQ(ex(c.cls, c.num, "语文等级").toString() + u(" ") + ex(c.cls, c.num, "数学等级").toString(),
                  u(c.letters));
        EXPECT_EQ(ex(c.cls, c.num, "等级").toString(), u(c.dengji));
        EXPECT_EQ(ex(c.cls, c.num, "等级成绩").toDouble(), c.summary) << c.cls << c.num;
    }

    // With the default weights A gives 5, B 4, C 3, D 2 and the fifth label 1. "C A" is therefore
    // 3 + 5 = 8, the same as "B B" with 4 + 4, and "E E" is 1 + 1 = 2. A blank score adds nothing,
    // so " A" is 5.
    LetterDetailDef def; // weights 5, 4, 3, 2
    s.calcAgain = true;
    ReportCanvas d;
    buildABCDScoresDetailRpt(d, s, extras(scores), def, {});
    for (const auto &c : rows)
        EXPECT_EQ(ex(c.cls, c.num, "等级成绩").toDouble(), c.detail) << c.cls << c.num;
}

TEST_F(LetterReports, TheRankOfTheLetterScore)
{
    RptSettings s = settings();
    s.calcAgain = true;
    // Sorted over the grade the scores are 10 10 9 8 8 6 5 2. Competition ranking gives 1 1 3 4 4
    // 6 7 8, skipping places after a tie, and dense ranking gives 1 1 2 3 3 4 5 6. Class 2 number
    // 2, with a score of 2, takes the last place although the lists leave that student out.
    const struct {
        RankStyle style;
        QVector<qint16> leftOut;
        std::vector<int> class1, class2; // 等级名次 by number, 0 for none
    } cases[] = {
        // Scores 10 8 8 6 and 10 2 5 9 over the grade (every row ranks).
        {RankStyle::Competition, {0}, {1, 4, 4, 6}, {1, 8, 7, 3}},
        {RankStyle::Dense, {0}, {1, 3, 3, 4}, {1, 6, 5, 2}},
        // Class 2 unticked: class 1 alone, class 2 left unranked.
        {RankStyle::Competition, {2}, {1, 2, 2, 4}, {0, 0, 0, 0}},
        {RankStyle::Dense, {2}, {1, 2, 2, 3}, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        // Emptied before each case, so that ranks written for class 2 by an earlier case cannot
        // pass for results of a case that leaves the class out.
        gDB.exec(QStringLiteral("DELETE FROM tHSRex"));
        s.unselClasses = c.leftOut;
        // The two class fields of the settings have to agree: leaving out {2} keeps class 1 alone,
        // while {0} names neither class and keeps both.
        s.classes = c.leftOut == QVector<qint16>{2} ? QVector<qint16>{1} : QVector<qint16>{1, 2};
        ScoreListExtras x = extras(scores);
        x.rankStyle = c.style;
        ReportCanvas r;
        buildABCDScoresDetailRpt(r, s, x, {}, {});
        std::vector<int> one, two;
        for (int n = 1; n <= 4; ++n) {
            // A rank that is null turns into 0 through toInt, which is how the table above writes
            // "none".
            one.push_back(ex(1, n, "等级名次").toInt());
            two.push_back(ex(2, n, "等级名次").toInt());
        }
        EXPECT_EQ(one, c.class1) << int(c.style);
        EXPECT_EQ(two, c.class2) << int(c.style);
    }
}

TEST_F(LetterReports, TotalLettersAndColumnKinds)
{
    // Each line is the lowest total of its letter, so 500 is an A and 499.5 already a B; below the
    // fourth line comes E. A total of 0 is a real E, while a null or empty total gets no letter at
    // all.
    const std::array<float, 4> lines = {500, 400, 300, 200};
    const struct {
        QVariant total;
        const char *letter;
    } cases[] = {
        {500, "A"}, {499.5, "B"}, {400, "B"}, {300, "C"}, {200, "D"}, {199, "E"}, {0, "E"},
        {QVariant(), ""}, {u(""), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(totalLetter(c.total, lines), u(c.letter)) << c.total.toString();

    // 等级 and 等级名次 stand alone here although they share characters with the per-subject letter
    // columns, and a name that is neither single nor a total, such as 语文, counts as a subject.
    for (const char *single : {"编号", "姓名", "班级", "班名", "段名一", "等级", "等级名次"})
        EXPECT_EQ(letterColumnKind(u(single)), LetterColumnKind::Single) << single;
    for (const char *total : {"总分", "总分一", "总分二"})
        EXPECT_EQ(letterColumnKind(u(total)), LetterColumnKind::Total);
    EXPECT_EQ(letterColumnKind(u("语文")), LetterColumnKind::Subject);

    // An empty label falls back to the letter of its own position, so the third becomes C. A label
    // of one space is not empty and is kept.
    EXPECT_EQ(letterLabels(list({"优秀", "良好", "", "差等", " "})), list({"优秀", "良好", "C", "差等", " "}));
    EXPECT_EQ(letterHeading(u("语文等级")), u("等级"));
    EXPECT_EQ(letterHeading(u("语文")), u("语文"));
}

TEST_F(LetterReports, SummaryListsInTwoBlocksAndStrips)
{
    RptSettings s = settings();
    s.printWidth = 10000;
    ScoreListExtras x = extras(list({"编号", "姓名", "语文", "语文等级", "总分"}));
    x.colsPerPage = 2;
    const struct {
        ScoreListKind kind;
        ScoreListStyle style;
        const char *code;
    } cases[] = {
        {ScoreListKind::List, ScoreListStyle::Lines, "(表二十一.样式①)"},
        {ScoreListKind::List, ScoreListStyle::Boxes, "(表二十一.样式②)"},
        {ScoreListKind::Strips, ScoreListStyle::Lines, "(表二十二.样式①)"},
        {ScoreListKind::Strips, ScoreListStyle::Boxes, "(表二十二.样式②)"},
    };
    for (const auto &c : cases) {
        ReportCanvas r;
        buildLetterList(r, c.kind, c.style, s, x, list({"优秀", "良好", "及格", "差等", "低分"}), {});
        EXPECT_EQ(caption(r, "Yema"), u(c.code));
        ASSERT_TRUE(r.rows());
        // Seven of the eight students: class 2 number 2 is not counted and gets no row in a list,
        // though it does get one in the letter table.
        EXPECT_EQ(r.rows()->rows.size(), 7u);
        QStringList bound;
        // One set of five bound fields serves both blocks, unlike the captions of a list, which
        // are laid out once per block. 编号 and 姓名 are bound to the columns num and stname, the
        // others to columns of their own name.
        for (const CanvasField *f : controlsOf<CanvasField>(r.Detail(), CanvasControlKind::Field))
            bound << f->DataField;
        EXPECT_EQ(bound, list({"num", "stname", "语文", "语文等级", "总分"}));
        // A list carries its captions in the page header, while strips carry them in the detail
        // band, next to the values, so that each strip can be cut off and still be read.
        const auto caps = cells(c.kind == ScoreListKind::List ? r.PageHeader() : r.Detail());
        if (c.kind == ScoreListKind::List) {
            // W 10000 in two blocks of five columns of 1000.
            ASSERT_EQ(caps.size(), 10u);
            EXPECT_EQ(caps[3]->Caption, u("等级"));
            // The second block starts at 5000 and a caption sits 50 inside its cell: 5000 + 50 for
            // its first column, 5000 + 4 x 1000 + 50 for its fifth.
            EXPECT_EQ(caps[5]->Left, 5050);
            EXPECT_EQ(caps[9]->Left, 9050);
        } else {
            ASSERT_EQ(caps.size(), 5u);
            EXPECT_EQ(caps[3]->Caption, u("等级"));
            EXPECT_EQ(r.Detail().Height, 330) << "行距 1: the band grows to its strip";
        }
    }
    // The letters of the labels, as stored.
    EXPECT_EQ(ex(1, 3, "语文等级").toString(), u("及格"));
    EXPECT_EQ(ex(2, 4, "等级").toString(), u("1优秀1良好"));
}

// A list whose values need more than the page's width, its captions less:
// the columns of short values keep what they need, every caption fits, and
// the columns of ten-character stored texts share the rest alike, wider
// than an equal share, their texts wrapping within their cells.
TEST_F(LetterReports, LongStoredTextsShareWhatTheShortColumnsLeave)
{
    gDB.exec(u("UPDATE tHSR SET [语文]='一二三四五六七八九十', [数学]='一二三四五六七八九十' WHERE cls=1 AND num=1"));
    RptSettings s = settings();
    // Seven columns in 3000 would get about 428 each if shared equally, which is the figure the
    // long columns must exceed below.
    s.printWidth = 3000;
    const QStringList cols = list({"编号", "姓名", "语文", "语文等级", "数学", "数学等级", "总分"});
    ReportCanvas r;
    buildLetterList(r, ScoreListKind::List, ScoreListStyle::Lines, s, extras(cols), list({"A", "B", "C", "D", "E"}), {});
    const auto caps = cells(r.PageHeader());
    ASSERT_EQ(caps.size(), size_t(cols.size()));
    double sum = 0;
    for (const CanvasLabel *c : caps) {
        // The small allowance absorbs floating-point rounding; a caption may fill its cell exactly
        // but not overrun it.
        EXPECT_GE(c->Width + 0.01, leastCellWidth(s.headerStyle.font, c->Caption)) << c->Caption.toStdString();
        sum += c->Width;
    }
    EXPECT_NEAR(sum, s.printWidth, 0.5);
    EXPECT_NEAR(caps[2]->Width, caps[4]->Width, 0.5) << "the two long columns alike";
    EXPECT_GT(caps[2]->Width, s.printWidth / cols.size());
    // Narrower than the ten characters need on one line, so the text has to wrap; the page check
    // below then looks at the finished pages.
    EXPECT_LT(caps[2]->Width, leastCellWidth(s.dataStyle.font, u("一二三四五六七八九十")));
    EXPECT_EQ(pagecheck::checkPages(r.run()).fault, "");
}

TEST_F(LetterReports, StripsOfTenColumnsAndOneClassRebuilt)
{
    RptSettings s = settings();
    s.printWidth = 17000;
    ScoreListExtras x = extras(list({"编号", "姓名", "班级", "学籍号", "准考号", "报名号", "语文", "语文等级", "数学", "总分"}),
                               "2班");
    x.colsPerPage = 2;
    x.rowSpacing = 3;
    // Starting from an empty table makes the two counts at the end tell which classes this one
    // call rebuilt.
    gDB.exec(QStringLiteral("DELETE FROM tHSRex"));
    ReportCanvas r;
    buildLetterList(r, ScoreListKind::Strips, ScoreListStyle::Lines, s, x, list({"A", "B", "C", "D", "E"}), {});
    // Strips of 8500, cells of 850; the band 3 x 330.
    const auto caps = cells(r.Detail());
    ASSERT_EQ(caps.size(), 10u);
    EXPECT_EQ(caps[0]->Left, 50);
    EXPECT_EQ(caps[0]->Width, 850);
    const auto fields = controlsOf<CanvasField>(r.Detail(), CanvasControlKind::Field);
    EXPECT_EQ(fields[1]->Left, 850);
    EXPECT_EQ(fields[1]->Top, 360);
    // 行距 3 makes the band three strips of 330 high, where 行距 1 leaves it at 330.
    EXPECT_EQ(r.Detail().Height, 990);
    const auto rules = controlsOf<CanvasLine>(r.Detail(), CanvasControlKind::Line);
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0]->X2, 8500 - 80);
    // The scope names class 2: its rows alone are rebuilt and listed.
    EXPECT_EQ(r.rows()->rows.size(), 3u);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSRex WHERE cls=1")).toInt(), 0);
    // Four rows are rebuilt but three listed, since the uncounted student keeps a row in the
    // letter table.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSRex WHERE cls=2")).toInt(), 4);
}

TEST_F(LetterReports, TheDetailSheetInTwoBlocks)
{
    RptSettings s = settings();
    s.calcAgain = true;
    s.printWidth = 10000;
    s.printHeight = 1500; // seven rows in blocks of 4 and 3: 6 x 280 does not fit
    ScoreListExtras x = extras(list({"编号", "语文", "总分", "等级"}));
    x.colsPerPage = 2;
    LetterDetailDef def;
    def.lines = {100, 90, 80, 70};
    ReportCanvas r;
    buildABCDScoresDetailRpt(r, s, x, def, {});
    const CanvasSection &d = r.Detail();
    EXPECT_EQ(caption(r, "Yema"), u("(表二十二.样式①)"));

    const auto frames = controlsOf<CanvasShape>(d, CanvasControlKind::Shape);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1]->Left, 5150);
    // Two heading rows and the four rows of the longer block divide the height: 1500 / 6 = 250,
    // less than the usual 280.
    const double h = 1500 / 6.0;
    EXPECT_NEAR(frames[0]->Height, 1500, 1e-3);
    // Columns of 1250; 语文 and 总分 split into 成绩 and 等级.
    EXPECT_EQ(labelAt(d, 1350, 100)->Caption, u("语文"));
    EXPECT_EQ(labelAt(d, 1350, h + 100)->Caption, u("成绩"));
    EXPECT_EQ(labelAt(d, 1350 + 625, h + 100)->Caption, u("等级"));
    EXPECT_EQ(labelAt(d, 3850, 100)->Caption, u("等级"));
    EXPECT_EQ(labelAt(d, 3850, h + 100), nullptr) << "a single column has no sub-captions";
    // Row 1: 50 A, total 100 A, 2A. Row 2 of block 2 (class 2 number 3):
    // no 语文, total 70 D.
    const struct {
        // Label positions count from 100 in block 1 and from 5150 in block 2, in steps of 1250,
        // with the letter half of a split column 625 further on: 3225 = 100 + 2 x 1250 + 625.
        // Downwards, student row n starts at (n + 1) x h, after the two heading rows.
        double left, top;
        const char *text;
    } shown[] = {
        {1350, 2 * h + 100, "50"}, {1975, 2 * h + 100, "A"}, {2600, 2 * h + 100, "100"},
        {3225, 2 * h + 100, "A"},  {3850, 2 * h + 100, "2A"}, {5150 + 1250, 3 * h + 100, ""},
        {5150 + 1875, 3 * h + 100, ""}, {5150 + 2500, 3 * h + 100, "70"}, {5150 + 3125, 3 * h + 100, "D"},
    };
    for (const auto &c : shown) {
        const CanvasLabel *l = labelAt(d, c.left, c.top);
        // A missing score still has its two labels, with empty captions; a null pointer here means
        // that the layout moved, not that the value is blank.
        ASSERT_TRUE(l) << c.left << " " << c.top;
        EXPECT_EQ(l->Caption, u(c.text)) << c.left << " " << c.top;
    }
    // The rules under rows 4 and 7 are hidden: the frames close the blocks.
    int hidden = 0;
    for (const CanvasLine *l : controlsOf<CanvasLine>(d, CanvasControlKind::Line))
        hidden += !l->Visible;
    EXPECT_EQ(hidden, 2);
}

// With 重新计算 and only 语文 and 数学 ticked, the summary, the detail sheet
// and its document show the two-subject totals and their ranks (the letter
// table holds them), and no stored score row of any exam changes.
TEST_F(LetterReports, OutputsShowWorkingTotalsAndStoreNothing)
{
    storeStaleTotals();
    const auto before = storedScoreTables();
    RptSettings s = settings();
    s.calcAgain = true;
    // The listing is limited to class 1, but the ranks in 段名 still run over the grade: 120 in
    // class 2 takes first place and another class 2 total lies between 100 and 90, hence 2, 4, 4,
    // 6.
    const ScoreListExtras x = extras(list({"编号", "总分", "班名", "段名"}), "1班");
    const QStringList labels = list({"A", "B", "C", "D", "E"});
    // Class 1: 100, 90, 90, 80; grade ranks 2, 4, 4, 6 (class 2 has 120).
    const QStringList expected = {u("1 100 1 2"), u("2 90 2 4"), u("3 90 2 4"), u("4 80 4 6")};
    for (auto [kind, style] : kFourLayouts) {
        ReportCanvas r;
        buildLetterList(r, kind, style, s, x, labels, {});
        ASSERT_TRUE(r.rows());
        QStringList shown;
        for (const QVariantList &row : r.rows()->rows) {
            QStringList texts;
            for (const QVariant &v : row)
                texts << v.toString();
            shown << texts.join(QLatin1Char(' '));
        }
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(storedScoreTables(), before);
    }

    LetterDetailDef def;
    def.lines = {100, 90, 80, 70};
    ReportCanvas d;
    buildABCDScoresDetailRpt(d, s, x, def, {});
    // This local list hides the helper cells() for the rest of the test.
    QStringList cells;
    for (const CanvasLabel *l : controlsOf<CanvasLabel>(d.Detail(), CanvasControlKind::Label))
        cells << l->Caption;
    EXPECT_GE(cells.indexOf(u("100")), 0);
    // indexOf compares whole captions, so 7 is found only if the stale total itself is printed,
    // not as a digit of another number.
    EXPECT_EQ(cells.indexOf(u("7")), -1) << "no stored total shows";
    EXPECT_EQ(storedScoreTables(), before);

    const QString file = writeABCDScoresDetailWord(folder.file(u("详细表")), s, x, def, {});
    const PackageReader package(file, readFile(file));
    QStringList texts;
    // The pattern needs at least one character, so an empty cell would drop out of the list and
    // shift what follows. Class 1 has no blank value in these columns.
    static const QRegularExpression run(QStringLiteral("<w:t[^>]*>([^<]+)</w:t>"));
    for (auto m = run.globalMatch(QString::fromUtf8(package.read(u("word/document.xml")))); m.hasNext();)
        texts << m.next().captured(1);
    // The first five texts are the title and the four headings; four texts per student follow, the
    // total joined with its letter.
    EXPECT_EQ(texts.mid(5), list({"1", "100A", "1", "2", "2", "90B", "2", "4", "3", "90B", "2", "4", "4", "80C",
                                  "4", "6"}));
    EXPECT_EQ(storedScoreTables(), before);
}

TEST_F(LetterReports, TheTwoTotalModeLeavesTheMainTotalAsStored)
{
    storeStaleTotals();
    const auto before = storedScoreTables();
    RptSettings s = settings();
    s.calcAgain = true;
    ScoreListExtras x = extras(list({"编号", "总分一", "总分二"}));
    x.showZFOneTwo = true;
    ReportCanvas r;
    buildABCDScoresDetailRpt(r, s, x, {}, {});
    EXPECT_EQ(storedScoreTables(), before);
    // The letter table holds both kinds of total side by side in this mode: 总分 and its rank carry
    // the stale 7 and 3, while 总分一 has the recomputed 50 + 50 = 100.
    EXPECT_EQ(ex(1, 1, "总分").toDouble(), 7) << "the main total as stored";
    EXPECT_EQ(ex(1, 1, "班级名次").toInt(), 3);
    EXPECT_EQ(ex(1, 1, "总分一").toDouble(), 100) << "the letter table holds the working totals";
    EXPECT_EQ(ex(2, 1, "段名二").toInt(), 1);
}

TEST_F(LetterReports, AFailedOutputLeavesBothTablesAsTheyWere)
{
    RptSettings s = settings();
    {
        ReportCanvas r;
        buildLetterList(r, ScoreListKind::List, ScoreListStyle::Lines, s, extras(scores), list({"A", "B", "C", "D", "E"}), {});
    }
    // Values that no computation would give: if a failed output kept its work, the 1 would turn
    // back into a real total and 旧 into a count of letters.
    gDB.exec(QStringLiteral("UPDATE tHSR SET [总分]=1"));
    gDB.exec(QStringLiteral("UPDATE tHSRex SET [等级]='旧'"));
    s.calcAgain = true;
    // A caption that is no field fails after the recompute and the rebuild.
    const ScoreListExtras bad = extras(list({"编号", "语文", "不存在"}));
    ReportCanvas a, b;
    EXPECT_THROW(buildLetterList(a, ScoreListKind::List, ScoreListStyle::Lines, s, bad, list({"A", "B", "C", "D", "E"}), {}), AppError);
    EXPECT_THROW(buildABCDScoresDetailRpt(b, s, bad, {}, {}), AppError);
    EXPECT_THROW(writeABCDScoresDetailWord(folder.file(u("坏.docx")), s, bad, {}, {}), AppError);
    EXPECT_EQ(stored(1, 1, "总分").toDouble(), 1);
    EXPECT_EQ(ex(1, 1, "等级").toString(), u("旧"));
    // The summary list at the start leaves this rank null, so a number here would come from a
    // detail rebuild that was not undone.
    EXPECT_EQ(ex(2, 4, "等级名次"), QVariant());
    EXPECT_FALSE(QFile::exists(folder.file(u("坏.docx"))));
}

TEST_F(LetterReports, TheDetailDocument)
{
    RptSettings s = settings();
    s.calcAgain = true;
    LetterDetailDef def;
    def.lines = {100, 90, 80, 70};
    // Custom labels change the subject letters and the counts but not the letter of a total, which
    // remains A to E: 50优秀 stands next to 100A.
    def.labels = list({"优秀", "良好", "及格", "差等", "低分"});
    ScoreListExtras x = extras(list({"编号", "语文", "数学", "总分", "等级", "等级名次"}), "1班");
    const QString file = writeABCDScoresDetailWord(folder.file(u("详细表")), s, x, def, {});
    EXPECT_TRUE(file.endsWith(u("详细表.docx")));
    const PackageReader package(file, readFile(file));
    const QString xml = QString::fromUtf8(package.read(u("word/document.xml")));
    QStringList texts;
    static const QRegularExpression run(QStringLiteral("<w:t[^>]*>([^<]+)</w:t>"));
    for (auto m = run.globalMatch(xml); m.hasNext();)
        texts << m.next().captured(1);
    // Class 1 by number: a score with its stored label, a total with its
    // letter by the lines, the counts and the rank as they are.
    EXPECT_EQ(texts, QStringList{loadSchool().name + u("成绩明细表")}
                         + list({"编号", "语文", "数学", "总分", "等级", "等级名次",       //
                                 "1", "50优秀", "50优秀", "100A", "2优秀", "1",          //
                                 "2", "45良好", "45良好", "90B", "2良好", "4",           //
                                 "3", "40及格", "50优秀", "90B", "1优秀1及格", "4",      //
                                 "4", "40及格", "40及格", "80C", "2及格", "6"}));
    EXPECT_TRUE(xml.contains(u("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"))) << "A4 portrait";

    // 8开 turned: the paper's own size, landscape.
    s.page.paperWidth = 36.8f;
    s.page.paperHeight = 26.0f;
    s.page.landscape = true;
    s.page.paperCode = 8;
    // Recomputing is turned off so that the stored letter rows are used as they are; the update of
    // blnTongji below has to reach the last document.
    s.calcAgain = false;
    const QString wide = writeABCDScoresDetailWord(folder.file(u("横向.docx")), s, x, def, {});
    // No counted row: the title alone, still saved.
    gDB.exec(QStringLiteral("UPDATE tHSRex SET [blnTongji]=0"));
    const QString empty = writeABCDScoresDetailWord(folder.file(u("空.docx")), s, x, def, {});
    const PackageReader none(empty, readFile(empty));
    EXPECT_FALSE(QString::fromUtf8(none.read(u("word/document.xml"))).contains(u("<w:tbl>")));

    // The checks above read the package directly and need no office program, so they come before
    // the skip, which leaves the test at once.
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString log;
    const QStringList txt = convertWithOffice({file}, u("txt:Text (encoded):UTF8"), folder.path(), &log);
    ASSERT_EQ(txt.size(), 1) << log;
    const QString text = QString::fromUtf8(readFile(txt[0]));
    for (const char *cell : {"编号", "等级名次", "50优秀", "100A", "1优秀1及格", "80C"})
        EXPECT_TRUE(text.contains(u(cell))) << cell;
    // The results are taken in the order of the inputs: pdf[0] is the A4 sheet, about 595 x 841
    // points, and pdf[1] the turned one. There 36.8 / 2.54 x 72 is about 1043 and 26.0 / 2.54 x 72
    // about 737.
    const QStringList pdf = convertWithOffice({file, wide}, u("pdf"), folder.path(), &log);
    ASSERT_EQ(pdf.size(), 2) << log;
    EXPECT_TRUE(pdfInfo(pdf[0]).contains(u("595.")) && pdfInfo(pdf[0]).contains(u("841."))) << pdfInfo(pdf[0]);
    const QString info = pdfInfo(pdf[1]);
    EXPECT_TRUE(info.contains(u("1043.")) && info.contains(u("737."))) << info; // 36.8 x 26.0 cm
}

} // namespace
