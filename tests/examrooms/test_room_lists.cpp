// The exam-room lists on the canvas: the bound lists by class and by room,
// style ② with its room plan, and the blank score sheets.
#include "RoomListFixture.h"

#include "examrooms/DeskSeats.h"
#include "examrooms/RoomListDefaults.h"
#include "platform/canvas/PageCheck.h"

#include <gtest/gtest.h>

namespace {

RoomListSettings fields(const QStringList &captions, int columns = 1)
{
    RoomListSettings r;
    r.fields = captions;
    r.columns = columns;
    return r;
}

} // namespace

struct RoomLists : RoomListFixture {};

// Two grades share grade 1's rooms; grade 2 has an arrangement of its own.
TEST_F(RoomLists, BoundListsChooseRowsByTheirGradeAndOrder)
{
    addRow(1, 2, 1, 3, 7);
    addRow(2, 1, 2, 1, 2);
    addRow(3, 1, 1, 2, 5, 1, 2); // grade 2 in grade 1's room
    addRow(4, {}, {}, 1, 9);     // left without a room
    addRow(5, 1, 1, 1, 1, 2, 2); // grade 2's own arrangement
    addRow(6, 3, 4, 1, 2);       // same class and number as 2: storage order

    RoomListSettings r = fields({u("考场"), u("座位"), u("年级"), u("地点")});
    r.room = -1;
    rptKaoShiByKS(canvas, settings(), r, {});
    EXPECT_EQ(boundColumn(u("KaoShiIndex")), list({"-", "1", "1", "2", "3"}));
    EXPECT_EQ(boundColumn(u("Grade")), list({"1", "2", "1", "1", "1"})); // the code, as stored

    fresh();
    r.classLabel = u("所有班级");
    rptKaoShiByCls(canvas, settings(), r, {});
    EXPECT_EQ(boundColumn(u("cls")), list({"1", "1", "1", "3"}));
    EXPECT_EQ(boundColumn(u("num")), list({"2", "2", "9", "7"}));
    EXPECT_EQ(boundColumn(u("KaoShiIndex")), list({"1", "3", "-", "2"}));

    fresh();
    r.classLabel = u("1班");
    r.sortCaption = u("考场");
    r.ascending = false;
    rptKaoShiByCls(canvas, settings(), r, {});
    EXPECT_EQ(boundColumn(u("KaoShiIndex")), list({"3", "1", "-"}));
    r.ascending = true;
    fresh();
    rptKaoShiByCls(canvas, settings(), r, {});
    EXPECT_EQ(boundColumn(u("KaoShiIndex")), list({"-", "1", "3"})); // no room first

    fresh();
    RoomListSettings seats = fields({u("座位")});
    seats.room = 1;
    seats.sortCaption = u("座位");
    seats.ascending = false;
    rptKaoShiByKS(canvas, settings(), seats, {});
    EXPECT_EQ(boundColumn(u("KSNum")), list({"2", "1"})); // grade 2's own room 1 is not listed

    // A caption that is no field of the list sorts nothing: storage order.
    fresh();
    r.sortCaption = u("[num]; DROP TABLE tXNCN");
    rptKaoShiByCls(canvas, settings(), r, {});
    EXPECT_EQ(boundColumn(u("num")), list({"2", "9", "2"}));
    EXPECT_TRUE(gDB.hasTable(u("tXNCN")));
}

TEST_F(RoomLists, BoundListCaptionsRulesAndPageColumns)
{
    fillRoom(1, 3, 0);
    RoomListSettings r = fields({u("考场"), u("座位"), u("姓名")}, 2);
    r.room = 1;
    r.sortCaption = u("座位");
    RptSettings s = settings();
    s.printFootnote = true;
    s.footnoteStyle.text = u("注");
    std::vector<double> progress;
    rptKaoShiByKS(canvas, s, r, Progress{{}, [&](double v) { progress.push_back(v); }});
    EXPECT_EQ(progress, (std::vector<double>{30, 50, 80, 100, 0}));
    EXPECT_EQ(canvas.Detail().ColumnCount, 2);
    const double PW = s.printWidth, W = PW / 2, C = W / 3;
    const CanvasLabel *second = labelOf(canvas.PageHeader(), u("考场"), 1);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->Left, W + 50, 0.01);
    EXPECT_NEAR(second->Top, TwipsPerCm, 0.01);
    EXPECT_NEAR(labelOf(canvas.PageHeader(), u("姓名"))->Left, 2 * C + 50, 0.01);
    EXPECT_EQ(canvas.control(u("Yema"))->kind(), CanvasControlKind::Label);
    EXPECT_EQ(static_cast<CanvasLabel *>(canvas.control(u("Yema")))->Caption, u("(表十四.样式①)"));
    EXPECT_EQ(static_cast<CanvasLabel *>(canvas.control(u("mainTitle")))->Caption, u("实验中学名单"));
    // Header rule under the captions, row rule at 300 short of the column's ends.
    const CanvasLine *headerRule = nullptr;
    for (const auto &c : canvas.PageHeader().controls())
        if (c->kind() == CanvasControlKind::Line)
            headerRule = static_cast<const CanvasLine *>(c.get());
    ASSERT_NE(headerRule, nullptr);
    EXPECT_NEAR(headerRule->Y1, TwipsPerCm + 270, 0.01);
    const auto &detail = canvas.Detail().controls();
    const auto *rowRule = static_cast<const CanvasLine *>(detail.back().get());
    EXPECT_NEAR(rowRule->X2, W - 80, 0.01);
    EXPECT_EQ(rowRule->Y1, 300);
    EXPECT_EQ(canvas.run().count(), 1);
}

TEST_F(RoomLists, StyleTwoHalvesAndPlan)
{
    addRoom(1, u("6,7"));
    struct Case {
        int students;
        int leftRows, rightRows;
    } cases[] = {{1, 1, 0}, {7, 4, 3}, {8, 4, 4}};
    for (const Case &c : cases) {
        gDB.exec(u("DELETE FROM tKaoShiBianPai"));
        fillRoom(1, c.students, 0);
        fresh();
        RoomListSettings r = fields({u("座位"), u("姓名")}, 2);
        r.room = 1;
        r.sortCaption = u("座位");
        r.sOrder = true;
        const RptSettings s = settings();
        rptKaoShiByKSExCols(canvas, s, r, {});
        // Each half fills its frame: HW less the 100 between the frames.
        const double HW = s.printWidth * 0.5, fw = (HW - 50) / 2;
        const auto frames = shapes(canvas.Detail());
        ASSERT_GE(frames.size(), 2u);
        const int h = (c.students + 1) / 2;
        EXPECT_EQ(frames[0]->Height, (h + 1) * 280) << c.students;
        EXPECT_EQ(frames[1]->Left, HW + 150);
        EXPECT_NEAR(labelOf(canvas.Detail(), u("姓名"), 1)->Left, HW + 150 + fw, 0.01);
        // The students' names fall into the halves by their place in the list.
        int left = 0, right = 0;
        for (int k = 1; k <= c.students; ++k) {
            const CanvasLabel *name = labelOf(canvas.Detail(), QStringLiteral("生%1").arg(k));
            ASSERT_NE(name, nullptr);
            (name->Left < HW ? left : right) += 1;
        }
        EXPECT_EQ(left, c.leftRows) << c.students;
        EXPECT_EQ(right, c.rightRows) << c.students;
    }
    // The plan of "6,7" in S order: seat 7 at the second column's last desk.
    const CanvasLabel *lectern = labelOf(canvas.Detail(), u("讲台"));
    const CanvasLabel *seven = labelOf(canvas.Detail(), u("7"), 1); // the first "7" is a list cell
    ASSERT_NE(lectern, nullptr);
    ASSERT_NE(seven, nullptr);
    const CanvasLabel *thirteen = labelOf(canvas.Detail(), u("13"));
    EXPECT_GT(seven->Top, thirteen->Top);
    EXPECT_EQ(seven->Left, thirteen->Left);
    EXPECT_EQ(static_cast<CanvasLabel *>(canvas.control(u("Yema")))->Caption, u("(表十四.样式②)"));
}

// Ten fields in two halves leave each column under 500 twips: a name of ten
// characters would wrap to three lines at the smallest print in a row of
// 280. The numbers beside it give up the width they do not use.
TEST_F(RoomLists, StyleTwoHalvesGiveALongNameTheWidthTheNumbersLeave)
{
    addRoom(1, u("6,7"));
    fillRoom(1, 8, 0);
    gDB.exec(u("UPDATE tKaoShiBianPai SET stName=? WHERE ID IN (1, 6)"), {u("欧阳诸葛长长长长名字")});
    RoomListSettings r = fields(roomListFields(), 2);
    r.room = 1;
    r.sortCaption = u("座位");
    rptKaoShiByKSExCols(canvas, settings(), r, {});
    const CanvasPages pages = canvas.run();
    EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
    // The headings fill their columns: read against their boxes until they
    // keep clear of the column rules.
    EXPECT_EQ(pagecheck::faultText(pagecheck::rulesThroughTexts(pages)), "");

    const CanvasLabel *name = labelOf(canvas.Detail(), u("姓名"));
    const CanvasLabel *seat = labelOf(canvas.Detail(), u("座位"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(seat, nullptr);
    EXPECT_GT(name->Width, 2 * seat->Width);
    EXPECT_NEAR(name->Left, seat->Left + seat->Width, 0.01);
    // The second half's columns start at its frame, like its rules.
    const double HW = settings().printWidth * 0.5;
    EXPECT_NEAR(labelOf(canvas.Detail(), u("考场"), 1)->Left, HW + 150, 0.01);
}

TEST_F(RoomLists, StyleTwoPlanKeepsItsDeskRowsWhateverTheList)
{
    // A room of 35 on 30 seats: every student listed, seats 1 to 30 drawn.
    addRoom(1);
    fillRoom(1, 35, 0);
    RoomListSettings r = fields({u("座位"), u("姓名")});
    r.room = 1;
    r.sortCaption = u("座位");
    rptKaoShiByKSEx(canvas, settings(20000), r, {});
    EXPECT_NE(labelOf(canvas.Detail(), u("生35")), nullptr);
    EXPECT_NE(labelOf(canvas.Detail(), u("30"), 1), nullptr);
    EXPECT_EQ(labelOf(canvas.Detail(), u("31"), 1), nullptr);

    struct Case {
        int rows, deskRows;
        double ph, expected;
    } cases[] = {
        {30, 8, 13000, 280},                              // 31 x 280 + 840 below PH: as given
        {40, 8, 12321, 280},                              // one twip left for the desks: still as given
        {40, 8, 12320, (12320 - 840 - 8 * 280) / 41.0},   // none left: each desk row keeps 280
        {60, 8, 13000, (13000 - 840 - 8 * 280) / 61.0},
        {300, 0, 13000, (13000 - 840 - 280) / 301.0},     // no desk rows, no overflow however long
        {60, 60, 13000, (13000 - 840) / 121.0},           // desk rows alone overfill the page: shared alike
    };
    for (const Case &c : cases)
        EXPECT_NEAR(roomListRowHeight(c.rows, c.deskRows, c.ph), c.expected, 1e-9) << c.rows << " " << c.ph;

    // The squeezed list leaves 280 a desk row on the page itself.
    gDB.exec(u("DELETE FROM tKaoShiBianPai"));
    fillRoom(1, 60, 100);
    fresh();
    rptKaoShiByKSEx(canvas, settings(13000), r, {});
    const CanvasLabel *seat1 = labelOf(canvas.Detail(), u("1"), 1);
    ASSERT_NE(seat1, nullptr);
    EXPECT_NEAR(seat1->Height, 280, 1e-6);
    EXPECT_EQ(canvas.run().count(), 1);
}

// 150 students in two halves over a plan of seven desk rows on 8,000 twips:
// list rows of 68 twips, lower than a line of the smallest print. The list
// keeps rows of that line and continues, its captions on every page, and the
// plan follows its last rows once.
TEST_F(RoomLists, StyleTwoListTooLongForItsPageContinues)
{
    addRoom(1, u("6,7"));
    fillRoom(1, 150, 0);
    RoomListSettings r = fields({u("座位"), u("姓名"), u("准考号")}, 2);
    r.room = 1;
    r.sortCaption = u("座位");
    rptKaoShiByKSExCols(canvas, settings(8000), r, {});
    const CanvasPages pages = canvas.run();
    ASSERT_GT(pages.count(), 1);
    EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
    QStringList names;
    int lecterns = 0;
    for (int p = 0; p < pages.count(); ++p) {
        int captions = 0;
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (item.kind != PageItemKind::Text || item.band != CanvasBand::Detail)
                continue;
            captions += item.text == u("姓名");
            if (item.text.startsWith(u("生")))
                names << item.text;
            if (item.text == u("讲台")) {
                ++lecterns;
                EXPECT_EQ(p, pages.count() - 1) << "the plan after the list";
            }
        }
        if (p < pages.count() - 1) {
            EXPECT_EQ(captions, 2) << "page " << p + 1;
        }
    }
    EXPECT_EQ(lecterns, 1);
    QStringList expected;
    for (int k = 1; k <= 150; ++k)
        expected << QStringLiteral("生%1").arg(k);
    EXPECT_EQ(names, expected);
}

TEST_F(RoomLists, BlankSheetRowsFitOnePage)
{
    struct Case {
        int rows;
        double ph, expected;
    } cases[] = {
        {30, 13000, 280},
        {30, 5000, 5000 / 31.0 - 5},
        {19, 5620, 276}, // PH - 20 equal to the table: squeezed
        {150, 13000, 13000 / 151.0 - 5},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(blankSheetRowHeight(c.rows, c.ph), c.expected, 1e-9) << c.rows << " " << c.ph;

    fillRoom(5, 7, 0);
    RoomListSettings r = fields({u("准考号"), u("姓名"), u("语文"), u("数学")}, 2);
    r.room = 5;
    rptTestScoreBlank(canvas, settings(), r, {});
    const auto frames = shapes(canvas.Detail());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->Height, 5 * 280);
    EXPECT_EQ(labelOf(canvas.Detail(), u("05001"))->Top, 380);
    EXPECT_EQ(labelOf(canvas.Detail(), u("05005"))->Top, 380); // the right block starts at its top
    EXPECT_EQ(captions(canvas.Detail()).count(u("语文")), 2);
    EXPECT_EQ(captions(canvas.Detail()).size(), 8 + 7 * 2); // captions, then number and name of each

    // A room of 150 in one block: squeezed onto one page its rows would be
    // lower than a line of the smallest print clear of its rules. It keeps
    // rows of that height and continues on further pages under its
    // captions; nothing is cut, no rule runs through a row's text.
    gDB.exec(u("DELETE FROM tKaoShiBianPai"));
    fillRoom(5, 150, 0);
    fresh();
    r.columns = 1;
    rptTestScoreBlank(canvas, settings(), r, {});
    const CanvasPages pages = canvas.run();
    EXPECT_EQ(pages.count(), 3);
    EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
    EXPECT_EQ(pagecheck::faultText(pagecheck::rulesThroughTexts(pages)), "");
    EXPECT_EQ(captions(canvas.Detail()).count(u("语文")), 3);
    EXPECT_NE(labelOf(canvas.Detail(), u("05150")), nullptr);
    EXPECT_EQ(static_cast<CanvasLabel *>(canvas.control(u("Yema")))->Caption, u("(表十五.样式①)"));
}
