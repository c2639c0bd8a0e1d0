// The evaluation table on the canvas: furniture, blocks, heading and cells.

#include "EvalFixture.h"
#include "core/Selections.h"
#include "db/ScoreSchema.h"
#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/teacher_eval/TeacherEvalReport.h"
#include "platform/canvas/CanvasPages.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"
#include "platform/canvas/PageCheck.h"

#include <QSet>
#include <cmath>

namespace {

struct EvalLayout : EvalFixture {
    ReportCanvas canvas;

    void build(const Progress &progress = {})
    {
        canvas.reset();
        buildJiaoShiPingGuRpt(canvas, s, o, progress);
    }
    const CanvasLabel *labelAt(double left, double top) const
    {
        for (const auto &c : canvas.Detail().controls())
            if (auto *l = dynamic_cast<const CanvasLabel *>(c.get()))
                if (std::fabs(l->Left - left) < 0.5 && std::fabs(l->Top - top) < 0.5)
                    return l;
        return nullptr;
    }
    QString at(double left, double top) const
    {
        const CanvasLabel *l = labelAt(left, top);
        return l ? l->Caption : u("<none>");
    }
    bool hasLineAt(double y, double x1, double x2) const
    {
        for (const auto &c : canvas.Detail().controls())
            if (auto *l = dynamic_cast<const CanvasLine *>(c.get()))
                if (std::fabs(l->Y1 - y) < 0.5 && std::fabs(l->Y2 - y) < 0.5 && std::fabs(l->X1 - x1) < 0.5
                    && std::fabs(l->X2 - x2) < 0.5)
                    return true;
        return false;
    }
    double U() const { return double(s.printWidth / 21.0f); }
};

} // namespace

TEST_F(EvalLayout, BlocksHeadingsAndCellsWhereTheyBelong)
{
    teacher(1, "语文", "甲");
    teacher(2, "语文", "乙");
    scores(1, "语文", {"95"});
    scores(2, "语文", {"65"});
    s.subjects = {u("语文"), u("数学")};
    s.printHeight = 12000;
    s.pageNoPos = 1;
    build();

    const CanvasShape *frame = canvas.Detail().shape(u("ShapeWaiKuang"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(std::vector<double>({frame->Left, frame->Top, frame->Width, frame->Height}),
              std::vector<double>({100, 100, 21000, 12000}));
    EXPECT_EQ(canvas.PageFooter().label(u("Yema"))->Caption, u("(表十一.样式①小计)共 1 页"));
    EXPECT_EQ(canvas.PageHeader().label(u("mainTitle"))->Width, 21000);

    // Two blocks of PH / 2, the second from 6100.
    const double U = this->U(), T2 = 6100;
    EXPECT_TRUE(hasLineAt(100, 115, 21085));
    EXPECT_TRUE(hasLineAt(T2, 115, 21085));
    EXPECT_TRUE(hasLineAt(T2 + 1680, 115, 21085));
    EXPECT_TRUE(hasLineAt(T2 + 840, 6 * U + 100, 8 * U + 100));
    EXPECT_EQ(at(115, 100), u("语文"));
    EXPECT_EQ(at(115, T2), u("数学"));
    EXPECT_EQ(at(100, T2 + 280), u("科任老师"));
    EXPECT_EQ(at(9 * U + 100, T2 + 280), u("各项等级比率"));
    EXPECT_EQ(at(9 * U + 100, T2 + 560), getVerticalText(u("优秀率")));
    EXPECT_EQ(at(13 * U + 100, T2 + 560), u("90分\r\n以上"));
    EXPECT_EQ(at(14 * U + 100, T2 + 560), u("89.9\r\n～\r\n80分"));
    EXPECT_EQ(at(18 * U + 100, T2 + 560), u("50分\r\n以下"));
    EXPECT_EQ(at(20 * U + 100, T2 + 560), getVerticalText(u("名次")));
    EXPECT_EQ(at(6 * U + 100, T2 + 700), getVerticalText(u("原始")));

    // Rows of R = (H - 1680) / (T + 1) under the heading: 甲 (95), 乙 (65),
    // then the grade; the grade has no value or rank.
    const double R = double((6000.0f - 1680.0f) / 3.0f);
    EXPECT_EQ(at(115, 100 + 1680), u("甲"));
    EXPECT_EQ(at(2 * U + 115, 100 + 1680 + R), u("2"));
    EXPECT_EQ(at(6 * U + 115, 100 + 1680 + R), u("65.0"));
    EXPECT_EQ(at(115, 100 + 1680 + 2 * R), u("全年级"));
    EXPECT_EQ(at(20 * U + 115, 100 + 1680), u("1"));
    EXPECT_EQ(at(20 * U + 115, 100 + 1680 + 2 * R), u("<none>"));
    EXPECT_TRUE(hasLineAt(double(100.0f + 1680.0f + float(R)), 115, 21085));
    EXPECT_EQ(labelAt(115, 100 + 1680)->Height, R);
}

TEST_F(EvalLayout, HeadingAndCellSizesAboveThirteenPointsDrawnAtTen)
{
    s.dataStyle.font.Bold = true;
    s.dataStyle.font.Italic = true;
    o.asCounts = true;
    o.inPoints = false;
    const double U = this->U();
    const struct { double size, drawn; } cases[] = {{14, 10}, {13, 13}, {9, 9}};
    for (const auto &c : cases) {
        s.dataStyle.font.Size = c.size;
        build();
        const CanvasLabel *head = labelAt(9 * U + 100, 380);
        ASSERT_TRUE(head);
        EXPECT_EQ(head->Caption, u("各项等级人数"));
        EXPECT_EQ(head->Font.Size, c.drawn) << c.size;
        EXPECT_TRUE(head->Font.Bold);
        EXPECT_EQ(at(9 * U + 100, 660), getVerticalText(u("优秀人数")));
        EXPECT_EQ(at(13 * U + 100, 660), u("90%\r\n以上"));
        const CanvasLabel *cell = labelAt(115, 1780);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->Font.Size, c.drawn) << c.size;
        EXPECT_FALSE(cell->Font.Bold); // cells are never bold or italic
        EXPECT_FALSE(cell->Font.Italic);
    }
}

TEST_F(EvalLayout, ProgressFromTheFurnitureToTheEnd)
{
    std::vector<double> values;
    build(Progress{{}, [&](double v) { values.push_back(v); }});
    // One subject, two classes with their default teachers: three rows.
    const double expected[] = {0, 10, 30, 30, 65, 100, 100, 0};
    ASSERT_EQ(values.size(), std::size(expected));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 0.01) << i;
}

TEST_F(EvalLayout, ManySubjectsContinueOnFurtherPagesAndAPageTooLowForOneBlockIsRefused)
{
    // Four subjects on 6720 twips: blocks of the heading's 1680 alone would
    // leave no room for a teacher row, so they go fewer to a page.
    s.subjects = {u("语文"), u("数学"), u("英语"), u("物理")};
    s.printHeight = 6720;
    build();
    const CanvasPages &pages = canvas.run();
    EXPECT_GT(pages.count(), 1);
    EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
    int headings = 0;
    for (const CanvasPage &page : pages.pages)
        for (const PageItem &item : page.items)
            headings += item.text == u("科任老师");
    EXPECT_EQ(headings, 4);

    // A page lower than one heading and a row holds no block at all.
    s.printHeight = 1700;
    canvas.reset();
    try {
        buildJiaoShiPingGuRpt(canvas, s, o, {});
        FAIL() << "laid out";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(u("放不下一个科目的表头和一行教师"))) << e.message().toStdString();
    }
    EXPECT_EQ(canvas.Detail().controls().size(), 0u);
}

TEST_F(EvalLayout, ManyTeachersContinueOnFurtherPagesUnderTheirHeading)
{
    // Twenty classes, each with its own teacher of both subjects: on this
    // page a block's 21 rows would be lower than a line of the smallest
    // print, so the blocks go one to a page, each under its heading.
    std::vector<QByteArray> names;
    s.classes.clear();
    s.subjects = {u("语文"), u("数学")};
    for (int c = 1; c <= 20; ++c) {
        names.push_back(u("司马长长名字%1").arg(c).toUtf8());
        s.classes << qint16(c);
        teacher(c, "语文", names.back().constData());
        teacher(c, "数学", names.back().constData());
        scores(c, "语文", {"80"});
        scores(c, "数学", {"70"});
    }
    s.printHeight = 7000;
    build();
    const CanvasPages &pages = canvas.run();
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
    for (int p = 0; p < 2; ++p) {
        int headings = 0, teachers = 0, frames = 0;
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            headings += item.text == u("科任老师");
            teachers += item.text.startsWith(u("司马长长名字"));
            frames += item.kind == PageItemKind::Shape;
        }
        EXPECT_EQ(headings, 1) << "page " << p + 1;
        EXPECT_EQ(teachers, 20) << "page " << p + 1;
        EXPECT_EQ(frames, 1) << "page " << p + 1;
    }
    EXPECT_EQ(canvas.PageFooter().label(u("Yema")) ? canvas.PageFooter().label(u("Yema"))->Caption
                                                   : canvas.PageHeader().label(u("Yema"))->Caption,
              u("(表十一.样式①小计)共 2 页"));
}

// Seventeen subjects and fifty classes, a teacher's name of ten characters:
// the blocks continue on further pages, each under its heading; the
// classes taught ("1,2,…,50") break only after a comma in a row as high as
// their lines; every text is whole, apart from the others and clear of the
// table's rules, on A4 upright and B5 across.
TEST_F(EvalLayout, ManySubjectsAndClassesPrintWholeAndClearOfTheRules)
{
    const QByteArray name = u("司马诸葛长长长长老师").toUtf8();
    QStringList subjects = ScoreSchema::subjectsS();
    subjects.removeAll(u("X"));
    s.subjects = subjects.mid(0, 17);
    s.classes.clear();
    QStringList all;
    Transaction rows(gDB); // one write for the fixture's rows
    for (int c = 1; c <= 50; ++c) {
        s.classes << qint16(c);
        all << QString::number(c);
        for (const QString &subject : std::as_const(s.subjects))
            teacher(c, subject.toUtf8().constData(), name.constData());
        scores(c, "语文", {"80", "65"});
    }
    rows.commit();
    const struct {
        const char *paper;
        float width, height;
        bool landscape;
    } papers[] = {{"A4 upright", 21.0f, 29.7f, false}, {"B5 across", 25.7f, 18.2f, true}};
    for (const auto &paper : papers) {
        s.page.paperWidth = paper.width;
        s.page.paperHeight = paper.height;
        s.page.landscape = paper.landscape;
        s.page.orientation = paper.landscape ? 2 : 1;
        const PrintArea area = computePrintArea(s.page, s.headerHeight, s.footerHeight, 0, 200);
        s.printWidth = area.printWidth;
        s.printHeight = area.printHeight;
        canvas.reset();
        ReportJob job;
        job.layout = [this](ReportCanvas &c, const RptSettings &settings, const Progress &p) {
            buildJiaoShiPingGuRpt(c, settings, o, p);
        };
        layoutReport(canvas, job, s, {});
        const CanvasPages &pages = canvas.run();
        EXPECT_GT(pages.count(), 1) << paper.paper;
        EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "") << paper.paper;
        EXPECT_EQ(pagecheck::faultText(pagecheck::rulesThroughTexts(pages)), "") << paper.paper;
        QSet<QString> blocks;
        int lists = 0, names = 0;
        for (const CanvasPage &page : pages.pages)
            for (const PageItem &item : page.items) {
                if (s.subjects.contains(item.text))
                    blocks.insert(item.text);
                names += item.text == u(name.constData());
                if (!item.text.startsWith(u("1,2,")))
                    continue;
                ++lists;
                const QStringList lines = item.text.split(QLatin1Char('\n'));
                for (int i = 0; i + 1 < lines.size(); ++i)
                    EXPECT_TRUE(lines[i].endsWith(u(","))) << lines[i].toStdString();
                EXPECT_EQ(lines.join(QString()), all.join(u(","))) << paper.paper;
            }
        EXPECT_EQ(blocks.size(), 17) << paper.paper;
        EXPECT_EQ(lists, 17 * 2) << paper.paper; // the teacher's and the grade's
        EXPECT_EQ(names, 17) << paper.paper;
    }
}
