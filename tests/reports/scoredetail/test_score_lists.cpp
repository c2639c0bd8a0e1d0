// The four score-list layouts: rows, geometry and the working totals.
#include "ScoreDetailFixture.h"

#include "core/ExamKey.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportTitles.h"

namespace {

// The four layouts of a list: lines or boxes, as a list or as strips.
const std::pair<ScoreListKind, ScoreListStyle> kFourLayouts[] = {
    {ScoreListKind::List, ScoreListStyle::Lines},
    {ScoreListKind::List, ScoreListStyle::Boxes},
    {ScoreListKind::Strips, ScoreListStyle::Lines},
    {ScoreListKind::Strips, ScoreListStyle::Boxes},
};

using Pairs = std::vector<std::pair<int, int>>;

struct ScoreLists : ScoreDetailFixture {
    ScoreListExtras extras(const QStringList &cols) const
    {
        ScoreListExtras x;
        x.selCols = cols;
        x.clsScope = u("全年段");
        return x;
    }
    static Pairs clsAndNum(const ScoreListRows &rows)
    {
        Pairs out;
        for (const QVariantList &r : rows.rows)
            out.emplace_back(r[0].toInt(), r[1].toInt());
        return out;
    }
    static int lineCount(const CanvasSection &s)
    {
        int n = 0;
        for (const auto &c : s.controls())
            n += c->kind() == CanvasControlKind::Line;
        return n;
    }
    static std::vector<const CanvasLine *> lines(const CanvasSection &s)
    {
        std::vector<const CanvasLine *> out;
        for (const auto &c : s.controls())
            if (c->kind() == CanvasControlKind::Line)
                out.push_back(static_cast<const CanvasLine *>(c.get()));
        return out;
    }
    static const CanvasShape *shape(const CanvasSection &s)
    {
        for (const auto &c : s.controls())
            if (c->kind() == CanvasControlKind::Shape)
                return static_cast<const CanvasShape *>(c.get());
        return nullptr;
    }
    // The labels that are column captions (named controls are the titles).
    static std::vector<const CanvasLabel *> captions(const CanvasSection &s)
    {
        std::vector<const CanvasLabel *> out;
        for (const auto &c : s.controls())
            if (c->kind() == CanvasControlKind::Label && c->Name.isEmpty())
                out.push_back(static_cast<const CanvasLabel *>(c.get()));
        return out;
    }
};

TEST_F(ScoreLists, RowsFollowTheSortItemAndClassScope)
{
    RptSettings s = settings();
    s.calcAgain = true;
    storeStaleTotals();
    // The list's own totals and grade ranks order it.
    const WorkingScores working = scoreListWorking(s, extras(list({"总分"})));
    const struct {
        const char *sortItem;
        bool ascending;
        const char *scope;
        QVector<qint16> unselected;
        Pairs expected;
    } cases[] = {
        {"编号", true, "全年段", {0}, {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 3}, {2, 4}}},
        // Classes stay ascending; numbers follow the direction.
        {"编号", false, "全年段", {0}, {{1, 4}, {1, 3}, {1, 2}, {1, 1}, {2, 4}, {2, 3}, {2, 1}}},
        // Any other item orders the whole selection, classes mixed.
        {"年段名次", true, "全年段", {0}, {{2, 1}, {1, 1}, {2, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}}},
        {"总分", false, "文科班", {0}, {{2, 1}, {1, 1}, {2, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}}},
        {"编号", true, "2班", {0}, {{2, 1}, {2, 3}, {2, 4}}},
        // A group item lists the ticked classes only.
        {"编号", true, "选定班级", {1}, {{2, 1}, {2, 3}, {2, 4}}},
    };
    for (const auto &c : cases) {
        s.unselClasses = c.unselected;
        ScoreListExtras x = extras(list({"班级", "编号"}));
        x.sortItem = u(c.sortItem);
        x.sortAscending = c.ascending;
        x.clsScope = u(c.scope);
        EXPECT_EQ(clsAndNum(selectScoreListRows(s, x, u("tHSR"), working)), c.expected)
            << c.sortItem << " " << c.scope;
    }
}

TEST_F(ScoreLists, ListInLinesStyle)
{
    RptSettings s = settings();
    s.outerLineStyle = {1, 2, Qt::blue};
    s.innerLineStyle = {3, 1, Qt::red};
    const QStringList ten = list({"编号", "姓名", "班级", "学籍号", "准考号", "报名号", "语文", "数学", "总分", "段名"});
    ReportCanvas r;
    buildScoreList(r, ScoreListKind::List, ScoreListStyle::Lines, s, extras(ten), {});

    const double header = 1.5 * TwipsPerCm;
    const auto caps = captions(r.PageHeader());
    ASSERT_EQ(caps.size(), 10u);
    EXPECT_NEAR(caps[1]->Width, 1000.47, 0.01); // ten columns on 18 cm
    EXPECT_NEAR(caps[1]->Left, 1000.47 + 50, 0.01);
    EXPECT_NEAR(caps[1]->Top, header, 0.01);
    EXPECT_EQ(caps[9]->Caption, u("段名"));

    const auto headerRules = lines(r.PageHeader());
    ASSERT_EQ(headerRules.size(), 1u);
    EXPECT_NEAR(headerRules[0]->Y1, header + 270, 0.01);
    EXPECT_EQ(headerRules[0]->X1, 20);
    EXPECT_NEAR(headerRules[0]->X2, s.printWidth, 0.01);
    EXPECT_EQ(headerRules[0]->LineWeight, 2);
    EXPECT_EQ(headerRules[0]->LineColor, QColor(Qt::blue));
    ASSERT_EQ(lines(r.PageFooter()).size(), 1u);
    EXPECT_EQ(lines(r.PageFooter())[0]->Y1, 0);

    const auto rowRule = lines(r.Detail());
    ASSERT_EQ(rowRule.size(), 1u);
    EXPECT_EQ(rowRule[0]->X1, 100);
    EXPECT_NEAR(rowRule[0]->X2, s.printWidth - 80, 0.01);
    EXPECT_EQ(rowRule[0]->Y1, 300);
    EXPECT_EQ(rowRule[0]->LineStyle, CanvasLineStyle::Dot);

    int fields = 0;
    for (const auto &c : r.Detail().controls())
        if (c->kind() == CanvasControlKind::Field) {
            const auto *f = static_cast<const CanvasField *>(c.get());
            EXPECT_EQ(f->Top, 10);
            EXPECT_NEAR(f->Left, fields * 1000.472, 0.01);
            ++fields;
        }
    EXPECT_EQ(fields, 10);
    EXPECT_EQ(r.rows()->rows.size(), 7u);

    // The table code in the footer, the title with the school's name, the
    // page count chained from 0.8 of the width.
    const CanvasLabel *yema = r.PageFooter().label(u("Yema"));
    ASSERT_TRUE(yema);
    EXPECT_EQ(yema->Caption, u("(表一.样式①)"));
    EXPECT_EQ(yema->Alignment, CanvasAlign::Right);
    EXPECT_TRUE(r.PageHeader().label(u("mainTitle"))->Caption.endsWith(u("成绩明细表")));
    EXPECT_NEAR(r.PageHeader().label(u("mainTitle"))->Height, 0.6 * header, 0.01)
        << "no subtitle: the title still leaves the date its own line";
    const CanvasLabel *all = r.PageFooter().label(u("lblAllPages"));
    const CanvasLabel *count = r.PageFooter().label(u("txtPageCount"));
    EXPECT_NEAR(all->Left, 0.8 * s.printWidth, 0.01);
    EXPECT_NEAR(count->Left, all->Left + all->Width, 0.01);
    EXPECT_TRUE(count->Visible);
    EXPECT_GE(r.run().count(), 1);
}

TEST_F(ScoreLists, PageColumnsRepeatCaptionsAndNarrowTheBoxes)
{
    RptSettings s = settings();
    s.pageNoPos = 0;
    s.subTitleStyle.text = u("副标题");
    ScoreListExtras x = extras(list({"编号", "姓名"}));

    x.colsPerPage = 2;
    ReportCanvas two;
    buildScoreList(two, ScoreListKind::List, ScoreListStyle::Lines, s, x, {});
    const auto caps = captions(two.PageHeader());
    ASSERT_EQ(caps.size(), 4u);
    EXPECT_NEAR(caps[2]->Left, s.printWidth / 2 + 50, 0.01);
    EXPECT_EQ(caps[2]->Caption, u("编号"));
    EXPECT_EQ(two.Detail().ColumnCount, 2);
    EXPECT_NEAR(lines(two.Detail())[0]->X2, s.printWidth / 2 - 80, 0.01);
    const CanvasLabel *yema = two.PageHeader().label(u("Yema"));
    ASSERT_TRUE(yema) << "on the subtitle line";
    EXPECT_NEAR(yema->Top, 0.6 * 1.5 * TwipsPerCm, 0.01);

    x.colsPerPage = 3;
    ReportCanvas boxes;
    buildScoreList(boxes, ScoreListKind::List, ScoreListStyle::Boxes, s, x, {});
    EXPECT_EQ(lineCount(boxes.PageHeader()) + lineCount(boxes.PageFooter()) + lineCount(boxes.Detail()), 0);
    const CanvasShape *box = shape(boxes.Detail());
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->Width, s.printWidth / 3 - 20, 0.01);
    EXPECT_EQ(box->Left, 50);
    EXPECT_EQ(box->Top, 20);
    EXPECT_EQ(box->Height, 280);
    EXPECT_EQ(boxes.PageHeader().label(u("Yema"))->Caption, u("(表一.样式②)"));
}

TEST_F(ScoreLists, StripsCarryTheirCaptionsAndRules)
{
    RptSettings s = settings();
    s.outerLineStyle = {1, 2, Qt::black};
    s.innerLineStyle = {1, 1, Qt::black};
    // A subtitle in a header of 1 cm: its commas and brackets reach below
    // their line, to the header's foot.
    s.headerHeight = 1.0f;
    s.subTitleStyle.text = u("（全年级各班，按总分排列）");
    ScoreListExtras x = extras(list({"姓名", "语文", "数学", "总分"}));
    x.rowSpacing = 2;
    const double strip = s.printWidth;

    ReportCanvas r;
    const double designHeight = r.Detail().Height;
    buildScoreList(r, ScoreListKind::Strips, ScoreListStyle::Lines, s, x, {});
    EXPECT_EQ(r.Detail().Height, 2 * designHeight);
    const auto rules = lines(r.Detail());
    ASSERT_EQ(rules.size(), 3u);
    // The top rule a little lower than it was (5): on a page's first strip
    // its stroke keeps off the commas of the subtitle's line above.
    const double top = belowSubtitleLine(r, 3 * TwipsPerLineWeight) - r.PageHeader().Height;
    EXPECT_GT(top, 5);
    EXPECT_LT(top, 40);
    const std::pair<double, double> expected[] = {{top, 3}, {300, 1}, {640, 3}}; // Y, weight
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rules[i]->Y1, expected[i].first);
        EXPECT_EQ(rules[i]->LineWeight, expected[i].second);
        EXPECT_NEAR(rules[i]->X2, strip - 80, 0.01);
    }
    const auto caps = captions(r.Detail());
    ASSERT_EQ(caps.size(), 4u);
    EXPECT_EQ(caps[0]->Top, 10);
    EXPECT_NEAR(caps[1]->Left, strip / 4 + 50, 0.01);
    EXPECT_EQ(r.PageFooter().label(u("Yema"))->Caption, u("(表二.样式①)"));
    EXPECT_EQ(lineCount(r.PageHeader()), 0);

    ReportCanvas boxes;
    buildScoreList(boxes, ScoreListKind::Strips, ScoreListStyle::Boxes, s, x, {});
    const CanvasShape *frame = shape(boxes.Detail());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Left, 100);
    EXPECT_EQ(frame->Top, top);
    EXPECT_EQ(frame->Top + frame->Height, 649);
    EXPECT_NEAR(frame->Width, strip - 80, 0.01);
    EXPECT_EQ(frame->LineWeight, 3);
    const auto divider = lines(boxes.Detail());
    ASSERT_EQ(divider.size(), 1u);
    EXPECT_EQ(divider[0]->X1, 120);
    EXPECT_NEAR(divider[0]->X2, strip - 40, 0.01);
    EXPECT_EQ(divider[0]->Y1, 300);
    EXPECT_EQ(captions(boxes.Detail())[0]->Top, 10); // between the frame and the divider, as in lines
    for (const auto &c : boxes.Detail().controls())
        if (c->kind() == CanvasControlKind::Field) {
            EXPECT_EQ(static_cast<const CanvasField *>(c.get())->Top, 340);
        }
    EXPECT_EQ(boxes.PageFooter().label(u("Yema"))->Caption, u("(表二.样式②)"));
}

// The rows a canvas binds, as texts: the class, the number and the
// values of the fields asked for.
QStringList shownRows(const ReportCanvas &r, const QStringList &fields)
{
    QStringList out;
    const CanvasRows *rows = r.rows();
    if (!rows)
        return out;
    for (const QVariantList &row : rows->rows) {
        QStringList cells;
        for (const QString &f : QStringList{u("cls"), u("num")} + fields) {
            const int c = rows->columnIndex(f);
            cells << (c < 0 ? u("?") : row[c].toString());
        }
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

// With 重新计算 and only 语文 and 数学 ticked, every layout shows the
// two-subject totals and their ranks, ordered by them, and no stored row
// of any exam changes.
TEST_F(ScoreLists, RecomputeShowsWorkingTotalsAndStoresNothing)
{
    storeStaleTotals();
    const auto before = storedScoreTables();
    RptSettings s = settings();
    s.calcAgain = true;
    ScoreListExtras x = extras(list({"班级", "编号", "总分", "班名", "段名"}));
    x.sortItem = u("总分");
    x.sortAscending = false;
    // Competition ranks; class 2 number 2 (60, not counted) still ranks.
    const QStringList expected = {u("2 1 120 1 1"), u("1 1 100 1 2"), u("2 4 95 2 3"), u("1 2 90 2 4"),
                                  u("1 3 90 2 4"),  u("1 4 80 4 6"),  u("2 3 70 3 7")};
    const QStringList fields = list({"总分", "班级名次", "年段名次"});
    for (auto [kind, style] : kFourLayouts) {
        ReportCanvas r;
        buildScoreList(r, kind, style, s, x, {});
        EXPECT_EQ(shownRows(r, fields), expected);
        EXPECT_EQ(storedScoreTables(), before);
    }

    // Dense ranks over the totals with coefficients (数学 at 0.5): class 1
    // 75, 65, 65, 60 (number 2's 数学 now 40); the grade rank still takes
    // class 2 (90, 72.5, 45, 35), only class 1 is ticked and listed.
    gDB.exec(QStringLiteral("UPDATE tsubdim SET discount=0.5 WHERE Subject=?"), {u("数学")});
    gDB.exec(QStringLiteral("UPDATE tHSR SET [数学]='40' WHERE cls=1 AND num=2")); // 65, tied with number 3
    const auto changed = storedScoreTables();
    x.rankStyle = RankStyle::Dense;
    s.useDiscount = true;
    s.classes = {1};
    x.clsScope = u("1班");
    ReportCanvas dense;
    buildScoreList(dense, ScoreListKind::List, ScoreListStyle::Lines, s, x, {});
    EXPECT_EQ(shownRows(dense, fields),
              QStringList({u("1 1 75 1 2"), u("1 2 65 2 4"), u("1 3 65 2 4"), u("1 4 60 3 5")}));
    EXPECT_EQ(storedScoreTables(), changed);

    // Without 重新计算 the stored values show, however stale.
    s.calcAgain = false;
    ReportCanvas plain;
    buildScoreList(plain, ScoreListKind::List, ScoreListStyle::Lines, s, x, {});
    EXPECT_EQ(shownRows(plain, fields).value(0), u("1 1 7 3 5"));
}

TEST_F(ScoreLists, RecomputeOfTheExtraTotals)
{
    RptSettings s = settings();
    s.calcAgain = true;
    ScoreListExtras x = extras(list({"班级", "编号", "总分", "班名", "段名", "总分一", "班名一", "段名一", "总分二",
                                     "班名二", "段名二"}));
    x.showZFOneTwo = true;
    storeStaleTotals();
    const auto before = storedScoreTables();
    const QStringList fields =
        list({"总分", "班级名次", "年段名次", "总分一", "班名一", "段名一", "总分二", "班名二", "段名二"});

    // No composition: both are the sum of the ticked subjects; 总分 and its
    // ranks show as stored.
    ReportCanvas a;
    buildScoreList(a, ScoreListKind::List, ScoreListStyle::Lines, s, x, {});
    const QStringList shown = shownRows(a, fields);
    EXPECT_EQ(shown.value(0), u("1 1 7 3 5 100 1 2 100 1 2"));
    EXPECT_EQ(shown.value(4), u("2 1 7 3 5 120 1 1 120 1 1"));
    EXPECT_EQ(storedScoreTables(), before);

    // 总分一 of 语文 alone; 总分二 names no ticked subject: all of them.
    gDB.exec(QStringLiteral("INSERT INTO ZFOT(Grade,[总分一],[总分二]) VALUES (?,?,?)"),
             {int(getGcode(u("初一年"))), u("语文+英语"), u("物理")});
    const auto composed = storedScoreTables();
    ReportCanvas b;
    buildScoreList(b, ScoreListKind::List, ScoreListStyle::Lines, s, x, {});
    const QStringList parts = shownRows(b, fields);
    // Class 1 语文: 50, 45, 40, 40.
    EXPECT_EQ(parts.value(0), u("1 1 7 3 5 50 1 2 100 1 2"));
    EXPECT_EQ(parts.value(2), u("1 3 7 3 5 40 3 5 90 2 4"));
    EXPECT_EQ(storedScoreTables(), composed);
}

// With 本校学籍 a student of another school is outside the working
// ranking: the list shows the new total and no rank, never the stored rank
// of another total beside it.
TEST_F(ScoreLists, RowsOutsideTheWorkingRankingShowNoRank)
{
    storeStaleTotals();
    gDB.exec(QStringLiteral("UPDATE tHSR SET [benXiao]=1"));
    gDB.exec(QStringLiteral("UPDATE tHSR SET [benXiao]=0 WHERE cls=1 AND num=2"));
    RptSettings s = settings();
    s.calcAgain = true;
    s.stsFanWei = 1;
    s.classes = {1};
    ScoreListExtras x = extras(list({"班级", "编号", "总分", "班名", "段名"}));
    x.clsScope = u("1班");
    const QStringList fields = list({"总分", "班级名次", "年段名次"});
    for (ScoreListKind kind : {ScoreListKind::List, ScoreListKind::Strips}) {
        ReportCanvas r;
        buildScoreList(r, kind, ScoreListStyle::Lines, s, x, {});
        EXPECT_EQ(shownRows(r, fields),
                  QStringList({u("1 1 100 1 2"), u("1 2 90  "), u("1 3 90 2 4"), u("1 4 80 3 5")}));
    }
}

TEST_F(ScoreLists, AFailedBuildLeavesTheStoredTotalsAsTheyWere)
{
    gDB.exec(QStringLiteral("UPDATE tHSR SET [总分]=1, [班级名次]=9"));
    RptSettings s = settings();
    s.calcAgain = true;
    ReportCanvas r;
    // A caption that is no field of the rows fails after the recompute.
    EXPECT_THROW(buildScoreList(r, ScoreListKind::List, ScoreListStyle::Lines, s, extras(list({"总分", "不存在"})), {}), AppError);
    EXPECT_EQ(stored(1, 1, "总分").toDouble(), 1);
    EXPECT_EQ(stored(1, 1, "班级名次").toInt(), 9);

    // Without the recompute the stored values stay, however stale.
    s.calcAgain = false;
    ReportCanvas ok;
    buildScoreList(ok, ScoreListKind::List, ScoreListStyle::Lines, s, extras(list({"总分"})), {});
    EXPECT_EQ(stored(1, 1, "总分").toDouble(), 1);
}

} // namespace
