// The two division layouts on small fixtures, with the laid-out controls
// read back.
#include "DivisionReportFixture.h"

#include "platform/canvas/PageCheck.h"
#include "reports/framework/StatsExtremes.h"

#include <cmath>

namespace {

// The labels of the detail whose left edge is x, top to bottom, below the
// header row.
QStringList column(const ReportCanvas &r, double x)
{
    std::vector<std::pair<double, QString>> cells;
    for (const auto &c : r.Detail().controls())
        if (c->kind() == CanvasControlKind::Label) {
            const auto &l = static_cast<const CanvasLabel &>(*c);
            // The header row starts at 100 and is 560 high, so the first row below it starts at
            // 660; 659 allows for rounding, as does the half twip on the left edge.
            if (std::abs(l.Left - x) < 0.5 && l.Top >= 659)
                cells.emplace_back(l.Top, l.Caption);
        }
    std::stable_sort(cells.begin(), cells.end(), [](auto &a, auto &b) { return a.first < b.first; });
    QStringList out;
    for (const auto &c : cells)
        out << c.second;
    return out;
}

// Works because none of the expected captions and counts contains a comma. An empty text would
// give a list with one empty entry, not an empty list.
QStringList split(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(','));
}

} // namespace

using FenBuLayout = DivisionReportFixture;

TEST_F(FenBuLayout, BandRowsFollowTheDefinition)
{
    setDicT(QStringLiteral("通用分班"), QStringLiteral("+语文+数学"), QString(), QString(), QString());
    // The rows are cut downwards from the highest score: 600 less 50 six times reaches 300, which
    // makes six bands, one open row above and one below, and four summary rows, twelve in all.
    // With a step of 70 the fourth band starts at 320; a fifth would start at 250, below 300, and
    // is left out.
    const struct {
        float low, high, step;
        const char *captions;
    } cases[] = {
        {300, 600, 50, "600分以上,550～599.9,500～549.9,450～499.9,400～449.9,350～399.9,300～349.9,300分以下,"
                       "平均分,班生数,男生数,女生数"},
        // 300 to 319.9 lie below the lowest step: counted in "320分以下".
        {300, 600, 70, "600分以上,530～599.9,460～529.9,390～459.9,320～389.9,320分以下,平均分,班生数,男生数,女生数"},
        {500, 600, 100, "600分以上,500～599.9,500分以下,平均分,班生数,男生数,女生数"},
    };
    for (const auto &c : cases) {
        FenBuOptions o;
        o.bands = {c.low, c.high, c.step};
        buildZFFenBuRpt(rpt(), settings(), o, {});
        EXPECT_EQ(column(rpt(), 100), split(c.captions)) << c.step;
        releaseRpt();
    }
}

TEST_F(FenBuLayout, CountFormsOverWorkingTotalsLeaveTheStoredTotals)
{
    setDicT(QStringLiteral("通用分班"), QStringLiteral("+语文+数学"), QString(), QString(), QString());
    // 600 and 300 lie right on a lower limit and belong to the row that starts there. The seven
    // totals add up to 3304.45, and divided by 7 that is 472.06, printed as 472. The first four
    // students are 男, which gives the 4 and 3 at the end of the columns.
    const char *scores[] = {"620", "600", "599.95", "575", "310", "300", "299.5"};
    for (int i = 0; i < 7; ++i)
        addDicRow(1, i < 4 ? QStringLiteral("男") : QStringLiteral("女"), QString::fromUtf8(scores[i]));
    const QStringList before = storedTotals();

    // 599.95 lies between "600分以上" and "550～599.9": in the lower row, so
    // every total is counted once and the running sum ends at the 7 students.
    const char *expected[] = {"2,2,0,0,0,0,2,1,472,7,4,3", "2,4,4,4,4,4,6,7,472,7,4,3",
                              "2/2,2/4,0/4,0/4,0/4,0/4,2/6,1/7,472,7,4,3"};
    const char *tags[] = {"(表九.样式①小计) 共 1 页", "(表九.样式②累计) 共 1 页", "(表九.样式③小计/累计) 共 1 页"};
    for (int form = 0; form < 3; ++form) {
        FenBuOptions o;
        o.countForm = form;
        o.plan = readDicFenBuPlan(year, grade, 1);
        o.bands = {300, 600, 50};
        rpt().reset();
        fenBuJob([o] { return o; }).layout(rpt(), settings(), {});
        // The captions start at 100 and their column is 1500 wide, so the first class starts at
        // 1600.
        EXPECT_EQ(column(rpt(), 1600), split(expected[form])) << form;
        EXPECT_EQ(rpt().PageFooter().label(QStringLiteral("Yema"))->Caption, QString::fromUtf8(tags[form]));
    }
    EXPECT_EQ(storedTotals(), before);

    // Geometry: twelve rows in the height left under the header row.
    const CanvasLabel *first = nullptr;
    for (const auto &c : rpt().Detail().controls())
        if (auto *l = dynamic_cast<const CanvasLabel *>(c.get()); l && l->Caption == QStringLiteral("600分以上"))
            first = l;
    ASSERT_TRUE(first);
    // (14000 - 560) / 12 = 1120 twips for a row. The outer frame takes in the header row as well
    // and so has the full 14000. The canvas still holds the last form of the loop.
    EXPECT_NEAR(first->Height, (14000 - 560) / 12.0, 0.01);
    EXPECT_NEAR(rpt().Detail().shape(QStringLiteral("ShapeWaiKuang"))->Height, 14000, 0.01);
}

// Bands of 5 from 0 to 750 on a page 6,000 twips high: 156 rows would be
// under 40 twips each, lower than a line of the smallest print. The table
// keeps rows of that line and continues, each page with the corner and the
// class row, its rows in order and the page count in its tag.
TEST_F(FenBuLayout, RowsTooLowForTheirTextContinueWithTheClassRow)
{
    setDicT(QStringLiteral("通用分班"), QStringLiteral("+语文+数学"), QString(), QString(), QString());
    for (int cls : {1, 2})
        for (const char *score : {"620", "512", "318.5"})
            addDicRow(cls, QStringLiteral("男"), QString::fromUtf8(score));
    RptSettings s = settings({1, 2});
    s.printHeight = 6000;
    ReportCanvas &r = rpt();
    r.reset();
    CanvasPageSettings &ps = r.PageSettings;
    ps.LeftMargin = ps.RightMargin = ps.TopMargin = ps.BottomMargin = 200;
    // The paper is the sum of its parts: two margins of 200, the print area and 200 to spare.
    // Header and footer heights are in centimetres and have to be converted to twips before they
    // are added.
    ps.PaperWidth = 400 + s.printWidth + 200;
    ps.PaperHeight = 400 + (s.headerHeight + s.footerHeight) * TwipsPerCm + s.printHeight + 200;
    r.PrintWidth = s.printWidth + 200;
    FenBuOptions o;
    o.plan = readDicFenBuPlan(year, grade, 2);
    o.bands = {0, 750, 5};
    fenBuJob([o] { return o; }).layout(r, s, {});

    const CanvasPages pages = r.run();
    ASSERT_GT(pages.count(), 1);
    EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
    EXPECT_EQ(r.PageFooter().label(QStringLiteral("Yema"))->Caption,
              QStringLiteral("(表九.样式①小计) 共 %1 页").arg(pages.count()));
    QStringList expected, printed;
    for (int j = 1; j <= getFenBuRowCount(o.bands); ++j)
        expected << getFenBuColCaption(j, o.bands);
    for (int p = 0; p < pages.count(); ++p) {
        int corners = 0, classes = 0;
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (item.kind != PageItemKind::Text || item.band != CanvasBand::Detail)
                continue;
            corners += item.text == QStringLiteral("分数段");
            // A class label has a second line for the tag, so its first line is tested. Looking at
            // the end of the text keeps out 班生数, which starts with the same character.
            classes += item.text.section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral("班"));
            if (expected.contains(item.text))
                printed << item.text;
        }
        EXPECT_EQ(corners, 1) << "page " << p + 1;
        EXPECT_EQ(classes, 2) << "page " << p + 1;
    }
    // Equality over all pages shows that no band row is lost, printed twice or out of order at a
    // page break. The filter by caption keeps the counts in the cells out of the list.
    EXPECT_EQ(printed, expected);
}

TEST_F(FenBuLayout, AveragesRoundHalvesToEven)
{
    // 512.5 goes down and 513.5 goes up, both to the even neighbour; rounding halves up would give
    // 513 for the first.
    for (const auto &[figure, whole] : {std::pair{"512.5", 512}, {"513.5", 514}, {"472.06", 472}, {"0", 0}})
        EXPECT_EQ(fenBuWhole(QString::fromUtf8(figure)), whole) << figure;

    setDicT(QStringLiteral("通用分班"), QStringLiteral("+语文"), QString(), QString(), QString());
    addDicRow(1, QStringLiteral("男"), QStringLiteral("500"));
    addDicRow(1, QStringLiteral("女"), QStringLiteral("525"));
    FenBuOptions o;
    o.plan = readDicFenBuPlan(year, grade, 1);
    o.bands = {500, 600, 100};
    fenBuJob([o] { return o; }).layout(rpt(), settings(), {});
    // (500 + 525) / 2 = 512.5, printed as 512. Entry 3 is the average, after 600分以上, 500～599.9 and
    // 500分以下.
    EXPECT_EQ(column(rpt(), 1600).at(3), QStringLiteral("512"));
}

TEST_F(FenBuLayout, ArtsAndScienceTagsUpToTheHighestClassListed)
{
    // Classes 1, 2 and 5: science class 5 lies beyond the number of
    // classes listed.
    setDicT(QStringLiteral("文理分班"), QStringLiteral("+语文+数学"), QStringLiteral("+英语"), QStringLiteral("+1班+5班"),
            QStringLiteral("+2班"));
    // Each student is above 600 in the total of their own stream and at 100 or 0 in the other, so
    // a class counted by the wrong total would land in the lowest row instead of the first.
    addDicRow(1, QStringLiteral("男"), QStringLiteral("650"), QStringLiteral("100"));
    addDicRow(2, QStringLiteral("女"), QStringLiteral("100"), QStringLiteral("650"));
    addDicRow(5, QStringLiteral("男"), QStringLiteral("640"), QStringLiteral("0"));
    const QStringList before = storedTotals();

    // The last argument is the highest class number, 5, not the number of classes listed, 3.
    const DicFenBuPlan plan = readDicFenBuPlan(year, grade, 5);
    EXPECT_TRUE(plan.wenli);
    EXPECT_EQ(plan.footnote, QStringLiteral("理科总分=语文+数学\r\n文科总分=英语"));
    EXPECT_EQ(plan.science, (QVector<qint16>{1, 5}));

    FenBuOptions o;
    o.plan = plan;
    o.bands = {300, 600, 100};
    RptSettings s = settings({1, 2, 5});
    fenBuJob([o] { return o; }).layout(rpt(), s, {});
    // The three classes share what the caption column leaves: 8500 / 3 = 2833.33, so their columns
    // start at 1600, 4433.33 and 7266.67.
    const double colW = (10000 - 1500) / 3.0;
    QStringList headers;
    for (const auto &c : rpt().Detail().controls())
        if (auto *l = dynamic_cast<const CanvasLabel *>(c.get()); l && l->Top == 100 && l->Height == 560)
            headers << l->Caption;
    EXPECT_EQ(headers, (QStringList{QStringLiteral("一班\r\n(理)"), QStringLiteral("二班\r\n(文)"),
                                    QStringLiteral("五班\r\n(理)")}));
    // Each stream counts its own total: everyone above 600.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(column(rpt(), 1600 + i * colW).at(0), QStringLiteral("1")) << i;
    EXPECT_EQ(storedTotals(), before);

    // Without a division record: one total of every subject, no tags.
    gDB.exec(QStringLiteral("DELETE FROM TdicT"));
    const DicFenBuPlan none = readDicFenBuPlan(year, grade, 5);
    EXPECT_FALSE(none.wenli);
    EXPECT_EQ(none.footnote, QStringLiteral("总分="));
    // Without a record the list holds a single 0 and is not empty; the classes here are numbered
    // from 1, so none of them is taken for science.
    EXPECT_EQ(none.science, QVector<qint16>{0});

    // Digits for the arabic naming; a big header font gives the corner 10.
    releaseRpt();
    s.chineseClsName = false;
    s.headerStyle.font.Size = 22;
    o.plan = none;
    fenBuJob([o] { return o; }).layout(rpt(), s, {});
    headers.clear();
    double cornerSize = 0;
    for (const auto &c : rpt().Detail().controls())
        if (auto *l = dynamic_cast<const CanvasLabel *>(c.get())) {
            if (l->Top == 100 && l->Height == 560)
                headers << l->Caption;
            if (l->Caption == QStringLiteral("分数段"))
                cornerSize = l->Font.Size;
        }
    EXPECT_EQ(headers, (QStringList{QStringLiteral("1班\r\n"), QStringLiteral("2班\r\n"), QStringLiteral("5班\r\n")}));
    EXPECT_EQ(cornerSize, 10);
}

TEST_F(FenBuLayout, WhatWouldBreakTheTableIsRefused)
{
    FenBuOptions o;
    o.bands = {300, 600, 0};
    EXPECT_THROW(buildZFFenBuRpt(rpt(), settings(), o, {}), AppError);
    // A step of 0 would never lead from 600 down to 300, and without classes there is nothing to
    // share the width among. The bands are made valid again first, so that the second refusal can
    // come just from the empty class list.
    o.bands = {300, 600, 50};
    EXPECT_THROW(buildZFFenBuRpt(rpt(), settings({}), o, {}), AppError);
}

using StsNameLayout = DivisionReportFixture;

TEST_F(StsNameLayout, ListsCaptionsAndRowsInSeatOrder)
{
    // The seats are stored as 2, 1, 3 and one student belongs to class 2: the rows must come out
    // by seat number and without that student.
    addRoll(3, 2, QStringLiteral("乙"));
    addRoll(3, 1, QStringLiteral("甲"), QStringLiteral("女"));
    addRoll(2, 1, QStringLiteral("别班"));
    addRoll(3, 3, QStringLiteral("丙"));
    StsNameOptions o;
    o.cls = 3;
    o.cols = 3;
    o.fields = {QStringLiteral("班级"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别")};
    RptSettings s = settings();
    s.pageNoPos = 0;
    buildStsNameRpt(rpt(), s, o);
    ReportCanvas &r = rpt();

    int captions = 0;
    QVector<double> lefts;
    // Captions have no name, which sets them apart from named labels such as the tag. Three lists
    // of four fields give the 12, each 10000 / 12 = 833.33 wide.
    for (const auto &c : r.PageHeader().controls())
        if (auto *l = dynamic_cast<const CanvasLabel *>(c.get()); l && l->Height == 280 && l->Name.isEmpty()) {
            ++captions;
            lefts << l->Left;
            EXPECT_NEAR(l->Width, 10000 / 12.0, 0.01);
        }
    EXPECT_EQ(captions, 12);
    EXPECT_NEAR(lefts.at(4), 10000 / 3.0 + 50, 0.01); // list 2 stands under its own captions
    // The detail holds the controls of one list and the column count repeats them across the page,
    // while the header has to carry its captions three times.
    EXPECT_EQ(r.Detail().ColumnCount, 3);
    QStringList fields;
    for (const auto &c : r.Detail().controls()) {
        if (auto *f = dynamic_cast<const CanvasField *>(c.get()))
            fields << f->DataField;
        else if (auto *l = dynamic_cast<const CanvasLine *>(c.get())) {
            // The line stops 80 twips short of the list width, which leaves a gap between
            // neighbouring lists.
            EXPECT_NEAR(l->X2, 10000 / 3.0 - 80, 0.01);
        }
    }
    EXPECT_EQ(fields, (QStringList{"cls", "num", "stname", "stSex"}));

    const CanvasRows *rows = r.rows();
    ASSERT_TRUE(rows);
    QStringList names;
    for (const QVariantList &row : rows->rows)
        names << row[rows->columnIndex(QStringLiteral("StName"))].toString();
    EXPECT_EQ(names, (QStringList{"甲", "乙", "丙"}));

    // The tag in the header, the page count in the footer.
    EXPECT_EQ(r.PageHeader().label(QStringLiteral("Yema"))->Caption, QStringLiteral("(表八.样式①)"));
    EXPECT_TRUE(r.PageFooter().label(QStringLiteral("lblAllPages"))->Visible);
    EXPECT_NEAR(r.PageFooter().label(QStringLiteral("lblAllPages"))->Left, 8000, 0.01);
    r.run();
    EXPECT_EQ(r.pageCount(), 1);
}

TEST_F(StsNameLayout, TitlesInBothNamings)
{
    // The class comes in as 3班 in both namings; the last argument decides whether its number is
    // written 三. An empty grade and class simply drop out of the title.
    EXPECT_EQ(stsNameTitle(year, grade, QStringLiteral("3班"), true), year + grade + QStringLiteral("三班学生名单"));
    EXPECT_EQ(stsNameTitle(year, grade, QStringLiteral("3班"), false), year + grade + QStringLiteral("3班学生名单"));
    EXPECT_EQ(stsNameTitle(year, QString(), QString(), true), year + QStringLiteral("学生名单"));
}
