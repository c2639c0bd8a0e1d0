// The exam-room printouts on the canvas: seating charts, admission cards,
// desk labels in two styles and door signs.
#include "RoomListFixture.h"

#include "examrooms/RoomPrintouts.h"
#include "platform/canvas/PageCheck.h"

#include <gtest/gtest.h>

struct RoomPrintouts : RoomListFixture {
    // The desk boxes of a chart (the lectern is the rounded one).
    std::vector<const CanvasShape *> desks() const
    {
        std::vector<const CanvasShape *> out;
        for (const CanvasShape *s : shapes(canvas.Detail()))
            if (s->Shape == CanvasShapeType::Rectangle)
                out.push_back(s);
        return out;
    }
    RoomListSettings room(qint32 number, bool sOrder = false) const
    {
        RoomListSettings r;
        r.room = number;
        r.sOrder = sOrder;
        return r;
    }
};

TEST_F(RoomPrintouts, ItemsAcrossThePage)
{
    const double a4 = 18 * TwipsPerCm - 200, a4Wide = 26.7 * TwipsPerCm - 200, b4Wide = 32.4 * TwipsPerCm - 200;
    struct Case {
        double pw, width;
        int expected;
    } cases[] = {
        {a4, 5880, 1}, {a4, 3920, 2},     {a4, 2520, 3},     {a4Wide, 5880, 2}, {a4Wide, 3920, 3},
        {a4Wide, 2520, 5}, {b4Wide, 5880, 3}, {1000, 5880, 1}, {-50, 2520, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(itemsAcross(c.pw, c.width), c.expected) << c.pw << " / " << c.width;
}

TEST_F(RoomPrintouts, SeatingChartGeometry)
{
    struct Case {
        const char *layout;
        int columns, desks;
    } cases[] = {{"7,7,8,8", 4, 30}, {"40", 1, 40}, {"7,7,", 2, 14}, {"0", 1, 0}, {",", 1, 0}, {"7.5,6.5", 2, 14}};
    const RptSettings s = settings();
    const double PW = s.printWidth;
    for (const Case &c : cases) {
        gDB.exec(u("DELETE FROM tKaoShiCanShu"));
        addRoom(1, u(c.layout));
        fresh();
        rptKaoShiPaiLie(canvas, s, room(1), {});
        const auto boxes = desks();
        ASSERT_EQ(int(boxes.size()), c.desks) << c.layout;
        if (boxes.empty())
            continue;
        EXPECT_EQ(boxes[0]->Left, 100) << c.layout;
        EXPECT_EQ(boxes[0]->Top, 1220) << c.layout;
        EXPECT_NEAR(boxes[0]->Width, PW / c.columns - 140, 1e-6) << c.layout;
    }
    // No desk at all: the rows are sized for eight, the lectern stands.
    EXPECT_NE(labelOf(canvas.Detail(), u("讲台")), nullptr);
}

TEST_F(RoomPrintouts, SeatingChartSeatsStudentsInSeatOrder)
{
    addRoom(1, u("6,7"));
    addRoom(2, u("7,7,8,8"));
    // Seats 1, 2 and 5 in room 1: the third student takes the third desk.
    addRow(1, 1, 1, 3, 12, 1, 1, u("01001"));
    addRow(2, 1, 2, 3, 13);
    addRow(3, 1, 5, 4, 1);
    gDB.exec(u("UPDATE tKaoShiBianPai SET KaoShiDiDian=?"), {u("实验楼302")});
    const RptSettings s = settings();
    RoomListSettings r = room(1, true);
    r.useZkh = true;
    const SeatingChart chart = rptKaoShiPaiLie(canvas, s, r, {});
    EXPECT_EQ(chart.heading, u("  第01考场   实验楼302"));
    EXPECT_EQ(static_cast<CanvasLabel *>(canvas.control(u("FuTitle")))->Caption, chart.heading);
    EXPECT_TRUE(chart.withoutDesk.isEmpty());
    const auto boxes = desks();
    ASSERT_EQ(boxes.size(), 13u); // every desk of the room, empty ones too
    const CanvasLabel *third = labelOf(canvas.Detail(), u("4班"));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Left, boxes[2]->Left);
    EXPECT_EQ(third->Top, boxes[2]->Top);
    EXPECT_NE(labelOf(canvas.Detail(), u("准考号:01001")), nullptr);
    EXPECT_NE(labelOf(canvas.Detail(), u("12号")), nullptr);
    // An empty admission number prints nothing, not the seat.
    EXPECT_EQ(labelOf(canvas.Detail(), u("座位号:2")), nullptr);
    // S order: desk 7 is the second column's last, desk 13 its first.
    const double H = (s.printHeight - 1120) / 7;
    EXPECT_NEAR(boxes[6]->Top, 6 * H + 1220, 1e-6);
    EXPECT_NEAR(boxes[12]->Top, 1220, 1e-6);
    EXPECT_EQ(boxes[6]->Left, boxes[12]->Left);

    // 50 students on 30 desks: the chart is drawn, the rest are named.
    fillRoom(2, 50, 100);
    fresh();
    const SeatingChart full = rptKaoShiPaiLie(canvas, s, room(2), {});
    EXPECT_EQ(desks().size(), 30u);
    ASSERT_EQ(full.withoutDesk.size(), 20);
    EXPECT_EQ(full.withoutDesk.first(), u("2班31号 生131"));
    EXPECT_EQ(withoutDeskMessage(2, full.withoutDesk).section(u("\n"), 0, 0),
              u("第2考场有20名学生没有画入座位表（超出该考场的桌椅排列）："));

    // A room without students keeps the subtitle as it was.
    fresh();
    RptSettings sub = s;
    sub.subTitleStyle.text = u("副标题");
    EXPECT_TRUE(rptKaoShiPaiLie(canvas, sub, room(9), {}).heading.isEmpty());
    EXPECT_EQ(static_cast<CanvasLabel *>(canvas.control(u("FuTitle")))->Caption, u("副标题"));
    EXPECT_EQ(roomHeading(105, {}), u("  第105考场   "));
}

// On a desk too narrow for the class in its quarter and the number in the
// next, the two wrapped side by side read "235" over "班号": they go in one
// box instead, and read "2班35号" in their order.
TEST_F(RoomPrintouts, SeatingChartKeepsClassAndNumberInOrderOnNarrowDesks)
{
    addRoom(1, u("4,4,4,4,4,4,4,4,4,4,4,4"));
    addRoom(2, u("6,7"));
    addRow(1, 1, 1, 2, 35);
    addRow(2, 2, 1, 2, 35);
    const RptSettings s = settings();
    rptKaoShiPaiLie(canvas, s, room(1), {});
    EXPECT_NE(labelOf(canvas.Detail(), u("2班35号")), nullptr);
    EXPECT_EQ(labelOf(canvas.Detail(), u("2班")), nullptr);
    EXPECT_EQ(labelOf(canvas.Detail(), u("35号")), nullptr);
    // A desk wide enough keeps them apart, meeting at its quarter.
    fresh();
    rptKaoShiPaiLie(canvas, s, room(2), {});
    EXPECT_NE(labelOf(canvas.Detail(), u("2班")), nullptr);
    EXPECT_NE(labelOf(canvas.Detail(), u("35号")), nullptr);
}

TEST_F(RoomPrintouts, CardsAndLabelsOfATwoGradeArrangement)
{
    addRow(1, 1, 1, 2, 5, 1, 1, u("01001"));
    addRow(2, 1, 2, 1, 3, 1, 2, u("01002")); // grade 2 in grade 1's room
    addRow(3, {}, {}, 1, 4, 1, 2);          // grade 2, no room
    addRow(4, 1, 3, 1, 1, 1, 1);
    const RptSettings s = settings();

    RoomListSettings labels = room(1);
    rptZhuoMianTieTiao(canvas, s, labels, {});
    EXPECT_EQ(boundColumn(u("KSNum")), list({"1", "2", "3"})); // both grades, by seat
    EXPECT_EQ(canvas.Detail().ColumnCount, 2);
    EXPECT_NE(labelOf(canvas.Detail(), u("座位号:")), nullptr);
    EXPECT_EQ(static_cast<CanvasLabel *>(canvas.control(u("Yema")))->Caption, u("(表十五.样式①)"));

    fresh();
    labels.useZkh = true;
    rptZhuoMianTieTiaoEx(canvas, s, labels, {});
    EXPECT_EQ(canvas.Detail().ColumnCount, 3);
    EXPECT_NE(labelOf(canvas.Detail(), u("准考号:")), nullptr);
    EXPECT_EQ(static_cast<CanvasLabel *>(canvas.control(u("Yema")))->Caption, u("(表十五.样式②)"));

    // The cards of grade 2: its own students, with the rooms they got.
    fresh();
    RptSettings second = s;
    second.gradeName = u("初二年");
    RoomListSettings cards;
    cards.classLabel = u("所有班级");
    rptKaoShiZheng(canvas, second, cards, {});
    EXPECT_EQ(boundColumn(u("num")), list({"3", "4"}));
    EXPECT_EQ(boundColumn(u("KaoShiIndex")), list({"1", "-"})); // an empty "考场:"
    EXPECT_EQ(canvas.Detail().ColumnCount, 1);
    EXPECT_NE(labelOf(canvas.Detail(), u("相\r\n片")), nullptr);
    EXPECT_NE(labelOf(canvas.Detail(), u("考室座位:")), nullptr);
    EXPECT_NE(labelOf(canvas.Detail(), u("实验中学")), nullptr);
    EXPECT_EQ(static_cast<CanvasLabel *>(canvas.control(u("Yema")))->Caption, u("(表十七.样式①)"));
    canvas.run();
    EXPECT_EQ(canvas.pageCount(), 1);

    fresh();
    cards.classLabel = u("1班");
    rptKaoShiZheng(canvas, s, cards, {});
    EXPECT_EQ(boundColumn(u("num")), list({"1"}));
}

TEST_F(RoomPrintouts, DoorSign)
{
    struct Case {
        int room;
        bool chinese;
        const char *text;
    } cases[] = {{3, true, "第三考场"}, {23, true, "第二十三考场"}, {24, true, "第24考场"}, {3, false, "第03考场"}, {123, false, "第123考场"}};
    for (const Case &c : cases)
        EXPECT_EQ(doorSignText(c.room, c.chinese), u(c.text));

    RptSettings s = settings();
    s.printFootnote = true;
    s.headerStyle.font = CanvasFont{u("楷体_GB2312"), 72};
    RoomListSettings r = room(3);
    rptKaoShiMenQian(canvas, s, r, {});
    const CanvasLabel *sign = labelOf(canvas.Detail(), u("第三考场"));
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->Font.Size, 72);
    EXPECT_EQ(sign->Width, s.printWidth);
    for (const char *hidden : {"footernote", "fldDate", "lblAllPages", "txtPageNumer"})
        EXPECT_FALSE(canvas.control(u(hidden))->Visible) << hidden;
    EXPECT_EQ(static_cast<CanvasLabel *>(canvas.control(u("Yema")))->Caption, QString());
    canvas.run();
    EXPECT_EQ(canvas.pageCount(), 1);
}

// The page furniture of the room printouts as a person reads it: the tag
// "(表十六.样式①)" ends before the page count's "共" wherever it is aligned,
// and a title without a subtitle stays clear of the date.
TEST_F(RoomPrintouts, TitleDateTagAndPageCountDoNotOverprint)
{
    addRoom(1, u("6,6,6,6,6,6"));
    for (int align : {0, 1, 2}) {
        SCOPED_TRACE(align);
        RptSettings s = settings();
        s.titleStyle.text = u("二〇二六学年第一学期初一年期末考试考场座位表");
        s.titleStyle.font = {u("黑体"), 18};
        s.footnoteStyle.font.Size = 10.5;
        s.pageNoAlign = align;
        fresh();
        rptKaoShiPaiLie(canvas, s, room(1), {});
        ReportCanvas cards;
        s.subTitleStyle.text = QString();
        rptKaoShiZheng(cards, s, room(1), {});
        for (ReportCanvas *rpt : {&canvas, &cards}) {
            CanvasPages pages = rpt->run();
            ASSERT_GT(pages.count(), 0);
            bool tag = false;
            for (CanvasPage &p : pages.pages) {
                // The furniture only: what the detail bands hold is theirs.
                std::erase_if(p.items, [](const PageItem &i) { return i.band == CanvasBand::Detail; });
                for (const PageItem &i : p.items)
                    tag = tag || i.text.startsWith(u("(表"));
            }
            EXPECT_TRUE(tag);
            EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
        }
    }
}
