// The card table MoreSR and the multi-exam card: the rebuild from the score
// rows of four exams, its working totals and ranks, its one transaction,
// and the card's lines bound to each exam's own columns.
#include "CardsFixture.h"
#include "platform/canvas/PageCheck.h"

#include "core/ExamKey.h"
#include "platform/base/AppError.h"
#include "reports/framework/TableColumns.h"

#include <gtest/gtest.h>

struct MoreSr : CardsFixture {
    // ① is 上学期 期中考 without row 5, with 语文 10 lower; it also holds a
    // student of its own, who is in no other exam.
    QVector<qint64> first;
    QString strangerId = u("990001");

    void SetUp() override
    {
        CardsFixture::SetUp();
        first = copyExam(u("上学期"), u("期中考"), {5});
        for (int i = 0; i < 8; ++i)
            if (first[i] > 0)
                gDB.exec(u("UPDATE tHSR SET [语文]=CAST([语文]-10 AS TEXT), [总分]=?, [年段名次]=?, [班级名次]=? "
                           "WHERE rowid=? AND [语文]<>''"),
                         {500 - i, 20 + i, 40 + i, first[i]});
        copyRowAsStranger();
    }

    void copyRowAsStranger()
    {
        QStringList cols;
        for (const FieldDef &f : gDB.columns(u("tHSR")))
            if (f.type != FieldType::Counter && f.name.compare(u("ID"), Qt::CaseInsensitive) != 0)
                cols << f.name;
        gDB.exec(u("INSERT INTO tHSR(") + quoteNames(cols) + u(",[ID]) SELECT ") + quoteNames(cols)
                     + u(",? FROM tHSR WHERE rowid=?"),
                 {strangerId.toInt(), first[0]});
    }

    MoreSrRequest request(bool calcAgain = false) const
    {
        MoreSrRequest r;
        r.year = year;
        r.grade = u("初一年");
        r.exams = {CardExam{u("上学期"), u("期中考")}, CardExam{}, CardExam{}, CardExam{u("上学期"), u("期末考")}};
        r.calcAgain = calcAgain;
        r.ticked = {1, 2};
        r.unticked = {0};
        r.subjects = list({"语文", "数学"});
        return r;
    }

    qint16 gcode() const { return getGcode(u("初一年")); }

    // The set's rows by ID: the columns asked.
    QMap<QString, QVariantList> set(const QStringList &columns) const
    {
        QMap<QString, QVariantList> out;
        Statement s(gDB, u("SELECT [ID],") + quoteNames(columns) + u(" FROM MoreSR WHERE [Year]=? AND [Grade]=?"));
        s.bindAll({year, int(gcode())});
        while (s.step()) {
            QVariantList row;
            for (int i = 1; i <= columns.size(); ++i)
                row << s.value(i);
            out.insert(s.text(0), row);
        }
        return out;
    }
    QString idOf(int row) const
    {
        return gDB.scalar(u("SELECT [ID] FROM tHSR WHERE rowid=?"), {rowids[row]}).toString();
    }
    QList<QVariantList> wholeTable() const
    {
        return snapshot(u("SELECT * FROM MoreSR ORDER BY [Year],[Grade],[ID],rowid"));
    }
};

TEST_F(MoreSr, SeedsFromTheOwnExamAndMergesByIdWithTheStoredValues)
{
    std::vector<double> steps;
    Progress p;
    p.value = [&](double v) { steps.push_back(v); };
    fillMoreSr(request(), p);
    EXPECT_EQ(steps, (std::vector<double>{10, 20, 40, 50, 60, 80}));

    const QStringList cols = list({"cls", "stname", "语文4", "总分四", "段名四", "班名四", "语文1", "总分一", "段名一",
                                   "班名一", "语文2", "总分二", "段名二"});
    const auto rows = set(cols);
    EXPECT_EQ(rows.size(), 8) << "one row per row of the own exam; the stranger of ① gets none";
    EXPECT_FALSE(rows.contains(strangerId));
    // Row 0: 语文 90 in the own exam, 80 in ①; stored totals and ranks.
    const QVariantList r0 = rows.value(idOf(0));
    EXPECT_EQ(r0[2].toString(), u("90"));
    EXPECT_EQ(r0[3].toFloat(), 1000.0f);
    EXPECT_EQ(r0[4].toInt(), 1);
    EXPECT_EQ(r0[5].toInt(), 100);
    EXPECT_EQ(r0[6].toString(), u("80"));
    EXPECT_EQ(r0[7].toFloat(), 500.0f);
    EXPECT_EQ(r0[8].toInt(), 20);
    EXPECT_EQ(r0[9].toInt(), 40);
    // ② was not chosen: its total 0 by default, the rest empty.
    EXPECT_EQ(r0[11].toFloat(), 0.0f);
    EXPECT_TRUE(r0[10].isNull());
    EXPECT_TRUE(r0[12].isNull());
    // Row 5 is missing from ①: total 0, empty scores and ranks.
    const QVariantList r5 = rows.value(idOf(5));
    EXPECT_EQ(r5[7].toFloat(), 0.0f);
    EXPECT_TRUE(r5[6].isNull());
    EXPECT_TRUE(r5[8].isNull());
    EXPECT_TRUE(r5[9].isNull());
    // Row 6's blank 语文 stays empty.
    EXPECT_TRUE(rows.value(idOf(6))[2].isNull());
}

TEST_F(MoreSr, WorkingTotalsAndRanksGoOnlyIntoTheSet)
{
    const auto before = snapshot();
    fillMoreSr(request(true), {});
    EXPECT_EQ(snapshot(), before);
    const auto rows = set(list({"总分四", "段名四", "班名四", "总分一", "段名一"}));
    // Own exam: the sums 140 140 150 150 | 150 145 40 115 and their ranks.
    const float sums[] = {140, 140, 150, 150, 150, 145, 40, 115};
    const int grade[] = {5, 5, 1, 1, 1, 4, 8, 7};
    const int cls[] = {3, 3, 1, 1, 1, 2, 4, 3};
    for (int i = 0; i < 8; ++i) {
        const QVariantList r = rows.value(idOf(i));
        EXPECT_EQ(r[0].toFloat(), sums[i]) << i;
        EXPECT_EQ(r[1].toInt(), grade[i]) << i;
        EXPECT_EQ(r[2].toInt(), cls[i]) << i;
    }
    // ①: 语文 10 lower, row 5 absent, the stranger (a copy of row 0) ranked too.
    EXPECT_EQ(rows.value(idOf(0))[3].toFloat(), 130.0f);
    EXPECT_EQ(rows.value(idOf(6))[3].toFloat(), 40.0f);
    EXPECT_EQ(rows.value(idOf(2))[4].toInt(), 1);  // 140: rows 2, 3, 4
    EXPECT_EQ(rows.value(idOf(0))[4].toInt(), 4);  // 130: rows 0, 1 and the stranger
    EXPECT_EQ(rows.value(idOf(7))[4].toInt(), 7);  // 105
}

TEST_F(MoreSr, RebuildsAreRepeatableAndKeepOtherSets)
{
    gDB.exec(u("INSERT INTO MoreSR([ID],[Year],[Grade],[stname]) VALUES(1,'2001~2002学年',?,'旧')"), {int(gcode())});
    gDB.exec(u("INSERT INTO MoreSR([ID],[Year],[Grade],[stname]) VALUES(2,?,?,'旧')"), {year, int(gcode()) + 1});
    gDB.exec(u("INSERT INTO MoreSR([ID],[Year],[Grade],[stname]) VALUES(3,?,?,'本组旧行')"), {year, int(gcode())});
    fillMoreSr(request(true), {});
    const auto once = wholeTable();
    fillMoreSr(request(true), {});
    EXPECT_EQ(wholeTable(), once);
    EXPECT_EQ(gDB.scalar(u("SELECT COUNT(*) FROM MoreSR WHERE stname='旧'")).toInt(), 2);
    EXPECT_EQ(gDB.scalar(u("SELECT COUNT(*) FROM MoreSR WHERE stname='本组旧行'")).toInt(), 0);
}

TEST_F(MoreSr, WithoutOwnExamRowsTheFirstFurtherExamSeeds)
{
    MoreSrRequest r = request();
    r.exams[3] = {u("下学期"), u("期末考")}; // no rows
    fillMoreSr(r, {});
    const auto rows = set(list({"总分一", "总分四", "语文4"}));
    EXPECT_EQ(rows.size(), 8) << "seven of ① and its stranger";
    EXPECT_TRUE(rows.contains(strangerId));
    EXPECT_FALSE(rows.contains(idOf(5)));
    EXPECT_EQ(rows.value(idOf(1))[0].toFloat(), 499.0f);
    EXPECT_EQ(rows.value(idOf(1))[1].toFloat(), 0.0f);
    EXPECT_TRUE(rows.value(idOf(1))[2].isNull());
}

TEST_F(MoreSr, SubjectColumnsAreAddedAndFailuresLeaveTheSet)
{
    fillMoreSr(request(), {});
    const auto earlier = wholeTable();

    // A subject tHSR has no column for is named; nothing changes.
    MoreSrRequest r = request();
    r.subjects << u("天文");
    try {
        fillMoreSr(r, {});
        FAIL() << "no failure";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(u("天文"))) << e.message().toStdString();
    }
    EXPECT_EQ(wholeTable(), earlier);

    // 综合 has score columns but none in MoreSR: the four are made and filled.
    ASSERT_FALSE(gDB.hasColumn(u("MoreSR"), u("综合4")));
    gDB.exec(u("UPDATE tHSR SET [综合]='88'"));
    r = request();
    r.subjects << u("综合");
    fillMoreSr(r, {});
    for (const char *c : {"综合1", "综合2", "综合3", "综合4"})
        EXPECT_TRUE(gDB.hasColumn(u("MoreSR"), QString::fromUtf8(c))) << c;
    EXPECT_EQ(set(list({"综合4", "综合1"})).value(idOf(0)), (QVariantList{u("88"), u("88")}));

    // A value that does not fit half-way (a 综合1 column of two characters,
    // made by hand, and a score of three in ①): everything rolls back.
    gDB.exec(u("UPDATE tHSR SET [综合]='100' WHERE rowid=?"), {first[7]});
    gDB.rebuildTable(u("MoreSR"), [] {
        std::vector<FieldDef> fields = gDB.columns(u("MoreSR"));
        for (FieldDef &f : fields)
            if (f.name == u("综合1"))
                f.size = 2;
        return fields;
    }());
    const auto beforeFailure = wholeTable();
    EXPECT_ANY_THROW(fillMoreSr(r, {}));
    EXPECT_EQ(wholeTable(), beforeFailure);
}

TEST_F(MoreSr, MultiCardLinesFollowTheirExamsOwnColumns)
{
    // ② chosen but with an empty exam type: no line; ③ keeps suffix 3.
    fillMoreSr(request(), {});
    struct Case {
        const char *what;
        CardExams exams;
        std::vector<QString> captions;
        std::vector<int> suffixes;
    } const cases[] = {
        {"own exam only", {CardExam{}, CardExam{}, CardExam{}, CardExam{u("上学期"), u("期末考")}},
         {u("上学期期末考")}, {4}},
        {"② without an exam type",
         {CardExam{u("上学期"), u("期中考")}, CardExam{u("下学期"), QString()}, CardExam{u("下学期"), u("期中考")},
          CardExam{u("上学期"), u("期末考")}},
         {u("上学期期中考"), u("下学期期中考"), u("上学期期末考")}, {1, 3, 4}},
        {"all four",
         {CardExam{u("上学期"), u("期中考")}, CardExam{u("上学期"), u("月考")}, CardExam{u("下学期"), u("期中考")},
          CardExam{u("上学期"), u("期末考")}},
         {u("上学期期中考"), u("上学期月考"), u("下学期期中考"), u("上学期期末考")}, {1, 2, 3, 4}},
    };
    const RptSettings s = settings();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MoreScoreExtras x;
        x.subjects = list({"语文", "数学"});
        x.unticked = {0};
        x.exams = c.exams;
        ReportCanvas rpt;
        buildMoreScoreRpt(rpt, s, x, {});
        const int R = int(c.captions.size());
        const double FH = 280.0 * (R + 1) + 50;
        const CanvasSection &d = rpt.Detail();
        const CanvasShape *frame = at<CanvasShape>(d, 100, 520);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->Height, FH);
        const CanvasField *name = nullptr;
        for (const auto &control : d.controls())
            if (auto *f = dynamic_cast<const CanvasField *>(control.get()); f && f->DataField == u("stname"))
                name = f;
        ASSERT_TRUE(name);
        EXPECT_EQ(name->Top, 780);
        EXPECT_EQ(name->Height, FH - 280);
        // A name fitted to its box keeps clear of the frame's stroke and of
        // the rule at 1240.
        EXPECT_GE(name->Left, 100 + frame->LineWeight * TwipsPerLineWeight / 2 + 10);
        EXPECT_LE(name->Left + name->Width, 1240 - 10);
        const double CW = (s.printWidth - 2800) / 5.0;
        for (int r = 0; r < R; ++r) {
            EXPECT_EQ(at<CanvasLabel>(d, 1240, 820 + 280.0 * r)->Caption, c.captions[size_t(r)]);
            const QString k = QString::number(c.suffixes[size_t(r)]);
            EXPECT_EQ(at<CanvasField>(d, 2920 + kCellAir / 2, 820 + 280.0 * r)->DataField, u("语文") + k);
            EXPECT_EQ(at<CanvasField>(d, 2920 + 2 * CW + kCellAir / 2, 820 + 280.0 * r)->DataField,
                      moreSrTotalColumn(c.suffixes[size_t(r)]));
        }
        EXPECT_EQ(at<CanvasLabel>(d, 1240, 820 + 280.0 * R), nullptr);
    }
}

TEST_F(MoreSr, MultiCardHeadingNamesEachCardsClass)
{
    fillMoreSr(request(), {});
    MoreScoreExtras x;
    x.subjects = list({"语文", "数学"});
    x.unticked = {0};
    x.exams = request().exams;
    ReportCanvas rpt;
    buildMoreScoreRpt(rpt, settings(), x, {});
    const QStringList texts = pageTexts(rpt);
    const QString front = year + u("初一年");
    EXPECT_EQ(texts.count(front + u("1班")), 4);
    EXPECT_EQ(texts.count(front + u("2班")), 4);
    EXPECT_TRUE(texts.contains(name(5)));
    EXPECT_TRUE(texts.contains(u("上学期期中考")));
    EXPECT_TRUE(texts.contains(u("(表二十六.样式①)")));

    // One class by number, in number order.
    ReportCanvas one;
    x.cls = 2;
    buildMoreScoreRpt(one, settings(), x, {});
    EXPECT_EQ(column(one, u("stname")), (QVariantList{name(4), name(5), name(6), name(7)}));

    // A student without a class, stored with none or with 0, is of the
    // grade alone: no "初一年班", no "初一年0班".
    gDB.exec(u("UPDATE MoreSR SET cls=NULL WHERE stname=?"), {name(3)});
    gDB.exec(u("UPDATE MoreSR SET cls=0 WHERE stname=?"), {name(7)});
    x.cls = -1;
    ReportCanvas classless;
    buildMoreScoreRpt(classless, settings(), x, {});
    const QStringList headings = pageTexts(classless);
    EXPECT_EQ(headings.count(front), 2);
    EXPECT_EQ(headings.count(front + u("1班")), 3);
    EXPECT_EQ(headings.count(front + u("2班")), 3);
    EXPECT_FALSE(headings.contains(front + u("班")) || headings.contains(front + u("0班")));
}

// A ten-character name in the narrow name column and the heading: shrunk to
// fit, never cut; the title without a subtitle clear of the date.
TEST_F(MoreSr, MultiCardPrintsALongNameWhole)
{
    const QString ten = u("欧阳诸葛长长长长名字");
    gDB.exec(u("UPDATE tHSR SET stname=?"), {ten});
    fillMoreSr(request(), {});
    MoreScoreExtras x;
    x.subjects = list({"语文", "数学"});
    x.unticked = {0};
    x.exams = request().exams;
    RptSettings s = settings();
    s.titleStyle.text = u("二〇二六学年初一年学生历次考试成绩报告单");
    s.titleStyle.font = {u("黑体"), 18};
    s.subTitleStyle.text = QString();
    s.subTitleStyle.font.Size = 12;
    s.dataStyle.font.Size = 12;
    ReportCanvas rpt;
    buildMoreScoreRpt(rpt, s, x, {});
    const CanvasPages &pages = rpt.run();
    EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
    QStringList texts;
    for (const PageItem &item : pages.pages.front().items)
        texts << item.text;
    EXPECT_TRUE(texts.contains(ten));                  // the name column
    EXPECT_TRUE(texts.contains(ten + u("成绩报送单"))); // the heading
}

// The heading's number and its "号" at the dialog's subtitle size: a number
// of two or three figures, plain or bold, runs neither into the word nor
// past its box, and copies back as one text with it.
TEST_F(MoreSr, MultiCardHeadingKeepsTheNumberWithItsWord)
{
    struct Case {
        const char *what;
        int firstNumber;
        bool bold;
    } const cases[] = {
        {"two figures, plain", 10, false},
        {"two figures, bold", 10, true},
        {"three figures, bold", 120, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fillMoreSr(request(), {});
        gDB.exec(u("UPDATE MoreSR SET [Num]=[Num]+?"), {c.firstNumber - 1});
        MoreScoreExtras x;
        x.subjects = list({"语文", "数学"});
        x.unticked = {0};
        x.exams = request().exams;
        RptSettings s = settings();
        s.subTitleStyle.font = {u("宋体"), 12};
        s.subTitleStyle.font.Bold = c.bold;
        ReportCanvas rpt;
        buildMoreScoreRpt(rpt, s, x, {});
        const CanvasPages &pages = rpt.run();
        EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
        QStringList texts;
        for (const CanvasPage &page : pages.pages)
            for (const PageItem &item : page.items)
                texts << item.text;
        EXPECT_TRUE(texts.contains(QString::number(c.firstNumber + 3) + u("号")));
    }
}

// The captions of the subject columns sit between the column rules: on
// pages a little wider or narrower (16开 and Executive across, at 1.5 cm
// margins), with seventeen subjects whose captions are set smaller to fit,
// no rule runs through a caption.
TEST_F(MoreSr, MultiCardCaptionsKeepClearOfTheColumnRules)
{
    fillMoreSr(request(), {});
    MoreScoreExtras x;
    x.subjects = list({"政治", "语文", "英语", "数学", "物理", "化学", "生物", "历史", "地理", "理综", "文综", "综合",
                       "体育", "信息技术", "音乐", "美术", "劳动技术"});
    x.unticked = {0};
    x.exams = request().exams;
    for (const double paperWidth : {26.0, 26.67}) {
        SCOPED_TRACE(paperWidth);
        RptSettings s = settings();
        s.printWidth = float((paperWidth - 3) * TwipsPerCm - 200);
        ReportCanvas rpt;
        buildMoreScoreRpt(rpt, s, x, {});
        const CanvasPages &pages = rpt.run();
        EXPECT_EQ(pagecheck::faultText(pagecheck::rulesThroughTexts(pages)), "");
        EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
    }
}
