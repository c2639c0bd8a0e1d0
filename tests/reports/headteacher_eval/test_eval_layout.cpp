// The evaluation on the canvas: where its captions, cells and lines stand,
// its fonts, its tag, and that every cell shows the model's text.
#include "HeadEvalFixture.h"

#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/CanvasTable.h"

namespace {

// Matches a line by its four end coordinates, each within half a unit, because the expected
// positions are partly computed in float. Direction counts: a rule drawn from right to left is not
// found by its left-to-right ends.
bool hasLine(const CanvasSection &section, double x1, double y1, double x2, double y2)
{
    for (const auto &c : section.controls())
        if (auto *l = dynamic_cast<const CanvasLine *>(c.get()))
            if (std::fabs(l->X1 - x1) < 0.5 && std::fabs(l->Y1 - y1) < 0.5 && std::fabs(l->X2 - x2) < 0.5
                && std::fabs(l->Y2 - y2) < 0.5)
                return true;
    return false;
}

} // namespace

// Two classes and two subjects give three columns, the last being "合计", of two blocks each. Each
// class has scores in one subject alone, so blocks with and without marks both reach the canvas.
struct EvalLayout : HeadEvalFixture {
    void SetUp() override
    {
        HeadEvalFixture::SetUp();
        s.classes = {1, 2};
        s.subjects = list({"语文", "数学"});
        s.headerStyle.font = CanvasFont{u("黑体"), 16};
        s.dataStyle.font = CanvasFont{u("宋体"), 14};
        s.chineseClsName = true;
        addScores(1, 1, "语文", {"95", "72"});
        addScores(3, 2, "数学", {"88"});
        setHeadTeacher(1, "张老师");
    }
};

TEST_F(EvalLayout, CaptionsLinesAndFontsWhereTheTableRulesThem)
{
    lay();
    const double W = s.printWidth, H = s.printHeight;
    const double Y2 = double(1220.0f + float(B())); // the second block
    struct Place {
        double left, top;
        const char *caption;
        double size;
    };
    // Tops inside a block count R() down from 1220: "优秀率%" in the fourth row stands 3 x R() down,
    // "50%以下" in the thirteenth 12 x R(). The evaluation rows are 280 high and count up from H +
    // 100, so "班主任", the eighth, stands 8 x 280 = 2240 above it.
    const Place places[] = {
        {2170, 110, "初一年", 16},
        {100, 110, "年  级", 16},
        {100, 390, "班  级", 16},
        {100, 950, "班生数", 16},
        {100, 1220, "语\r\n文", 16},
        {100, Y2, "数\r\n学", 16},
        {700, 1220, "到考人数", 10},
        {700, double(1220.0f + float(R())), "科任老师", 10},
        {700, double(1220.0f + 3 * float(R())), "优秀率%", 10},
        {700, double(1220.0f + 7 * float(R())), "分\r\n数\r\n段", 14},
        {1300, double(1220.0f + 7 * float(R())), "90%以上", 10},
        {1300, double(1220.0f + 12 * float(R())), "50%以下", 10},
        {2170, 380, "一班", 10},
        {2170 + C(), 380, "二班", 10},
        {2170 + 2 * C(), 380, "合计", 10},
        {2170, 660, "张老师", 10},
        // The evaluation rows between their rules, up from the frame's foot.
        {700, H + 100 - 280, "名次", 10},
        {700, H + 100 - 2240, "班主任", 10},
        {100, H + 100 - 2240, "班\r\n级\r\n评\r\n估", 10},
    };
    for (const Place &p : places) {
        SCOPED_TRACE(p.caption);
        const CanvasLabel *l = labelAt(p.left, p.top);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Caption, u(p.caption));
        // At most the size asked for, as large as the cell holds it clear
        // of the rules round it.
        CanvasFont asked = l->Font;
        // Only the size is replaced, so the expected size is worked out with the label's own face
        // and its own box.
        asked.Size = p.size;
        EXPECT_EQ(l->Font.Size, clearOfRules(asked, u(p.caption), l->Width, l->Height).Size);
    }
    EXPECT_EQ(labelAt(2170 + 2 * C(), 660), nullptr); // no head teacher of "合计"

    const CanvasSection &d = canvas.Detail();
    EXPECT_TRUE(hasLine(d, 115, 380, W + 85, 380));
    EXPECT_TRUE(hasLine(d, 115, 1220, W + 85, 1220));
    EXPECT_TRUE(hasLine(d, 715, H + 100 - 280 * 7, W + 85, H + 100 - 280 * 7));
    EXPECT_TRUE(hasLine(d, 115, H + 100 - 2240, W + 85, H + 100 - 2240));
    // The rule left of the class columns starts at 110, beside the grade's name; the one between
    // class 1 and class 2 starts at 380, since the grade's name stands above both.
    EXPECT_TRUE(hasLine(d, 2170, 110, 2170, H + 85));
    EXPECT_TRUE(hasLine(d, 700, 1220, 700, H + 100));
    EXPECT_TRUE(hasLine(d, 2170 + C(), 380, 2170 + C(), H + 85));
    EXPECT_TRUE(hasLine(d, 110, Y2, W + 85, Y2));
    // Spans the six segment rows alone, from 7 to 13 rows down, between "分数段" and the segments'
    // captions.
    EXPECT_TRUE(hasLine(d, 1300, double(1220.0f + 7 * float(R())), 1300, double(1220.0f + 13 * float(R()))));
    ASSERT_NE(d.line(u("lneBottom")), nullptr);
    const CanvasShape *frame = nullptr;
    for (const auto &c : d.controls())
        if (auto *sh = dynamic_cast<const CanvasShape *>(c.get()))
            frame = sh;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width, W);
    EXPECT_EQ(frame->Height, H);
}

TEST_F(EvalLayout, EveryCellShowsTheModelsTextInBothForms)
{
    for (EvalForm form : {EvalForm::Cross, EvalForm::Segment}) {
        const HeadTeacherEvaluation m = figures(form);
        lay(form);
        for (int col = 1; col <= 3; ++col) {
            const EvalColumn &c = m.columns[size_t(col - 1)];
            for (int k = 1; k <= 2; ++k) {
                const EvalBlock &b = c.blocks[size_t(k - 1)];
                QStringList shown, model = {b.sat, b.average, b.levels[0], b.levels[1], b.levels[2], b.levels[3]};
                // Row 2, the subject teacher, is left out; row 3 is the average and rows 4 to 7
                // are the levels, in the order of the model list.
                for (int r : {1, 3, 4, 5, 6, 7})
                    shown << block(col, k, r);
                for (int t = 1; t <= 6; ++t) {
                    shown << block(col, k, 7 + t);
                    model << b.segments[t - 1];
                }
                EXPECT_EQ(shown, model) << col << "," << k;
            }
            for (int j = 1; j <= 7; ++j)
                EXPECT_EQ(evaluated(col, j), c.bottom[size_t(j - 1)].isEmpty() ? u("<none>") : c.bottom[size_t(j - 1)]);
        }
        const QString tag = form == EvalForm::Cross ? u("(表十二.样式①)共 1 页") : u("(表十二.样式②)共 1 页");
        ASSERT_NE(canvas.PageFooter().label(u("Yema")), nullptr);
        EXPECT_EQ(canvas.PageFooter().label(u("Yema"))->Caption, tag);
    }
}

TEST_F(EvalLayout, WithoutSegmentsABlockHoldsItsSevenRows)
{
    for (SegmentRow &r : x.segments)
        r = {};
    lay();
    // Without segments seven rows share the whole block height, so the last starts 6/7 of B() down
    // and the second block still begins at 1220 + B().
    const double rh = double(float(float(B()) / 7.0f));
    EXPECT_EQ(at(700, double(1220.0f + float(6 * rh))), u("低分率%"));
    EXPECT_EQ(at(700, double(1220.0f + float(B()))), u("到考人数"));
    EXPECT_EQ(at(2170, double(1220.0f + float(6 * rh))), u("0.00"));
}
