// The two tracking sheets on the canvas, the working totals of every exam
// they show, and the two-exam document.
#include "DocumentXml.h"
#include "OfficeConversion.h"
#include "TrackingFixture.h"

#include "core/SchoolRecord.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/document/DocumentError.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportRun.h"
#include "platform/package/PackageReader.h"
#include "reports/scoredetail/StandardScores.h"
#include "reports/scoredetail/ZongFenOneTwo.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

struct TrackingSheets : TrackingFixture {
    void TearDown() override
    {
        releaseRpt();
        TrackingFixture::TearDown();
    }
    static std::vector<const CanvasLabel *> labels(const CanvasSection &s)
    {
        std::vector<const CanvasLabel *> out;
        for (const auto &c : s.controls())
            if (c->kind() == CanvasControlKind::Label)
                out.push_back(static_cast<const CanvasLabel *>(c.get()));
        return out;
    }
    // The captions of the detail's labels whose top is at top, left to right
    // from left on (a set's row).
    static QStringList rowAt(const CanvasSection &s, double top, double left = 0, double right = 1e9)
    {
        std::vector<const CanvasLabel *> row;
        for (const CanvasLabel *l : labels(s))
            if (std::abs(l->Top - top) < 0.5 && l->Left >= left - 0.5 && l->Left < right)
                row.push_back(l);
        std::sort(row.begin(), row.end(), [](auto *a, auto *b) { return a->Left < b->Left; });
        QStringList out;
        for (const CanvasLabel *l : row)
            out << l->Caption;
        return out;
    }
    static const CanvasLabel *labelOf(const CanvasSection &s, const QString &caption)
    {
        for (const CanvasLabel *l : labels(s))
            if (l->Caption == caption)
                return l;
        return nullptr;
    }
};

// One set: every counted row of this exam with the other exam's value, this
// exam's and the change; student columns one cell of this exam's value.
TEST_F(TrackingSheets, TwoExamRowsShowBeforeNowAndChange)
{
    gDB.exec(QStringLiteral("UPDATE tHSR SET [班级名次]=3 WHERE testt='期中考' AND cls=1 AND num=2"));
    gDB.exec(QStringLiteral("UPDATE tHSR SET [班级名次]=3 WHERE testt='期末考' AND xueqi='上学期' AND cls=1 AND num=2"));
    ReportCanvas &r = rpt();
    buildTwoTestGenZongRpt(r, settings(), extras(list({"编号", "语文", "数学", "班名"})), {});
    const CanvasSection &d = r.Detail();
    EXPECT_EQ(rowAt(d, 100), list({"编号", "语文", "数学", "班名"}));
    EXPECT_EQ(rowAt(d, 380), list({"上次", "本次", "升降", "上次", "本次", "升降", "上次", "本次", "升降"}));
    const struct {
        double top;
        QStringList cells;
    } rows[] = {
        {660, list({"1", "45.5", "50", "↑4.5", "49.9", "50", "↑0.1", "10", "5", "↓5"})},
        {940, list({"2", "50", "45", "↓5", "45", "45", "0", "3", "3", "0"})},
        {1220, list({"3", "", "40", "", "", "50", "", "", "", ""})}, // not counted before
        {1500, list({"4", "", "40", "", "", "40", "", "", "", ""})}, // no row before
        {2340, list({"4", "", "50", "", "45", "45", "0", "", "", ""})}, // a blank before
    };
    for (const auto &row : rows)
        EXPECT_EQ(rowAt(d, row.top), row.cells) << row.top;
    EXPECT_EQ(r.PageFooter().label(u("Yema"))->Caption, u("(表十九.样式①)"));
}

// A change counts the decimals of each stored form as every reader reads
// it: a full-width "８５．５" against 116 is ↓30.5 in the label every output
// prints, as "85.5" is.
TEST_F(TrackingSheets, AChangeReadsFullWidthAndOtherStoredFormsAsTheirPlainTwins)
{
    gDB.exec(QStringLiteral("UPDATE tHSR SET [语文]='116',[数学]='80' WHERE testt='期中考' AND cls=1 AND num=1"));
    gDB.exec(QStringLiteral("UPDATE tHSR SET [语文]='８５．５',[数学]=? WHERE testt='期末考' AND xueqi='上学期' "
                            "AND cls=1 AND num=1"),
             {QString::fromUtf16(u"\u00a085.5")});
    ReportCanvas &r = rpt();
    buildTwoTestGenZongRpt(r, settings(), extras(list({"编号", "语文", "数学"})), {});
    const QStringList row = rowAt(r.Detail(), 660);
    ASSERT_EQ(row.size(), 7);
    EXPECT_EQ(row[3], u("↓30.5"));
    EXPECT_EQ(row[6], u("↑5.5"));
}

// The geometry of the sheets: tracked columns split in three or four equal
// cells; two sets with an odd count (set 2 a row shorter); rows shrunk to
// the print height over R + 2 rows.
TEST_F(TrackingSheets, SubCellsSetsAndRowHeights)
{
    RptSettings s = settings();
    s.printHeight = 1200; // 7 rows in two sets: R = 4, rows 1200 / 6 high
    s.printWidth = 12000;
    const double h = 200, wset = 6000, wcol = 3000;
    for (int others : {1, 3}) {
        releaseRpt();
        ReportCanvas &r = rpt();
        TrackingExtras x = extras(list({"编号", "语文"}), others == 1 ? QVector<TrackedExam>{before()} : threeOthers());
        x.list.colsPerPage = 3; // more than two is two
        if (others == 1)
            buildTwoTestGenZongRpt(r, s, x, {});
        else
            buildMoreTestGenZongRpt(r, s, x, {});
        const CanvasSection &d = r.Detail();
        const int parts = others == 1 ? 3 : 4;
        for (double x0 : {100.0, wset + 150}) {
            const QStringList head = rowAt(d, h + 100, x0, x0 + wset);
            EXPECT_EQ(head, others == 1 ? list({"上次", "本次", "升降"}) : list({"①", "②", "③", "本次"}));
            for (int m = 0; m < parts; ++m) {
                bool found = false;
                for (const CanvasLabel *l : labels(d))
                    found |= std::abs(l->Left - (x0 + wcol + m * wcol / parts)) < 0.5
                             && std::abs(l->Top - (h + 100)) < 0.5 && std::abs(l->Width - wcol / parts) < 0.5
                             && std::abs(l->Height - h) < 0.5;
                EXPECT_TRUE(found) << others << " part " << m << " of the set at " << x0;
            }
        }
        // Set 1 holds class 1, set 2 class 2's three rows and an empty row.
        EXPECT_EQ(rowAt(d, 5 * h + 100, 0, wset).value(0), u("4"));
        EXPECT_EQ(rowAt(d, 2 * h + 100, wset + 150).value(0), u("1"));
        EXPECT_EQ(rowAt(d, 4 * h + 100, wset + 150).value(0), u("4"));
        EXPECT_TRUE(rowAt(d, 5 * h + 100, wset + 150).isEmpty());
    }
}

TEST_F(TrackingSheets, MultiExamCellsAndAnExamWithoutRows)
{
    ReportCanvas &r = rpt();
    const RptSettings s = settings();
    // The canvas on the paper whose width the settings measure, as every
    // dialog sets it: the text output judges the pages on it.
    iniRptViewer(r, s.page);
    buildMoreTestGenZongRpt(r, s, extras(list({"姓名", "语文"}), threeOthers()), {});
    const CanvasSection &d = r.Detail();
    const QString name = storedIn("期末考", "上学期", 1, 3, "stname").toString();
    // ① not counted, ② no rows at all, ③ and this exam.
    EXPECT_EQ(rowAt(d, 1220), (QStringList{name} + list({"", "", "35", "40"})));
    EXPECT_EQ(rowAt(d, 660).mid(1), list({"45.5", "", "33", "50"}));
    EXPECT_EQ(r.PageFooter().label(u("Yema"))->Caption, u("(表二十.样式①)"));

    // The text output keeps the empty cells between their separators: the
    // student's row has as many fields as any other.
    const QString path = folder.file(u("多次.txt"));
    exportReport(r, CanvasFormat::Text, path);
    const QStringList lines = QString::fromUtf8(readFile(path)).split(u'\n');
    const auto row = std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(name + u':'); });
    ASSERT_NE(row, lines.end());
    EXPECT_TRUE(row->startsWith(name + u(":::35:40"))) << qPrintable(*row);
}

TEST_F(TrackingSheets, NoCountedRowLeavesTitlesAndFooterOnly)
{
    gDB.exec(QStringLiteral("UPDATE tHSR SET [blnTongji]=0 WHERE testt='期末考' AND xueqi='上学期'"));
    ReportCanvas &r = rpt();
    RptSettings s = settings();
    s.subTitleStyle.text = twoTestSubtitle({s.semester, s.examType}, before());
    buildTwoTestGenZongRpt(r, s, extras(list({"编号", "语文"})), {});
    EXPECT_EQ(r.Detail().count(), 0);
    EXPECT_EQ(r.PageHeader().label(u("FuTitle"))->Caption, u("本次(上学期期末考);上次(上学期期中考)"));
    EXPECT_TRUE(r.PageFooter().label(u("lblAllPages"))->Visible);
}

// "重新计算" works out the totals and ranks of every exam shown for the
// output: one total, 总分 and its ranks; two totals, 总分一, 总分二 and their
// ranks, 总分 and its ranks as stored. Only 语文 and 数学 are ticked; no
// stored row of any exam changes, whatever the output.
TEST_F(TrackingSheets, RecomputeShowsWorkingTotalsOfEveryExamAndStoresNothing)
{
    storeStaleTotals();
    const auto before = storedScoreTables();
    RptSettings s = settings();
    s.calcAgain = true;
    const QStringList captions = list({"编号", "总分", "班名", "总分一", "班名一"});
    const struct {
        bool twoTotals;
        // Class 1 number 1, this exam then 上次: 总分, 班名, 总分一, 班名一.
        const char *now[4], *was[4];
    } cases[] = {
        // 45.5 + 49.9 held as a single: 95.4, first of its class there.
        {false, {"100", "1", "8", "4"}, {"95.4", "1", "8", "4"}},
        {true, {"7", "3", "100", "1"}, {"7", "3", "95.4", "1"}},
    };
    for (const auto &c : cases) {
        TrackingExtras x = extras(captions);
        x.list.showZFOneTwo = c.twoTotals;
        const TrackingData data = readTrackingData(s, x);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(storedText(data.now(0, k + 1)), u(c.now[k])) << c.twoTotals << k;
            EXPECT_EQ(storedText(data.other(0, 0, k + 1)), u(c.was[k])) << c.twoTotals << k;
        }
        releaseRpt();
        buildTwoTestGenZongRpt(rpt(), s, x, {});
        EXPECT_EQ(storedScoreTables(), before);
    }
    // ③ of the multi-exam sheet too: 语文 33 + 数学 50.
    const TrackingExtras more = extras(list({"编号", "总分"}), threeOthers());
    EXPECT_EQ(storedText(readTrackingData(s, more).other(2, 0, 1)), u("83"));
    releaseRpt();
    buildMoreTestGenZongRpt(rpt(), s, more, {});
    EXPECT_EQ(storedScoreTables(), before);

    // The document: 上次/本次 of the working totals.
    const QString file = writeTwoTestGenZongWord(folder.file(u("跟踪")), s, extras(list({"编号", "总分"})), {});
    const QString xml = documentXmlOf(file);
    EXPECT_TRUE(xml.contains(u(">95.4/100<"))) << xml;
    EXPECT_FALSE(xml.contains(u(">7/7<")));
    EXPECT_EQ(storedScoreTables(), before);

    // Without 重新计算 the stored values show.
    s.calcAgain = false;
    EXPECT_EQ(storedText(readTrackingData(s, extras(captions)).now(0, 1)), u("7"));

    // A column the score rows lack fails; nothing changed.
    s.calcAgain = true;
    releaseRpt();
    EXPECT_THROW(buildMoreTestGenZongRpt(rpt(), s, extras(list({"编号", "无此栏"}), threeOthers()), {}), DbError);
    EXPECT_EQ(storedScoreTables(), before);
}

// The document: the title in the data font naming both exams; a cell reads
// before/now, "/now", "before" or nothing; student columns this exam only.
TEST_F(TrackingSheets, TwoExamDocument)
{
    gDB.exec(QStringLiteral("UPDATE tHSR SET [物理]=NULL WHERE cls=2 AND num=3"));
    RptSettings s = settings();
    s.dataStyle.font = CanvasFont{u("楷体"), 11};
    s.page.paperWidth = 43.18f;
    s.page.paperHeight = 27.94f;
    s.page.landscape = true;
    TrackingExtras x = extras(list({"编号", "语文", "物理"}));
    x.list.clsScope = u("2班");
    const QString file = writeTwoTestGenZongWord(folder.file(u("跟踪")), s, x, {});
    EXPECT_EQ(file, folder.file(u("跟踪.docx")));
    const QString xml = documentXmlOf(file);
    QStringList texts;
    static const QRegularExpression run(QStringLiteral("<w:t[^>]*>([^<]*)</w:t>"));
    for (auto m = run.globalMatch(xml); m.hasNext();) {
        const QString t = m.next().captured(1);
        if (!t.isEmpty())
            texts << t;
    }
    const QString title = loadSchool().name + u("成绩明细表 上次/本次: 上次为(上学期期中考)  本次为(上学期期末考)");
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), title);
    const QString wl1 = storedIn("期末考", "上学期", 2, 1, "物理").toString();
    const QString wl4 = storedIn("期末考", "上学期", 2, 4, "物理").toString();
    EXPECT_EQ(texts.mid(1), (list({"编号", "语文", "物理", "1", "60/60"}) << wl1 + u("/") + wl1
                             << u("3") << u("61") << u("4") << u("/50") << wl4 + u("/") + wl4));
    EXPECT_TRUE(xml.contains(u("楷体")));

    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString log;
    const QStringList txt = convertWithOffice({file}, u("txt:Text (encoded):UTF8"), folder.path(), &log);
    ASSERT_EQ(txt.size(), 1) << log;
    const QString text = QString::fromUtf8(readFile(txt[0]));
    EXPECT_TRUE(text.contains(title)) << text;
    EXPECT_TRUE(text.contains(u("60/60")) && text.contains(u("/50"))) << text;
}

TEST_F(TrackingSheets, AFailedDocumentKeepsEveryExam)
{
    gDB.exec(QStringLiteral("UPDATE tHSR SET [总分]=7"));
    RptSettings s = settings();
    s.calcAgain = true;
    const QString file = folder.file(u("无此目录/跟踪.docx"));
    EXPECT_THROW(writeTwoTestGenZongWord(file, s, extras(list({"语文", "总分"})), {}), DocumentError);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR WHERE [总分]<>7")).toInt(), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
}

} // namespace
