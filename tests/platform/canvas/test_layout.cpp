#include "CanvasTestSupport.h"
#include "TestSupport.h"
#include "platform/canvas/CanvasFonts.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/CanvasValue.h"
#include "platform/base/FaceName.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Messages.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct AppEnvironment : ::testing::Environment {
    void SetUp() override { canvasApp(); }
};
const auto *const g_app = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// The texts of a page, with their boxes, in the order laid out.
std::vector<const PageItem *> texts(const CanvasPage &page, CanvasBand band)
{
    std::vector<const PageItem *> out;
    for (const PageItem &item : page.items) {
        if (item.kind == PageItemKind::Text && item.band == band)
            out.push_back(&item);
    }
    return out;
}

const PageItem *textItem(const CanvasPage &page, const QString &text)
{
    for (const PageItem &item : page.items) {
        if (item.kind == PageItemKind::Text && item.text == text)
            return &item;
    }
    return nullptr;
}

// A small canvas: a 10000 x 5000 twip page, margins of 500, header and footer
// 1000 high, so the detail runs from 1500 to 3500 (2000 twips).
void smallPage(ReportCanvas &rpt)
{
    rpt.reset();
    CanvasPageSettings &ps = rpt.PageSettings;
    ps.PaperWidth = 10000;
    ps.PaperHeight = 5000;
    ps.LeftMargin = ps.RightMargin = ps.TopMargin = ps.BottomMargin = 500;
    rpt.PrintWidth = 9000;
    rpt.PageHeader().Height = 1000;
    rpt.PageFooter().Height = 1000;
    rpt.PageHeader().field(QStringLiteral("fldDate"))->Visible = false;
}

void bindNumbers(ReportCanvas &rpt, int count)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({i});
    rpt.setRows({QStringLiteral("N")}, std::move(rows));
    CanvasField &f = rpt.Detail().addField();
    f.DataField = QStringLiteral("n");
    f.Width = 1000;
    f.Height = 300;
}

} // namespace

TEST(CanvasDesign, StartsAsDesignedAndResetsToIt)
{
    ReportCanvas rpt;
    for (auto [name, height] : {std::pair{u"pageheader", 0.0}, {u"DETAIL", 330.0}, {u"PageFooter", 15.0}})
        EXPECT_EQ(rpt.Sections(QString::fromUtf16(name)).Height, height) << QString::fromUtf16(name).toStdString();
    EXPECT_THROW(rpt.Sections(QStringLiteral("GroupHeader")), CanvasError);

    const CanvasField *date = rpt.PageHeader().field(QStringLiteral("fldDate"));
    ASSERT_TRUE(date);
    EXPECT_EQ(QRectF(date->Left, date->Top, date->Width, date->Height), QRectF(7512, 142, 1701, 283));
    EXPECT_TRUE(date->Visible);

    struct Footer { const char *name; double left, width; const char16_t *caption; };
    const Footer footer[] = {{"lblAllPages", 6803, 284, u"共"}, {"txtPageCount", 7087, 283, nullptr},
                             {"lblPageCount", 7370, 567, u"页 第"}, {"txtPageNumer", 7937, 283, nullptr},
                             {"lblPage", 8220, 284, u"页"}};
    for (const Footer &f : footer) {
        const CanvasLabel *c = rpt.PageFooter().label(QString::fromLatin1(f.name).toUpper());
        ASSERT_TRUE(c) << f.name;
        EXPECT_EQ(QRectF(c->Left, c->Top, c->Width, c->Height), QRectF(f.left, 0, f.width, 283)) << f.name;
        EXPECT_FALSE(c->Visible) << f.name;
        if (f.caption) {
            EXPECT_EQ(c->Caption, QString::fromUtf16(f.caption)) << f.name;
        }
    }

    rpt.Detail().addLabel(QStringLiteral("lblLeft")).Caption = QStringLiteral("x");
    rpt.Detail().ColumnCount = 3;
    rpt.PageFooter().control(QStringLiteral("lblPage"))->Visible = true;
    rpt.setRows({QStringLiteral("a")}, {{1}});
    rpt.reset();
    EXPECT_EQ(rpt.control(QStringLiteral("lblLeft")), nullptr);
    EXPECT_EQ(rpt.Detail().ColumnCount, 1);
    EXPECT_FALSE(rpt.control(QStringLiteral("lblPage"))->Visible);
    EXPECT_FALSE(rpt.hasDataSource());
    EXPECT_EQ(rpt.PageFooter().count(), 5);
}

TEST(CanvasDesign, ControlsAreFoundByNameWithTheirKind)
{
    ReportCanvas rpt;
    CanvasLine &line = rpt.Detail().addLine(QStringLiteral("lneRow"));
    line.X1 = 100;
    line.Y1 = 300;
    line.X2 = 5000;
    line.Y2 = 300;
    EXPECT_EQ(rpt.Detail().line(QStringLiteral("LNEROW")), &line);
    EXPECT_EQ(rpt.Detail().label(QStringLiteral("lneRow")), nullptr);
    EXPECT_EQ(rpt.control(QStringLiteral("lnerow")), &line);
    EXPECT_EQ(rpt.Detail().line(QStringLiteral("lneRow"))->X2, 5000);
    // A field is a label too.
    EXPECT_NE(rpt.PageHeader().label(QStringLiteral("fldDate")), nullptr);
}

TEST(CanvasLayout, SectionsGrowToTheirLowestVisibleControl)
{
    struct Case {
        const char *what;
        double height;
        int kind; // 0 label, 1 line, 2 shape
        double top, size;
        bool visible;
        double grown;
    };
    const Case cases[] = {
        {"label below the set height", 300, 0, 500, 200, true, 700},
        {"label inside", 300, 0, 0, 200, true, 300},
        {"hidden label", 300, 0, 500, 200, false, 300},
        {"line end further down", 300, 1, 100, 800, true, 800},
        {"shape", 0, 2, 50, 400, true, 450},
        {"negative height counts as none", 100, 0, 200, -500, true, 200},
        {"negative section height", -50, 0, 0, 0, true, 0},
    };
    for (const Case &c : cases) {
        ReportCanvas rpt;
        CanvasSection &s = rpt.Detail();
        s.Height = c.height;
        CanvasControl *ctl = nullptr;
        if (c.kind == 0) {
            CanvasLabel &l = s.addLabel();
            l.Top = c.top;
            l.Height = c.size;
            ctl = &l;
        } else if (c.kind == 1) {
            CanvasLine &l = s.addLine();
            l.Y1 = c.top;
            l.Y2 = c.size;
            ctl = &l;
        } else {
            CanvasShape &sh = s.addShape();
            sh.Top = c.top;
            sh.Height = c.size;
            ctl = &sh;
        }
        ctl->Visible = c.visible;
        EXPECT_EQ(s.grownHeight(), c.grown) << c.what;
    }
}

TEST(CanvasLayout, UnboundDetailPrintsOnceBelowTheGrownHeader)
{
    ReportCanvas rpt;
    smallPage(rpt);
    CanvasLabel &low = rpt.PageHeader().addLabel();
    low.Caption = QStringLiteral("表头");
    low.Top = 1100; // below the header's 1000
    low.Width = 800;
    low.Height = 200;
    CanvasLabel &cell = rpt.Detail().addLabel();
    cell.Caption = QStringLiteral("唯一");
    cell.Left = 100;
    cell.Top = 20;
    cell.Width = 800;
    cell.Height = 200;

    const CanvasPages &pages = rpt.run();
    ASSERT_EQ(pages.count(), 1);
    const PageItem *item = textItem(pages.pages[0], QStringLiteral("唯一"));
    ASSERT_TRUE(item);
    // Margin 500 + header grown to 1300, then the label's own offset.
    EXPECT_EQ(item->rect, QRectF(600, 1820, 800, 200));
    EXPECT_EQ(texts(pages.pages[0], CanvasBand::Detail).size(), 1u);
}

TEST(CanvasLayout, AnUnboundDetailContinuesAtItsPageBreaks)
{
    ReportCanvas rpt;
    smallPage(rpt);
    CanvasSection &d = rpt.Detail();
    // Three parts of a long table, each with its heading and a rule; the
    // breaks out of order or not past the last are ignored.
    for (int part = 0; part < 3; ++part) {
        CanvasLabel &head = d.addLabel();
        head.Caption = QStringLiteral("表头%1").arg(part + 1);
        head.Top = part * 1800 + 10;
        head.Width = 800;
        head.Height = 200;
        CanvasLine &rule = d.addLine();
        rule.X1 = 0;
        rule.X2 = 800;
        rule.Y1 = rule.Y2 = part * 1800 + 210;
    }
    d.PageBreaks = {1800, 1700, 3600, std::numeric_limits<double>::quiet_NaN()};

    const CanvasPages &pages = rpt.run();
    ASSERT_EQ(pages.count(), 3);
    for (int p = 0; p < 3; ++p) {
        const CanvasPage &page = pages.pages[size_t(p)];
        const auto detail = texts(page, CanvasBand::Detail);
        ASSERT_EQ(detail.size(), 1u) << "page " << p + 1;
        EXPECT_EQ(detail[0]->text, QStringLiteral("表头%1").arg(p + 1));
        // Every part starts at the detail's top (margin 500 + header 1000).
        EXPECT_EQ(detail[0]->rect.top(), 1510);
        int lines = 0;
        for (const PageItem &item : page.items) {
            if (item.kind == PageItemKind::Line && item.band == CanvasBand::Detail) {
                ++lines;
                EXPECT_EQ(item.line.y1(), 1710);
            }
        }
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(texts(page, CanvasBand::PageHeader).size(), texts(pages.pages[0], CanvasBand::PageHeader).size());
    }

    // A bound detail ignores them: its bands make the pages.
    rpt.reset();
    smallPage(rpt);
    bindNumbers(rpt, 3);
    rpt.Detail().PageBreaks = {100};
    EXPECT_EQ(rpt.run().count(), 1);
}

TEST(CanvasLayout, RowsFillColumnsDownThenAcrossThenPages)
{
    ReportCanvas rpt;
    smallPage(rpt);
    rpt.Detail().Height = 600; // three bands per column of 2000
    rpt.Detail().ColumnCount = 3;
    bindNumbers(rpt, 20);
    const CanvasPages &pages = rpt.run();

    // 9 rows a page: rows 1-9 on page 1, 10-18 on page 2, 19-20 on page 3.
    ASSERT_EQ(pages.count(), 3);
    struct Where { int row, page; double x, y; };
    const Where expected[] = {
        {1, 0, 500, 1500},  {3, 0, 500, 2700},  // down the first column
        {4, 0, 3500, 1500},                     // next column: pitch 9000 / 3
        {9, 0, 6500, 2700}, {10, 1, 500, 1500}, // full page: next page
        {20, 2, 500, 2100},
    };
    for (const Where &w : expected) {
        const PageItem *item = textItem(pages.pages[size_t(w.page)], QString::number(w.row));
        ASSERT_TRUE(item) << "row " << w.row;
        EXPECT_EQ(item->rect.topLeft(), QPointF(w.x, w.y)) << "row " << w.row;
    }
    EXPECT_EQ(texts(pages.pages[2], CanvasBand::Detail).size(), 2u);
}

TEST(CanvasLayout, PageNumbersKnowTheCountOnTheFirstPage)
{
    ReportCanvas rpt;
    smallPage(rpt);
    rpt.Detail().Height = 1000;
    bindNumbers(rpt, 5); // two bands a page: 3 pages
    for (const char *name : {"lblAllPages", "txtPageCount", "lblPageCount", "txtPageNumer", "lblPage"})
        rpt.control(QString::fromLatin1(name))->Visible = true;
    const CanvasPages &pages = rpt.run();
    ASSERT_EQ(pages.count(), 3);
    for (int p = 0; p < 3; ++p) {
        QStringList footer;
        for (const PageItem *item : texts(pages.pages[size_t(p)], CanvasBand::PageFooter))
            footer << item->text;
        EXPECT_EQ(footer.join(QLatin1Char(' ')), QStringLiteral("共 3 页 第 %1 页").arg(p + 1));
    }
}

TEST(CanvasLayout, ABandThatDoesNotFitMovesOnWhole)
{
    struct Case {
        const char *what;
        double band;
        int rows;
        int pages;
        double lastTop; // of the last row's band
    };
    const Case cases[] = {
        // 2000 of detail: three 600-twip bands leave 200, the fourth moves on.
        {"fourth band to the next page", 600, 4, 2, 1500},
        {"exact fit stays", 500, 4, 1, 3000},
        // Taller than the whole detail: one band a page, cut at the page's end.
        {"taller than a page", 2500, 3, 3, 1500},
        {"zero height: all on one spot", 0, 50, 1, 1500},
    };
    for (const Case &c : cases) {
        ReportCanvas rpt;
        smallPage(rpt);
        rpt.Detail().Height = c.band;
        bindNumbers(rpt, c.rows);
        // A field of no height in a band of none: every band on one spot.
        rpt.Detail().field(QString())->Height = std::min(300.0, c.band);
        const CanvasPages &pages = rpt.run();
        ASSERT_EQ(pages.count(), c.pages) << c.what;
        if (c.band == 0)
            continue;
        const PageItem *last = textItem(pages.pages.back(), QString::number(c.rows));
        ASSERT_TRUE(last) << c.what;
        EXPECT_EQ(last->rect.top(), c.lastTop) << c.what;
    }
}

TEST(CanvasLayout, AnEmptyRowSetStillGivesOnePageWithHeaderAndFooter)
{
    ReportCanvas rpt;
    smallPage(rpt);
    CanvasLabel &title = rpt.PageHeader().addLabel();
    title.Caption = QStringLiteral("标题");
    title.Width = 500;
    title.Height = 300;
    bindNumbers(rpt, 0);
    const CanvasPages &pages = rpt.run();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_TRUE(textItem(pages.pages[0], QStringLiteral("标题")));
    EXPECT_TRUE(texts(pages.pages[0], CanvasBand::Detail).empty());
}

TEST(CanvasLayout, FieldsPrintValuesAsStored)
{
    struct Case {
        QVariant value;
        const char *shown;
    };
    const Case cases[] = {
        {double(523.5f), "523.5"},
        {double(88.3f), "88.3"}, // a Single read back as a double
        {0.1, "0.1"},
        {QVariant(), ""},
        {120, "120"},
        {QStringLiteral("缺考"), "缺考"},
        // What an older file or the database shell stored prints on one line.
        {QStringLiteral("7\n0"), "7 0"},
        {QStringLiteral("7\r\n0"), "7  0"},
        {QStringLiteral("8\t5\u2028"), "8 5 "},
        {QStringLiteral("&H1F"), "&H1F"},
        {QVariant::fromValue(qint64(20080101)), "20080101"},
        {-0.0, "0"},
        // Singles summed one binary step off their decimal print the decimal.
        {double(std::nextafter(118.95f, 200.0f)), "118.95"},
        {QVariant::fromValue(std::nextafter(92.1f, 100.0f)), "92.1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(canvasText(c.value), QString::fromUtf8(c.shown)) << c.shown;

    ReportCanvas rpt;
    smallPage(rpt);
    rpt.setRows({QStringLiteral("姓名"), QStringLiteral("总分")},
                {{QStringLiteral("张三"), double(523.5f)}, {QStringLiteral("李四"), QVariant()}});
    const char16_t *fields[] = {u"姓名", u"总分", u"备注"};
    for (int i = 0; i < 3; ++i) {
        CanvasField &f = rpt.Detail().addField();
        f.DataField = QString::fromUtf16(fields[i]);
        f.Left = i * 1000;
        f.Width = 1000;
        f.Height = 300;
        f.BackStyle = CanvasBackStyle::Opaque; // so that blanks are laid out too
    }
    const CanvasPages &pages = rpt.run();
    QStringList shown;
    for (const PageItem *item : texts(pages.pages[0], CanvasBand::Detail))
        shown << item->text;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("张三"), QStringLiteral("523.5"), QString(), QStringLiteral("李四"),
                                  QString(), QString()}));
}

TEST(CanvasLayout, TheDateFieldShowsTodayInChinese)
{
    ReportCanvas rpt;
    rpt.setToday(QDate(2008, 3, 5));
    const CanvasPages &pages = rpt.run();
    EXPECT_TRUE(textItem(pages.pages[0], QStringLiteral("2008年3月5日")));
    EXPECT_EQ(chineseLongDate(QDate(2012, 11, 30)), QStringLiteral("2012年11月30日"));

    ReportCanvas clock;
    clock.PageHeader_Format();
    EXPECT_EQ(clock.PageHeader().field(QStringLiteral("fldDate"))->Text, chineseLongDate(QDate::currentDate()));
}

TEST(CanvasLayout, CaptionLineBreaksBecomeLines)
{
    ReportCanvas rpt;
    smallPage(rpt);
    CanvasLabel &l = rpt.Detail().addLabel();
    l.Caption = QStringLiteral("总\r\n分\r名\n次");
    l.Width = 300;
    l.Height = 1200;
    const CanvasPages &pages = rpt.run();
    EXPECT_TRUE(textItem(pages.pages[0], QStringLiteral("总\n分\n名\n次")));
}

TEST(CanvasLayout, WrongSizesAndPositionsDrawNothingOrAreCut)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ReportCanvas rpt;
    smallPage(rpt);
    CanvasSection &d = rpt.Detail();
    auto label = [&d](double left, double top, double w, double h) {
        CanvasLabel &l = d.addLabel();
        l.Caption = QStringLiteral("字");
        l.Left = left;
        l.Top = top;
        l.Width = w;
        l.Height = h;
        l.BackStyle = CanvasBackStyle::Opaque;
    };
    label(0, 0, 0, 300);
    label(0, 0, 500, -300);
    label(-1e12, 0, 3e12, 300);
    label(nan, inf, 500, 300);
    label(1e15, 1e15, 1e15, 1e15);
    CanvasLine &dot = d.addLine();
    dot.LineWeight = -3;
    CanvasLine &far = d.addLine();
    far.X1 = -1e30;
    far.X2 = 1e30;
    far.Y1 = far.Y2 = 100;
    far.LineStyle = CanvasLineStyle::Dot;
    CanvasShape &neg = d.addShape();
    neg.Width = -100;
    neg.Height = 100;
    CanvasShape &huge = d.addShape();
    huge.Left = -1e20;
    huge.Width = 1e21;
    huge.Height = 500;
    huge.LineStyle = CanvasLineStyle::Dash;
    rpt.PageSettings.BottomMargin = 1e9; // nothing left for the detail
    rpt.PrintWidth = -5;
    rpt.Detail().ColumnCount = -2;

    const CanvasPages &pages = rpt.run();
    ASSERT_GE(pages.count(), 1);
    // Zero and negative boxes draw nothing; the rest is laid out and painted.
    EXPECT_EQ(texts(pages.pages[0], CanvasBand::Detail).size(), 3u);
    const QImage image = renderCanvasPage(pages, 0, 72);
    EXPECT_FALSE(image.isNull());

    ReportCanvas absurd;
    absurd.PageSettings.PaperWidth = 1e30;
    absurd.PageSettings.PaperHeight = -1;
    EXPECT_EQ(absurd.run().count(), 1);
    EXPECT_LE(renderCanvasPage(absurd.pages(), 0, 600).width(), 20000);
}

TEST(CanvasLayout, ARecordsetIsCopiedAndLeftWhereItStood)
{
    TempFolder folder;
    Database db;
    db.create(folder.file(QStringLiteral("c.mdb")), DbKey(QStringLiteral("k")));
    db.execScript(QStringLiteral("CREATE TABLE t(姓名 TEXT, 总分 REAL);"
                                 "INSERT INTO t VALUES('张三', 523.5);"
                                 "INSERT INTO t VALUES('李四', NULL);"
                                 "INSERT INTO t VALUES('王五', 600);"));
    Recordset rs(db, QStringLiteral("SELECT * FROM t ORDER BY rowid"));
    rs.moveNext();
    ReportCanvas rpt;
    rpt.setDataSource(rs);
    EXPECT_EQ(rs.position(), 1);
    ASSERT_TRUE(rpt.rows());
    EXPECT_EQ(rpt.rows()->rows.size(), 3u);
    EXPECT_EQ(rpt.rows()->columnIndex(QStringLiteral("总分")), 1);
    // Changes after the copy do not reach the report.
    db.exec(QStringLiteral("UPDATE t SET 姓名='改' WHERE 姓名='张三'"));
    EXPECT_EQ(rpt.rows()->rows[0][0].toString(), QStringLiteral("张三"));
    EXPECT_TRUE(rpt.rows()->rows[1][1].isNull());
}

TEST(CanvasLayout, TheProgramHasOneCanvasThatReleaseRenews)
{
    ReportCanvas &first = rpt();
    first.Detail().addLabel(QStringLiteral("lblOld"));
    EXPECT_EQ(&rpt(), &first);
    releaseRpt();
    EXPECT_EQ(rpt().control(QStringLiteral("lblOld")), nullptr);
    releaseRpt();
}

// A text too wide or too tall for its box is set smaller, never below 6 pt,
// and wraps when even 6 pt is too wide: the box's clip never cuts it. A text
// that fits, or one already set below 6 pt, keeps its size. One that does
// not fit even so, wrapped into more lines than its box holds or a figure
// broken, is counted, so that the report can be refused.
TEST(CanvasLayout, TextsTooLargeForTheirBoxShrinkThenWrap)
{
    const QString name = QStringLiteral("欧阳诸葛长长名字"); // 8 ideographs
    struct Case {
        const char *what;
        QString text;
        double size, width, height;
        double expectedSize; // < 0: below the size given, at least 6
        bool wrapped;
        bool pastBox = false;
    } const cases[] = {
        {"fits", name, 9, 1680, 280, 9, false},
        {"too wide: smaller", name, 12, 1680, 280, -1, false},
        {"too tall: smaller", QStringLiteral("总分"), 14, 1120, 200, -1, false},
        {"too wide at 6 pt: 6 pt, two lines that fill the box", name, 12, 800, 280, 6, true},
        {"too wide at 6 pt: three lines in a box for two", name, 12, 400, 280, 6, true, true},
        {"already below 6 pt: kept, wrapped", name, 5, 600, 400, 5, true},
        {"two lines, the wider one counts", QStringLiteral("语文\n") + name, 12, 1680, 600, -1, false},
        {"a figure is never broken, however high its box", QStringLiteral("↓43.5"), 12, 200, 1400, 6, true, true},
        {"a figure that fits at 6 pt", QStringLiteral("↓43.5"), 12, 400, 280, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportCanvas rpt;
        smallPage(rpt);
        CanvasLabel &l = rpt.Detail().addLabel();
        l.Caption = c.text;
        l.Width = c.width;
        l.Height = c.height;
        l.Alignment = CanvasAlign::Right;
        l.Font.Size = c.size;
        const CanvasPages &pages = rpt.run();
        const PageItem *item = textItem(pages.pages.at(0), c.text);
        ASSERT_TRUE(item);
        EXPECT_EQ(pages.textsPastBox, c.pastBox ? 1 : 0);
        if (c.expectedSize < 0) {
            EXPECT_LT(item->font.Size, c.size);
            EXPECT_GE(item->font.Size, 6);
        } else {
            EXPECT_EQ(item->font.Size, c.expectedSize);
        }
        EXPECT_EQ(item->wordWrap, c.wrapped);
        EXPECT_EQ(l.Font.Size, c.size) << "the design keeps its size";
        if (!c.wrapped) {
            double widest = 0;
            for (const QString &line : c.text.split(QLatin1Char('\n')))
                widest = std::max(widest, paintedTextWidth(item->font, line));
            EXPECT_LE(widest, c.width + 0.5);
            EXPECT_LE(lineMetrics(item->font).pitch * (c.text.count(QLatin1Char('\n')) + 1), c.height + 0.5);
        }
    }
}

// A figure is set small enough to keep a fifth of its em clear either side
// of its box, so that figures in boxes side by side never read as one
// ("270.5248.7"); a text that starts or ends with a figure likewise. A
// word is only fitted to its box, and at 6 pt a figure that fits keeps its
// line without the air rather than wrapping.
TEST(CanvasLayout, FiguresKeepAirToTheirBoxSides)
{
    const CanvasFont at9{QStringLiteral("宋体"), 9};
    const auto exact = [&](const QString &text) { return paintedTextWidth(at9, text); };
    struct Case {
        const char *what;
        QString text;
        double width;
        bool air; // the text keeps its air (else it fills its box at 9 pt)
    } const cases[] = {
        {"a figure as wide as its box", QStringLiteral("270.5"), exact(QStringLiteral("270.5")), true},
        {"a figure with a little room", QStringLiteral("248.7"), exact(QStringLiteral("248.7")) + 20, true},
        {"an arrowed change", QStringLiteral("↓43.5"), exact(QStringLiteral("↓43.5")), true},
        {"a percentage", QStringLiteral("57.14%"), exact(QStringLiteral("57.14%")), true},
        {"a band caption on two lines", QStringLiteral("599.9~\n580"), exact(QStringLiteral("599.9~")), true},
        {"a rank range", QStringLiteral("19-24"), exact(QStringLiteral("19-24")), true},
        {"a word as wide as its box", QStringLiteral("语文成绩"), exact(QStringLiteral("语文成绩")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportCanvas rpt;
        smallPage(rpt);
        CanvasLabel &l = rpt.Detail().addLabel();
        l.Caption = c.text;
        l.Width = c.width;
        l.Height = 600;
        l.Font = at9;
        const PageItem *item = textItem(rpt.run().pages.at(0), c.text);
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->wordWrap);
        double widest = 0;
        for (const QString &line : c.text.split(QLatin1Char('\n')))
            widest = std::max(widest, paintedTextWidth(item->font, line));
        if (c.air) {
            EXPECT_LT(item->font.Size, 9);
            EXPECT_LE(widest + 0.4 * item->font.Size * TwipsPerPoint, c.width + 0.5);
        } else {
            EXPECT_EQ(item->font.Size, 9);
        }
    }

    // At the smallest size there is no smaller to go to: the figure fits
    // without its air and stays on one line.
    ReportCanvas rpt;
    smallPage(rpt);
    CanvasLabel &l = rpt.Detail().addLabel();
    l.Caption = QStringLiteral("270.5");
    l.Font = CanvasFont{QStringLiteral("宋体"), 6};
    l.Width = paintedTextWidth(l.Font, l.Caption) + 5;
    l.Height = 400;
    const PageItem *item = textItem(rpt.run().pages.at(0), l.Caption);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->font.Size, 6);
    EXPECT_FALSE(item->wordWrap);
}

// Names and figures are measured from their characters' advances, without
// shaping the line: each must come out exactly as shaping it gives, in
// every face the reports print in, at the sizes a table shrinks to, and for
// the faces a reader sets the text in. Lines with a sign the CJK faces kern
// against another ("-", "/", brackets) add up with each pair's kerning.
// The ink of each line, which the layout and the page check read, must be
// the shaped line's ink to the pixel. Beside a Latin letter the CJK faces
// set other glyphs for the figures ("L2026", a register number), so such
// lines are shaped.
TEST(CanvasMeasures, NamesAndFiguresMeasureAsShaping)
{
    const QStringList lines = {
        QStringLiteral("张三"),       QStringLiteral("欧阳明月"),  QStringLiteral("0"),
        QStringLiteral("85.5"),       QStringLiteral("100%"),      QStringLiteral("57.14%"),
        QStringLiteral("2026010101"), QStringLiteral("1111"),      QStringLiteral("3班"),
        QStringLiteral("第12名"),     QStringLiteral("..5"),       QStringLiteral("19-24"),
        QStringLiteral("85/90"),      QStringLiteral("(3)"),       QStringLiteral(".-"),
        QStringLiteral("高一(3)班"),  QStringLiteral("AV To"),     QStringLiteral("G350102200801000305"),
        QStringLiteral("１２"),       QStringLiteral("张 三"),     QStringLiteral("𠀀王"),
        QStringLiteral("王小明 李四 欧阳明月 85"), QStringLiteral(" 5 . 5 "), QStringLiteral("A 1"),
        QStringLiteral("一"),         QStringLiteral("1 "),        QStringLiteral("  "),
        QStringLiteral("乙 丁"),      QStringLiteral("丶."),       QStringLiteral("%1"),
        QStringLiteral("35010220080100030X"), QStringLiteral("AVATAR"), QStringLiteral("T7Y4.P%"),
        QStringLiteral("L2026"),      QStringLiteral("G3班"),      QStringLiteral("G 3"),
        QStringLiteral("谢鸣轩(41班) 宋明然(33班)"), QStringLiteral("((1)-(2))/3"), QStringLiteral("-.5/.%"),
        QStringLiteral("(表十五.样式①)"), QStringLiteral("高一（3）班"),
    };
    for (const char *name : {"宋体", "黑体", "楷体", "Arial"}) {
        for (const double size : {6.0, 7.75, 9.0, 10.5, 16.0}) {
            for (const bool bold : {false, true}) {
                const CanvasFont font{QString::fromUtf8(name), size, bold};
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(font.Name).arg(size).arg(bold).toStdString());
                const QFont painting = paintingFont(font);
                const QFontMetricsF shaped(painting);
                // The reader's faces, as the layout sizes a document's tables for them.
                std::vector<QFont> readers;
                for (const char *generic : {"Noto Sans CJK SC", "sans-serif", "serif"}) {
                    QFont f = painting;
                    f.setFamilies({QFontInfo(QFont(QString::fromLatin1(generic))).family()});
                    readers.push_back(f);
                }
                MeasuredFace &face = measuredFace(font);
                for (const QString &line : lines) {
                    SCOPED_TRACE(line.toStdString());
                    EXPECT_EQ(face.advance(line), shaped.horizontalAdvance(line));
                    EXPECT_EQ(face.ink(line), shaped.tightBoundingRect(line));
                    for (size_t r = 0; r < readers.size(); ++r) {
                        AddedAdvances added(readers[r], r == 0);
                        if (added.adds(line)) {
                            EXPECT_EQ(added.width(QFontMetricsF(readers[r]), line),
                                      QFontMetricsF(readers[r]).horizontalAdvance(line));
                        }
                    }
                }
            }
        }
    }
}

// Every face the font boxes list paints an upright text upright, bold or
// not, where its family has an upright style at all: a family as one
// foundry makes it may hold only the slanted styles ("Nimbus Sans [URW ]"),
// which Qt would give for every text in it.
TEST(CanvasFaces, EveryListedFacePaintsAnUprightTextUpright)
{
    canvasApp();
    int tried = 0;
    for (const QString &face : fontDialogFaces()) {
        const QString plain = familyOutsideQt(face);
        const QStringList styles = QFontDatabase::styles(plain);
        if (std::none_of(styles.begin(), styles.end(),
                         [&](const QString &style) { return !QFontDatabase::italic(plain, style); }))
            continue;
        for (const bool bold : {false, true}) {
            // The style of the file matched: QFontInfo::italic() tells what was asked.
            const QFontInfo painted(paintingFont(CanvasFont{face, 9, bold}));
            const QString style = painted.styleName().toLower();
            EXPECT_FALSE(style.contains(QLatin1String("italic")) || style.contains(QLatin1String("oblique")))
                << face.toStdString() << (bold ? " bold: " : ": ") << painted.family().toStdString() << " "
                << painted.styleName().toStdString();
        }
        ++tried;
    }
    EXPECT_GE(tried, 3);
}
