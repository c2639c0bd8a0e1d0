// The overview's page: header, footer, page number, frame, grid geometry,
// captions, fonts and the progress it shows.
#include "OverviewFixture.h"

#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/CanvasPages.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/TableColumns.h"

namespace {

struct OverviewLayout : OverviewFixture {
    const CanvasLine *line(const char *name) const { return canvas.Detail().line(u(name)); }
};

} // namespace

TEST_F(OverviewLayout, GridOfThreeClassesTwoSubjectsAndSixSegments)
{
    // A4 with 1.5 cm margins, header 1 cm and footer 1 cm, the canvas's
    // sections 0 and 15 twips, 400 off: the cross form's page.
    s.printWidth = float(18 * TwipsPerCm - 200);
    s.printHeight = float(24.7 * TwipsPerCm - 15 - 400);
    s.classes = {1, 2, 3};
    s.subjects = list({"语文", "数学"});
    build(OverviewForm::Cross);
    EXPECT_NEAR(C(), 1983.68, 0.01);
    EXPECT_NEAR(B(), 5114.07, 0.01);
    EXPECT_NEAR(R(), 393.39, 0.01);

    // Named controls, found again by name without regard to case.
    ASSERT_TRUE(line("LNELEFT") && line("lnetop") && line("lneBottom") && line("lneinnerleft"));
    EXPECT_EQ(line("lneleft")->X1, 2170);
    EXPECT_NEAR(line("lneleft")->Y2, s.printHeight + 85, 0.01);
    EXPECT_NEAR(line("lneBottom")->Y1, s.printHeight - 2140, 0.01);
    EXPECT_NEAR(line("lneinnerleft")->Y2, s.printHeight - 2150, 0.01);
    const CanvasShape *frame = canvas.Detail().shape(u("ShapeWaiKuang"));
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->Height, s.printHeight, 0.01);
    // The separator of class 2 and the grade column's left edge.
    bool separator = false;
    for (const auto &c : canvas.Detail().controls())
        if (auto *l = dynamic_cast<const CanvasLine *>(c.get()))
            separator |= std::fabs(l->X1 - (2170 + 2 * C())) < 0.01 && l->Y1 == 380;
    EXPECT_TRUE(separator);
    EXPECT_EQ(at(2170 + 3 * C(), 380), u("合计"));

    // Head rows, the subject name one character per line, the row and
    // segment captions, the failed-subject labels from the bottom up.
    EXPECT_EQ(at(2170, 110), grade);
    EXPECT_EQ(at(100, 390), u("班  级"));
    EXPECT_EQ(at(100, 1220), u("语\r\n文"));
    EXPECT_EQ(at(100, 1220 + B()), u("数\r\n学"));
    EXPECT_EQ(at(700, 1220 + 3 * R()), u("优秀率%"));
    EXPECT_EQ(at(700, 1220 + 7 * R()), u("分\r\n数\r\n段"));
    QStringList segments;
    for (int seg = 1; seg <= 6; ++seg)
        segments << at(1300, 1220 + (6 + seg) * R());
    EXPECT_EQ(segments, list({"90分以上", "80～89.9分", "70～79.9分", "60～69.9分", "50～59.9分", "50分以下"}));
    // A caption wider than its narrow cell is printed smaller, never cut
    // and never below the smallest print.
    const CanvasLabel *second = labelAt(1300, 1220 + 8 * R());
    const CanvasPages &pages = canvas.run();
    const PageItem *printed = nullptr;
    for (const PageItem &item : pages.pages.at(0).items)
        if (item.kind == PageItemKind::Text && item.text == second->Caption)
            printed = &item;
    ASSERT_TRUE(printed);
    EXPECT_LE(paintedTextWidth(printed->font, printed->text), printed->rect.width() + 0.5);
    EXPECT_GE(printed->font.Size, kSmallestTextPoints);
    // Set to the left, half the cell's air off the frame.
    EXPECT_EQ(at(100 + kCellAir / 2, s.printHeight + 85 - 280), u("三科以上不及格比例"));
    EXPECT_EQ(at(100 + kCellAir / 2, s.printHeight + 85 - 8 * 280), u("各科均及格人数"));
}

TEST_F(OverviewLayout, PageHeaderFooterAndPageNumber)
{
    gDB.exec(u("DELETE FROM School"));
    gDB.exec(u("INSERT INTO School([name]) VALUES ('实验中学')"));
    s.titleStyle.text = u("期中考教学质量一览表");
    s.subTitleStyle.text = QString();
    s.footnoteStyle.text = u("注：各等级为交叉统计(有累计);各分数段为小计");
    s.headerHeight = 1.0f;
    s.footerHeight = 0.5f;
    struct Case {
        OverviewForm form;
        int pos, align;
        bool footnote;
        const char *section, *caption;
        CanvasAlign alignment;
    };
    const Case cases[] = {
        {OverviewForm::Cross, 1, 0, true, "PageFooter", "(表七.样式①)共 1 页", CanvasAlign::Left},
        {OverviewForm::Segment, 0, 1, false, "PageHeader", "(表七.样式②)共 1 页", CanvasAlign::Center},
        {OverviewForm::Segment, 1, 2, true, "PageFooter", "(表七.样式②)共 1 页", CanvasAlign::Right},
    };
    for (const Case &c : cases) {
        s.pageNoPos = c.pos;
        s.pageNoAlign = c.align;
        s.printFootnote = c.footnote;
        build(c.form);
        const CanvasLabel *yema = canvas.Sections(u(c.section)).label(u("yema"));
        ASSERT_TRUE(yema) << c.section;
        EXPECT_EQ(yema->Caption, u(c.caption));
        EXPECT_EQ(yema->Alignment, c.alignment);
        EXPECT_EQ(canvas.PageFooter().label(u("footernote")) != nullptr, c.footnote);
        // Without a subtitle the main title still keeps to the upper part of
        // the header, above the date's line; only the segment form names it.
        const CanvasLabel *title = canvas.PageHeader().label(u("mainTitle"));
        EXPECT_EQ(title != nullptr, c.form == OverviewForm::Segment);
        EXPECT_NEAR(canvas.PageHeader().Height, TwipsPerCm, 0.01);
        if (title) {
            EXPECT_EQ(title->Caption, u("实验中学期中考教学质量一览表"));
            EXPECT_NEAR(title->Top + title->Height, 0.6 * TwipsPerCm, 0.01);
        }
        const CanvasField *date = canvas.PageHeader().field(u("fldDate"));
        ASSERT_TRUE(date);
        EXPECT_NEAR(date->Top, 0.6 * TwipsPerCm, 0.01);
        EXPECT_EQ(date->Alignment, CanvasAlign::Right);
    }
}

TEST_F(OverviewLayout, FontsCappedAtTenWhereTheTableIsDense)
{
    s.headerStyle.font = CanvasFont{u("黑体"), 12};
    s.dataStyle.font = CanvasFont{u("宋体"), 14};
    s.chineseClsName = true;
    s.classes = {10, 24};
    build(OverviewForm::Cross);
    // The grade label, as large as its row holds it clear of the rules.
    EXPECT_EQ(labelAt(2170, 110)->Font.Size, clearOfRules(s.headerStyle.font, 1, 280).Size);
    EXPECT_EQ(labelAt(100 + kCellAir / 2, s.printHeight + 85 - 280)->Font.Size, 10); // a failed-subject label
    EXPECT_EQ(labelAt(100, 1220)->Font.Size, 12);                       // the subject name
    EXPECT_EQ(labelAt(700, 1220 + 7 * R())->Font.Size, 14);             // the segment title
    EXPECT_EQ(labelAt(700, 1220)->Font.Size, 10);                       // a row caption
    EXPECT_EQ(labelAt(2170, 380)->Font.Size, 10);
    EXPECT_EQ(at(2170, 380), u("十班"));
    EXPECT_EQ(at(2170 + C(), 380), u("24班"));
}

TEST_F(OverviewLayout, ProgressWithAndWithoutRecompute)
{
    std::vector<int> values;
    const Progress p{{}, [&](double v) { values.push_back(int(v)); }};
    s.classes = {1, 2, 3};
    build(OverviewForm::Cross, p);
    EXPECT_EQ(values, std::vector<int>({25, 50, 75, 100, 0}));

    values.clear();
    s.calcAgain = true;
    build(OverviewForm::Cross, p);
    // The failed-subject counts of an exam without rows move nothing; then
    // the frame, the head rows and the column loop.
    EXPECT_EQ(values, std::vector<int>({61, 62, 63, 64, 65, 66, 73, 81, 88, 96, 0}));
}

TEST_F(OverviewLayout, NoSegmentUsedAndOneSubject)
{
    x.segments = {};
    build(OverviewForm::Segment);
    EXPECT_NEAR(R(), (s.printHeight - 3360) / 7, 0.01);
    // The segment title is still there, with no height; no segment row.
    const CanvasLabel *title = labelAt(700, 1220 + 7 * R());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Height, 0);
    int blockSeparators = 0;
    for (const auto &c : canvas.Detail().controls())
        if (auto *l = dynamic_cast<const CanvasLine *>(c.get()))
            blockSeparators += l->X1 == 110;
    EXPECT_EQ(blockSeparators, 0);
}

TEST_F(OverviewLayout, PaintsOnePageWithItsTexts)
{
    addScores(1, 1, "语文", {"95", "85"});
    build(OverviewForm::Cross);
    const CanvasPages &pages = canvas.run();
    ASSERT_EQ(pages.count(), 1);
    QStringList texts;
    for (const PageItem &item : pages.pages[0].items)
        if (item.kind == PageItemKind::Text)
            texts << item.text;
    EXPECT_TRUE(texts.contains(u("到考人数")));
    EXPECT_TRUE(texts.contains(u("90.00")));
}

TEST_F(OverviewLayout, BlocksTooLowForTheirRowsContinueUnderTheHeadRows)
{
    // Three subjects of thirteen rows on 7000 twips: rows of 93 twips, lower
    // than a line of the smallest print with its glyphs clear of the rules.
    // The blocks go one to a page, the head rows, class columns and
    // failed-subject rows on every page.
    s.classes = {1, 2};
    s.subjects = list({"语文", "数学", "英语"});
    s.printHeight = 7000;
    build(OverviewForm::Cross);
    const CanvasSection &d = canvas.Detail();
    const double span = 7000 + 200;
    ASSERT_EQ(d.PageBreaks, (std::vector<double>{span, 2 * span}));
    for (const double y : {0.0, span, 2 * span}) {
        EXPECT_EQ(at(2170, 110 + y), grade) << y;
        EXPECT_EQ(at(100, 390 + y), u("班  级")) << y;
        EXPECT_EQ(at(2170, 380 + y), u("1班")) << y;
        EXPECT_EQ(at(100 + kCellAir / 2, 7000 + 85 - 280 + y), u("三科以上不及格比例")) << y;
    }
    EXPECT_EQ(at(100, 1220), u("语\r\n文"));
    EXPECT_EQ(at(100, 1220 + span), u("数\r\n学"));
    EXPECT_EQ(at(100, 1220 + 2 * span), u("英\r\n语"));
    const CanvasLabel *row = labelAt(700, 1220 + 2 * span);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Caption, u("到考人数"));
    EXPECT_GE(row->Height, TableRows::lowestRow(row->Font));
    EXPECT_EQ(canvas.PageFooter().label(u("Yema")) ? canvas.PageFooter().label(u("Yema"))->Caption
                                                   : canvas.PageHeader().label(u("Yema"))->Caption,
              u("(表七.样式①)共 3 页"));
}
