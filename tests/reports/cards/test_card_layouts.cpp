// The blank score sheet and the two report cards on the canvas: geometry
// from the formulas, the rows bound, and the working totals and ranks of
// "重新计算" with the score rows left as they were.
#include "CardsFixture.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/PageCheck.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/TableColumns.h"
#include "reports/framework/ReportTitles.h"

#include "core/ExamKey.h"
#include "core/SchoolRecord.h"
#include "db/ScoreSchema.h"
#include "platform/base/AppError.h"

#include <gtest/gtest.h>

namespace {

int countKind(const CanvasSection &s, CanvasControlKind kind)
{
    int n = 0;
    for (const auto &c : s.controls())
        n += c->kind() == kind;
    return n;
}

std::vector<double> verticalRules(const CanvasSection &s)
{
    std::vector<double> xs;
    for (const auto &c : s.controls())
        if (auto *l = dynamic_cast<const CanvasLine *>(c.get()); l && l->X1 == l->X2)
            xs.push_back(l->X1);
    return xs;
}

} // namespace

struct CardLayouts : CardsFixture {
    // Every class ticked, "重新计算" ticked.
    static SinScoreExtras recomputed(const QStringList &subjects)
    {
        SinScoreExtras x;
        x.subjects = subjects;
        x.calcAgain = true;
        x.ticked = {1, 2};
        x.unticked = {0};
        return x;
    }

    RptSettings sheet() const
    {
        RptSettings s = settings();
        s.titleStyle.text = u("成绩表");
        s.subTitleStyle.text = u("副标题");
        s.footnoteStyle.text = QString();
        return s;
    }
};

TEST_F(CardLayouts, BlankSheetInOneAndTwoLists)
{
    const QStringList captions = list({"编号", "姓名", "性别", "语文", "数学", "英语"});
    const int roll = gDB.scalar(u("SELECT COUNT(*) FROM tXNCN WHERE [year]=? AND [grade]=? AND [cls]=1"),
                                {year, int(getGcode(u("初一年")))})
                         .toInt();
    ASSERT_GT(roll, 0);
    const double PW = 10004.72;
    struct Case {
        int lists;
        double W;
        std::vector<double> headerRules; // caption rules, and the separator
        double rowRuleEnd, rightRule;
    } const cases[] = {
        // One list: every rule 10 right of its column's left, the row rule to
        // W, the right rule at W + 10.
        {1, PW, {10, PW / 6 + 10, 2 * PW / 6 + 10, 3 * PW / 6 + 10, 4 * PW / 6 + 10, 5 * PW / 6 + 10}, PW, PW + 10},
        // Two lists: each list's last column and its rows end at W - 90, the
        // row rule to W - 80; the second list's rules as the first's.
        {2, PW / 2, {}, PW / 2 - 80, PW / 2 - 90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lists);
        ReportCanvas rpt;
        buildBlankScoreRpt(rpt, sheet(), {1, c.lists, captions});
        const double w = c.W / 6;
        const CanvasSection &header = rpt.PageHeader();
        // The captions stand just under the subtitle's line, which ends at
        // 1 cm, their frame's top rule off its brackets.
        const double T0 = belowSubtitleLine(rpt);
        EXPECT_GT(T0, 1.0 * TwipsPerCm + 5);
        EXPECT_LT(T0, 1.0 * TwipsPerCm + 30);
        EXPECT_EQ(rpt.Detail().ColumnCount, c.lists);
        for (int k = 1; k <= c.lists; ++k)
            for (int j = 0; j < 6; ++j) {
                const CanvasLabel *l = at<CanvasLabel>(header, (k - 1) * c.W + j * w + 10, T0);
                ASSERT_TRUE(l) << k << " " << j;
                EXPECT_EQ(l->Caption, captions[j]);
                EXPECT_NEAR(l->Width, j < 5 ? w : c.rightRule - (5 * w + 10), 0.01);
            }
        std::vector<double> rules = verticalRules(header);
        if (c.lists == 1) {
            ASSERT_EQ(rules.size(), c.headerRules.size());
            for (size_t i = 0; i < rules.size(); ++i)
                EXPECT_NEAR(rules[i], c.headerRules[i], 0.05);
        } else {
            ASSERT_EQ(rules.size(), 13u);
            EXPECT_NEAR(rules[6], c.W - 90, 0.05); // the separator after list 1
            EXPECT_NEAR(rules[7], c.W + 10, 0.05); // list 2's first rule, over its rows' rule
            EXPECT_NEAR(rules[12], c.W + 5 * w + 10, 0.05);
        }
        const CanvasShape *box = at<CanvasShape>(header, 10, T0);
        ASSERT_TRUE(box);
        // The heading's frame ends where the last list's rows end.
        EXPECT_NEAR(10 + box->Width, c.lists == 1 ? PW + 20 : 2 * c.W - 90, 0.05);

        // The detail: the roll's columns bound, the subject columns blank.
        const CanvasSection &d = rpt.Detail();
        const std::vector<double> detailRules = verticalRules(d);
        EXPECT_NEAR(detailRules.back(), c.rightRule, 0.05);
        const CanvasLine *row = nullptr;
        for (const auto &ctl : d.controls())
            if (auto *l = dynamic_cast<const CanvasLine *>(ctl.get()); l && l->Y1 == 300)
                row = l;
        ASSERT_TRUE(row);
        EXPECT_NEAR(row->X2, c.rowRuleEnd, 0.05);
        QStringList bound;
        for (int j = 0; j < 6; ++j)
        {
            // A bound value's box keeps the air to its column's rules.
            const CanvasField *f = at<CanvasField>(d, j * w + 10 + kCellAir / 2, 10);
            ASSERT_TRUE(f) << j;
            bound << f->DataField;
        }
        EXPECT_EQ(bound, (QStringList{getFieldOfCaption(u("编号")), getFieldOfCaption(u("姓名")),
                                      getFieldOfCaption(u("性别")), QString(), QString(), QString()}));
        EXPECT_EQ(int(rpt.rows()->rows.size()), roll);
        EXPECT_EQ(rpt.PageFooter().label(u("Yema"))->Caption, u("(表八.样式①)"));
    }
}

// At the dialog's defaults (two lists a page on A4 portrait) with nine
// subjects, the columns a third as wide as a name: the blank columns give
// the roll's columns room for their longest texts, clear of the rules.
TEST_F(CardLayouts, BlankSheetGivesTheRollColumnsTheirWidth)
{
    const QVariantList key = {year, int(getGcode(u("初一年")))};
    gDB.exec(u("UPDATE tXNCN SET stname=? WHERE [year]=? AND [grade]=? AND [cls]=1 AND [num]=(SELECT MIN([num]) FROM "
               "tXNCN WHERE [year]=? AND [grade]=? AND [cls]=1)"),
             {u("李曦杰"), year, key[1], year, key[1]});
    gDB.exec(u("UPDATE tXNCN SET stname=? WHERE [year]=? AND [grade]=? AND [cls]=1 AND [num]=(SELECT MAX([num]) FROM "
               "tXNCN WHERE [year]=? AND [grade]=? AND [cls]=1)"),
             {u("欧阳明月"), year, key[1], year, key[1]});
    const QStringList captions =
        list({"编号", "姓名", "性别", "语文", "数学", "英语", "物理", "化学", "生物", "政治", "历史", "地理"});
    for (int lists : {1, 2}) {
        SCOPED_TRACE(lists);
        ReportCanvas rpt;
        const RptSettings s = sheet();
        // The canvas on the settings' own page, as every output sets it.
        iniRptViewer(rpt, s.page);
        buildBlankScoreRpt(rpt, s, {1, lists, captions});
        EXPECT_NO_THROW(checkPageHolds(rpt, s));
        const CanvasPages &pages = rpt.run();
        EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
        EXPECT_EQ(pagecheck::faultText(pagecheck::rulesThroughTexts(pages)), "");
        // The subject columns stay as wide as one another, the last to the
        // list's right rule.
        const CanvasSection &header = rpt.PageHeader();
        std::vector<double> subjectWidths;
        for (const auto &c : header.controls())
            if (auto *l = dynamic_cast<const CanvasLabel *>(c.get()); l && captions.indexOf(l->Caption) >= 3
                                                                       && l->Caption != captions.back())
                subjectWidths.push_back(l->Width);
        ASSERT_EQ(subjectWidths.size(), size_t(8 * lists));
        for (double w : subjectWidths)
            EXPECT_NEAR(w, subjectWidths.front(), 0.01);
    }
}

// Nine subjects in two lists: the blank columns, which hold only their
// captions, give their width to the roll's, so that a name prints at the
// data's size between its rules.
TEST_F(CardLayouts, BlankColumnsGiveTheirWidthToTheRoll)
{
    const QStringList captions =
        list({"编号", "姓名", "性别", "政治", "语文", "数学", "英语", "物理", "化学", "历史", "地理", "生物"});
    gDB.exec(u("UPDATE tXNCN SET [StName]='欧阳明月' WHERE [cls]=1"));
    ReportCanvas rpt;
    RptSettings s = sheet();
    s.dataStyle.font = {u("宋体"), 9};
    iniRptViewer(rpt, s.page);
    buildBlankScoreRpt(rpt, s, {1, 2, captions});
    std::vector<double> lefts;
    for (const auto &ctl : rpt.Detail().controls())
        if (auto *f = dynamic_cast<const CanvasField *>(ctl.get()))
            lefts.push_back(f->Width);
    ASSERT_EQ(lefts.size(), 12u);
    const double name = lefts[1], subject = lefts[5];
    EXPECT_GE(name, paintedTextWidth(s.dataStyle.font, u("欧阳明月")));
    EXPECT_LT(subject, name);
    const CanvasPages &pages = rpt.run();
    EXPECT_TRUE(pagecheck::checkPages(pages).whole) << pagecheck::checkPages(pages).fault;
}

TEST_F(CardLayouts, BlankSheetOfAClassWithoutRollHasHeaderOnly)
{
    ReportCanvas rpt;
    buildBlankScoreRpt(rpt, sheet(), {9, 1, list({"编号", "姓名", "性别", "语文"})});
    EXPECT_TRUE(rpt.rows()->rows.empty());
    const QStringList texts = pageTexts(rpt);
    EXPECT_EQ(rpt.pageCount(), 1);
    EXPECT_TRUE(texts.contains(loadSchool().name + u("成绩表")));
    EXPECT_TRUE(texts.contains(u("语文")));
}

TEST(CardSizes, RowsAndColumnsOfTheSingleCard)
{
    struct Case {
        int subjects;
        double printWidth;
        int rows;
        float rowHeight;
        int columns;
    } const cases[] = {
        {1, 10004.72, 1, 2240, 1},          // one subject: one row of the whole height
        {5, 10004.72, 3, 2240.0f / 3, 1},   // odd: the right half of the last row stays empty
        {9, 10004.72, 5, 448, 1},
        {4, 14937.0, 2, 1120, 2},           // A4 landscape holds two cards
        {2, 5000, 1, 2240, 1},              // narrower than a card: still one column
    };
    for (const Case &c : cases) {
        const SinCardSizes z = sinCardSizes(c.subjects, c.printWidth);
        EXPECT_EQ(z.rows, c.rows) << c.subjects;
        EXPECT_FLOAT_EQ(z.rowHeight, c.rowHeight) << c.subjects;
        EXPECT_EQ(z.columns, c.columns) << c.subjects;
    }
}

TEST_F(CardLayouts, SingleCardTemplateAndRows)
{
    RptSettings s = settings();
    ReportCanvas rpt;
    SinScoreExtras x;
    x.subjects = list({"语文", "数学", "英语"}); // odd: 英语 alone on the second row
    x.ticked = {1, 2};
    x.unticked = {0};
    x.cls = 2;
    std::vector<double> steps;
    Progress p;
    p.value = [&](double v) { steps.push_back(v); };
    buildSinScoreRpt(rpt, s, x, p);
    EXPECT_EQ(steps, (std::vector<double>{30, 50, 100, 100, 0}));

    const CanvasSection &d = rpt.Detail();
    const double h = 1120;
    EXPECT_EQ(at<CanvasLabel>(d, 300, 960)->Caption, u("语文"));
    EXPECT_EQ(at<CanvasField>(d, 4500 + kCellAir / 2, 960)->DataField, u("数学"));
    EXPECT_EQ(at<CanvasLabel>(d, 300, 960 + h)->Caption, u("英语"));
    EXPECT_EQ(at<CanvasLabel>(d, 3100, 960 + h), nullptr);
    EXPECT_EQ(at<CanvasLabel>(d, 1980, 430)->Caption, u("同学  你") + year + u("上学期"));
    EXPECT_EQ(at<CanvasLabel>(d, 300, 680)->Caption, u("期末考成绩为:"));
    EXPECT_EQ(at<CanvasField>(d, 5110, 3180)->DataField, u("班级名次"));
    const CanvasShape *frame = at<CanvasShape>(d, 280, 380);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Height, 3360);
    EXPECT_EQ(countKind(d, CanvasControlKind::Line), 3 + 2); // two rules, divider, r row lines
    EXPECT_EQ(rpt.Detail().ColumnCount, 1);

    // Class 2 by number, stored values: 总分 1000 - row.
    EXPECT_EQ(column(rpt, u("stname")), (QVariantList{name(4), name(5), name(6), name(7)}));
    EXPECT_EQ(column(rpt, u("总分")), (QVariantList{996.0f, 995.0f, 994.0f, 993.0f}));

    // A group item with class 2 unticked: class 1 only, by class and number.
    ReportCanvas group;
    x.cls = -1;
    x.ticked = {1};
    x.unticked = {2};
    buildSinScoreRpt(group, s, x, {});
    EXPECT_EQ(column(group, u("stname")), (QVariantList{name(0), name(1), name(2), name(3)}));
    const QStringList texts = pageTexts(group);
    EXPECT_TRUE(texts.contains(name(0)));
    EXPECT_TRUE(texts.contains(u("(表二十四.样式①)")));
    EXPECT_TRUE(texts.contains(u("80")));
}

// 0班 in the scope or the class list is the students without a class,
// stored with none or with 0: the scope 0班 prints their cards alone, and
// the grade less the unticked classes holds them while 0班 is ticked, also
// with every class ticked. Worked out again, they have no rank: the ranks
// stored while they were in a class are not printed.
TEST_F(CardLayouts, SingleCardsOfClassZeroAreTheStudentsWithoutAClass)
{
    gDB.exec(u("UPDATE tHSR SET cls=NULL, [年段名次]=5, [班级名次]=2 WHERE rowid=?"), {rowids[3]});
    gDB.exec(u("UPDATE tHSR SET cls=0, [年段名次]=6, [班级名次]=3 WHERE rowid=?"), {rowids[7]});
    struct Case {
        int cls;
        QVector<qint16> ticked, unticked;
        std::vector<int> rows; // in print order: by class, then number
    };
    const Case cases[] = {
        {0, {0, 1, 2}, {0}, {3, 7}},                    // the scope 0班
        {1, {0, 1, 2}, {0}, {0, 1, 2}},                 // a class: its own students
        {-1, {0, 1}, {2}, {3, 7, 0, 1, 2}},             // 全年段 with 2班 unticked
        {-1, {1}, {2, 0}, {0, 1, 2}},                   // 0班 unticked too
        {-1, {0, 1, 2}, {0}, {3, 7, 0, 1, 2, 4, 5, 6}}, // every class ticked
        {-1, {1, 2}, {0, 0}, {0, 1, 2, 4, 5, 6}},       // 0班 alone unticked
    };
    for (const Case &c : cases) {
        SinScoreExtras x;
        x.subjects = list({"语文", "数学"});
        x.cls = c.cls;
        x.ticked = c.ticked;
        x.unticked = c.unticked;
        for (const bool again : {false, true}) {
            x.calcAgain = again;
            ReportCanvas rpt;
            buildSinScoreRpt(rpt, settings(), x, {});
            QVariantList names;
            for (const int row : c.rows)
                names << name(row);
            EXPECT_EQ(column(rpt, u("stname")), names) << c.cls << " " << c.unticked.size() << " " << again;
            const QVariantList gradeRanks = column(rpt, u("年段名次")), classRanks = column(rpt, u("班级名次"));
            for (size_t i = 0; i < c.rows.size() && i < size_t(gradeRanks.size()); ++i)
                if (c.rows[i] == 3 || c.rows[i] == 7) {
                    EXPECT_EQ(gradeRanks[qsizetype(i)].isNull(), again) << c.rows[i];
                    EXPECT_EQ(classRanks[qsizetype(i)].isNull(), again) << c.rows[i];
                }
        }
    }
}

TEST_F(CardLayouts, SingleCardRecomputesInMemoryAndLeavesTheScoreRows)
{
    // row      0   1   2   3 |  4   5   6   7
    // sum     140 140 150 150 |150 145  40 115
    struct Case {
        const char *what;
        int scope;
        QSet<int> otherSchool;
        QVariantList gradeRanks, classRanks;
    } const cases[] = {
        {"all students", 0, {}, ints({5, 5, 1, 1, 1, 4, 8, 7}), ints({3, 3, 1, 1, 1, 2, 4, 3})},
        // Own school only: rows 2 and 4 keep their stored ranks (3, 5; 102, 104).
        {"own school", 1, {2, 4}, ints({3, 3, 3, 1, 5, 2, 6, 5}), ints({2, 2, 102, 1, 104, 1, 3, 2})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gDB.exec(u("UPDATE tHSR SET benxiao=1"));
        for (int r : c.otherSchool)
            gDB.exec(u("UPDATE tHSR SET benxiao=0 WHERE rowid=?"), {rowids[r]});
        const auto before = snapshot();
        RptSettings s = settings();
        s.stsFanWei = c.scope;
        ReportCanvas rpt;
        buildSinScoreRpt(rpt, s, recomputed(list({"语文", "数学"})), {});
        EXPECT_EQ(column(rpt, u("总分")),
                  (QVariantList{140.0f, 140.0f, 150.0f, 150.0f, 150.0f, 145.0f, 40.0f, 115.0f}));
        const auto whole = [&](const QString &name) {
            QVariantList out;
            for (const QVariant &v : column(rpt, name))
                out << v.toInt();
            return out;
        };
        EXPECT_EQ(whole(u("年段名次")), c.gradeRanks);
        EXPECT_EQ(whole(u("班级名次")), c.classRanks);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(CardLayouts, SingleCardNamesAMissingSubject)
{
    ReportCanvas rpt;
    try {
        buildSinScoreRpt(rpt, settings(), recomputed(list({"语文", "天文"})), {});
        FAIL() << "no failure";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(u("天文"))) << e.message().toStdString();
    }
}

// Long names, a long title in a large face and no subtitle, as a school
// prints them: every name whole (shrunk, never cut at either end), the title
// clear of the date, the table tag clear of the page count.
TEST_F(CardLayouts, LongNamesAndTitlesPrintWholeAndApart)
{
    const QString eight = u("欧阳诸葛长长名字");
    const QString ten = u("欧阳诸葛长长长长名字");
    gDB.exec(u("UPDATE tHSR SET stname=? WHERE rowid=?"), {eight, rowids[0]});
    gDB.exec(u("UPDATE tHSR SET stname=? WHERE rowid=?"), {ten, rowids[1]});
    RptSettings s = settings();
    s.titleStyle.text = u("二〇二六学年第一学期初一年期末考试学生成绩报告单");
    s.titleStyle.font = {u("黑体"), 18};
    s.subTitleStyle.text = QString();
    s.dataStyle.font.Size = 12;
    s.footnoteStyle.font.Size = 10.5;

    ReportCanvas single;
    buildSinScoreRpt(single, s, recomputed(list({"语文", "数学"})), {});
    ReportCanvas blank;
    buildBlankScoreRpt(blank, s, {1, 1, list({"编号", "姓名", "性别", "语文"})});
    for (ReportCanvas *rpt : {&single, &blank})
        EXPECT_EQ(pagecheck::faultText(pagecheck::faults(rpt->run())), "");
    QStringList texts;
    for (const PageItem &item : single.run().pages.front().items)
        texts << item.text;
    EXPECT_TRUE(texts.contains(eight));
    EXPECT_TRUE(texts.contains(ten));
}

// The card's subject rows are shared out over its height: with every
// subject of the schema ticked they are lower than a line of the dialog's
// data face (10.5 pt), and each caption keeps clear of the rule under its
// row.
TEST_F(CardLayouts, SingleCardOfManySubjectsKeepsItsCaptionsOffTheRules)
{
    RptSettings s = settings();
    s.dataStyle.font.Size = 10.5;
    for (const int count : {2, 9, 14, 18}) {
        ReportCanvas rpt;
        buildSinScoreRpt(rpt, s, recomputed(ScoreSchema::subjectsS().mid(0, count)), {});
        EXPECT_EQ(pagecheck::faultText(pagecheck::rulesThroughTexts(rpt.run())), "") << count << " subjects";
    }
}
