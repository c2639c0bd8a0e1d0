// The tracking table on the canvas: geometry, heads, halves, fonts, page
// furniture, progress and the refused page.
#include "TrackingFixture.h"

#include "platform/base/AppError.h"
#include "core/Selections.h"
#include "platform/canvas/CanvasPages.h"
#include "reports/framework/CanvasTable.h"

namespace {

struct TrackingLayout : TrackingFixture {
    void build(TrackingForm form, const Progress &progress = {})
    {
        canvas.reset();
        if (form == TrackingForm::Cross)
            buildGenZongRpt(canvas, s, x, progress);
        else
            buildGenZongRptEX(canvas, s, x, progress);
    }
    const CanvasLine *line(const char *name) const { return canvas.Detail().line(u(name)); }
    bool hasLine(double x1, double y1, double x2, double y2) const
    {
        for (const auto &c : canvas.Detail().controls())
            if (auto *l = dynamic_cast<const CanvasLine *>(c.get()))
                if (std::fabs(l->X1 - x1) < 0.5 && std::fabs(l->Y1 - y1) < 0.5 && std::fabs(l->X2 - x2) < 0.5 &&
                    std::fabs(l->Y2 - y2) < 0.5)
                    return true;
        return false;
    }
};

} // namespace

TEST_F(TrackingLayout, FiveClassesOn14070AndTheGridOfBothForms)
{
    teacher(1, u("班主任"), u("王芳"));
    teacher(1, u("语文"), u("李明"));
    s.classes = {1, 2, 3, 4, 5};
    s.subjects = {u("语文"), u("数学")};
    for (TrackingForm form : {TrackingForm::Cross, TrackingForm::Segment}) {
        build(form);
        EXPECT_EQ(C(), 2000);
        ASSERT_TRUE(line("LNETOP") && line("lneleft") && line("lneinnerleft"));
        EXPECT_EQ(line("lneleft")->Y2, s.printHeight + 85);
        EXPECT_EQ(line("lneinnerleft")->Y2, s.printHeight + 90);
        const CanvasShape *frame = canvas.Detail().shape(u("ShapeWaiKuang"));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->Left + frame->Width, 14170); // "合计" ends at the frame: 12170 to 14170
        EXPECT_EQ(at(12170, 380), u("合计"));
        EXPECT_TRUE(hasLine(2170 + 5 * 2000, 380, 2170 + 5 * 2000, s.printHeight + 85));

        // Fixed heads, class heads and the teacher over the whole row.
        EXPECT_EQ(at(2170, 110), grade);
        EXPECT_EQ(QStringList({at(100, 110), at(100, 390), at(100, 670), at(100, 950)}),
                  QStringList({u("年  级"), u("班  级"), u("班主任"), u("班生数")}));
        EXPECT_EQ(QStringList({at(2170, 380), at(2170, 660), at(2170, 940)}),
                  QStringList({u("1班"), u("王芳"), u("5")}));
        EXPECT_EQ(at(12170, 940), u("7"));
        const double top = 1220, L = this->L();
        const CanvasLabel *teacherCell = labelAt(2170, top + L);
        ASSERT_TRUE(teacherCell);
        EXPECT_EQ(teacherCell->Caption, u("李明"));
        EXPECT_NEAR(teacherCell->Height, L, 0.01);
        // 平均分: 上次 above, 本次 below, in a class and in "合计".
        EXPECT_EQ(cell(0, 0, 3, true), u("74.00"));
        EXPECT_EQ(cell(0, 0, 3, false), u("69.50"));
        EXPECT_EQ(cell(5, 0, 3, false), u("65.50"));
        EXPECT_EQ(cell(1, 0, 3, true), u("0.00"));
        EXPECT_EQ(cell(0, 0, 5, false), form == TrackingForm::Cross ? u("50.00") : u("25.00"));

        // Row heads: subject, items, the halves' marks, the segments.
        EXPECT_EQ(at(100, top), u("语\r\n文"));
        EXPECT_EQ(at(100, top + B()), u("数\r\n学"));
        EXPECT_EQ(at(520, top + L), u("科任老师"));
        EXPECT_EQ(at(520, top + 3 * L), u("优秀率%"));
        EXPECT_EQ(at(1510, top), u("上次"));
        EXPECT_EQ(at(1510, top + L / 2), u("本次"));
        EXPECT_EQ(at(1510, top + L), u("<none>")); // the teacher row is not halved
        EXPECT_EQ(at(520, top + 7 * L), u("分\r\n数\r\n段"));
        EXPECT_EQ(at(940, top + 7 * L), u("90%以上"));
        EXPECT_EQ(at(940, top + 8 * L), u("80～89.9%"));
        EXPECT_EQ(at(1678, top + 12 * L + L / 2), u("本次"));
        EXPECT_TRUE(hasLine(110, top + B(), s.printWidth + 85, top + B()));
        EXPECT_TRUE(hasLine(1510, top + 2.5 * L, s.printWidth + 85, top + 2.5 * L));
        EXPECT_FALSE(hasLine(1510, top + 1.5 * L, s.printWidth + 85, top + 1.5 * L));
    }
}

TEST_F(TrackingLayout, NoSegmentTickedThreeClassesAndTwelvePointData)
{
    x.segments = {};
    s.classes = {1, 2, 3};
    s.dataStyle.font = CanvasFont{u("宋体"), 12};
    s.headerStyle.font = CanvasFont{u("黑体"), 14};
    s.innerLineStyle = RptLineStyle{3, 2, Qt::blue};
    build(TrackingForm::Segment);
    EXPECT_NEAR(L(), (s.printHeight - 1120) / 7, 0.01);
    EXPECT_NEAR(C(), (14070 - 2070) / 4.0, 0.01);
    const CanvasLabel *title = labelAt(520, 1220 + 7 * L());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Height, 0);
    EXPECT_EQ(title->Font.Size, 12);                       // "分数段" keeps its size
    EXPECT_EQ(labelAt(100, 1220)->Font.Size, 14);          // the subject in the head font
    // The grade in the head font, as large as its row holds it clear of the rules.
    EXPECT_EQ(labelAt(2170, 110)->Font.Size, clearOfRules(s.headerStyle.font, 1, 280).Size);
    EXPECT_LT(labelAt(2170, 110)->Font.Size, 14);
    EXPECT_EQ(labelAt(520, 1220)->Font.Size, 10);          // an item, capped
    EXPECT_EQ(labelAt(2170 + 3 * C(), 380)->Font.Size, 10); // "合计"
    EXPECT_EQ(labelAt(2170, 1220 + L() / 2)->Font.Size, 10);

    // A crowded page: half rows of 70 twips cannot hold a line of figures
    // even at the smallest print, so the table continues a subject to a
    // page with rows that hold them, the head rows on every page; the
    // subject keeps its font.
    s.printHeight = 4000;
    s.subjects = {u("语文"), u("数学"), u("英语")};
    build(TrackingForm::Segment);
    const double span = 4000 + 200, L1 = double(2880.0f / 7.0f);
    const CanvasLabel *half = labelAt(2170, 1220 + L1 / 2);
    ASSERT_TRUE(half);
    // Capped at 10 points, and no larger than the half row holds clear.
    CanvasFont capped = s.dataStyle.font;
    capped.Size = 10;
    EXPECT_EQ(half->Font.Size, clearOfRules(capped, 1, L1 / 2).Size);
    EXPECT_LT(half->Font.Size, 10);
    EXPECT_GE(half->Height, TableRows::lowestRow(half->Font));
    EXPECT_EQ(labelAt(1510, 1220)->Caption, u("上次"));
    EXPECT_EQ(labelAt(100, 1220)->Font.Size, 14);
    EXPECT_EQ(at(100, 1220 + 2 * span), getVerticalText(u("英语")));
    EXPECT_EQ(at(2170, 110 + 2 * span), s.gradeName);
    EXPECT_EQ(at(2170 - 2070, 110 + 280 + span), u("班  级"));
    const CanvasPages &pages = canvas.run();
    EXPECT_EQ(pages.count(), 3);
    // Inner rulings take the sample's style and colour, not its weight.
    const CanvasLine *top = line("lneTop");
    EXPECT_EQ(int(top->LineStyle), 3);
    EXPECT_EQ(top->LineColor, QColor(Qt::blue));
    EXPECT_EQ(top->LineWeight, CanvasLine().LineWeight);
}

TEST_F(TrackingLayout, PageFurnitureOfBothForms)
{
    gDB.exec(u("DELETE FROM School"));
    gDB.exec(u("INSERT INTO School([name]) VALUES ('实验中学')"));
    s.titleStyle.text = u("初一年教学质量一览表");
    s.subTitleStyle.text = u("本次(上学期期中考);上次(下学期月考)");
    s.footnoteStyle.text = u("注：各等级为交叉统计(有累计);各分数段为小计");
    struct Case {
        TrackingForm form;
        int pos, align;
        bool footnote;
        const char *section, *caption;
        CanvasAlign alignment;
    };
    const Case cases[] = {
        {TrackingForm::Cross, 1, 0, true, "PageFooter", "(表二十三.样式①)共 1 页", CanvasAlign::Left},
        {TrackingForm::Segment, 0, 1, false, "PageHeader", "(表二十三.样式②)共 1 页", CanvasAlign::Center},
        {TrackingForm::Cross, 1, 2, true, "PageFooter", "(表二十三.样式①)共 1 页", CanvasAlign::Right},
    };
    for (const Case &c : cases) {
        s.pageNoPos = c.pos;
        s.pageNoAlign = c.align;
        s.printFootnote = c.footnote;
        build(c.form);
        const CanvasLabel *yema = canvas.Sections(u(c.section)).label(u("Yema"));
        ASSERT_TRUE(yema);
        EXPECT_EQ(yema->Caption, u(c.caption));
        EXPECT_EQ(yema->Alignment, c.alignment);
        EXPECT_EQ(yema->Width, s.printWidth);
        const CanvasLabel *note = canvas.PageFooter().label(u("footernote"));
        EXPECT_EQ(note != nullptr, c.footnote);
        if (note) {
            EXPECT_EQ(note->Top, 0);
        }
        EXPECT_EQ(canvas.PageHeader().label(u("mainTitle"))->Caption, u("实验中学初一年教学质量一览表"));
        EXPECT_EQ(canvas.PageHeader().label(u("FuTitle"))->Caption, s.subTitleStyle.text);
        const CanvasField *date = canvas.PageHeader().field(u("fldDate"));
        EXPECT_EQ(date->Alignment, CanvasAlign::Right);
        EXPECT_NEAR(date->Top, 0.6 * TwipsPerCm, 0.01);
        // The page-count chain stays hidden.
        EXPECT_FALSE(canvas.PageFooter().label(u("lblAllPages"))->Visible);
    }
}

TEST_F(TrackingLayout, ProgressOfThreeClasses)
{
    std::vector<double> values;
    const Progress p{{}, [&](double v) { values.push_back(v); }};
    s.classes = {1, 2, 3};
    build(TrackingForm::Segment, p);
    EXPECT_EQ(values, std::vector<double>({25, 50, 75, 100, 0}));
    for (TrackingForm form : {TrackingForm::Cross, TrackingForm::Segment}) {
        values.clear();
        s.calcAgain = true;
        build(form, p);
        std::vector<double> expected = {61, 62, 63, 64, 65, 66, 73.5, 81, 88.5, 96, 0};
        if (form == TrackingForm::Cross)
            expected.erase(expected.begin() + 3); // no 64
        EXPECT_EQ(values, expected);
    }
}

TEST_F(TrackingLayout, APageTooSmallForTheFixedPartIsRefused)
{
    struct Case {
        float width, height;
        const char *cause;
    };
    const Case cases[] = {{2070, 14000, "宽度太窄"}, {1500, 14000, "宽度太窄"}, {14070, 1120, "高度太低"}};
    for (const Case &c : cases) {
        s.printWidth = c.width;
        s.printHeight = c.height;
        try {
            build(TrackingForm::Cross);
            ADD_FAILURE() << c.width << " x " << c.height << " was laid out";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(u(c.cause))) << e.message().toStdString();
        }
        EXPECT_TRUE(canvas.Detail().controls().empty() || !canvas.Detail().shape(u("ShapeWaiKuang")));
    }
    // Past the fixed part the page must still hold a block of rows, each
    // at least a line of the smallest print: columns so narrow that their
    // texts wrap line by line, or a twip of height, are refused too.
    for (const Case &c : {Case{2071, 14000, "高度太低"}, Case{14070, 1121, "高度太低"}}) {
        s.printWidth = c.width;
        s.printHeight = c.height;
        try {
            build(TrackingForm::Cross);
            ADD_FAILURE() << c.width << " x " << c.height << " was laid out";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(u(c.cause))) << e.message().toStdString();
        }
    }
    s.printWidth = 14070;
    s.printHeight = 14000;
    EXPECT_NO_THROW(build(TrackingForm::Cross));
}

TEST_F(TrackingLayout, PaintsOnePageWithItsTexts)
{
    build(TrackingForm::Cross);
    const CanvasPages &pages = canvas.run();
    ASSERT_EQ(pages.count(), 1);
    QStringList texts;
    for (const PageItem &item : pages.pages[0].items)
        if (item.kind == PageItemKind::Text)
            texts << item.text;
    for (const char *t : {"合计", "69.50", "74.00", "到考人数", "50%以下"})
        EXPECT_TRUE(texts.contains(u(t))) << t;
}
