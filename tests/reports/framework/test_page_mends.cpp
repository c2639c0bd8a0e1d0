#include "DatabaseChanges.h"
#include "FrameFixture.h"

#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportPage.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// What a refused report tells the user after the dialog tried its own
// settings: the closing names exactly the changes that make it fit, and the
// dialog and the database are left as they were.
struct PageMendsFixture : FrameFixture {
    // Everything of the dialog a trial could have changed.
    static QStringList dialogState(const ReportDialogFrame &d)
    {
        QStringList out;
        for (const QLineEdit *box : {d.txtWidth, d.txtHeight, d.txtLeft, d.txtRight, d.txtTop, d.txtBottom,
                                     d.txtYemeiHeight, d.txtYejiaoheight, d.txtCols})
            out << box->text();
        out << d.cmbZhiZhangType->currentText() << QString::number(d.opt[0]->isChecked())
            << QString::number(d.opt[1]->isChecked());
        return out;
    }
};

// A report of `columns` lists a page, each `listCm` wide, under a block
// `highCm` high, as a report's own figures refuse a page: and a text in a
// box of its own width, as the page check refuses a text past its box.
struct Needs {
    double listCm = 1;
    double highCm = 1;
    QString boxedText;
    // Below this printable height the lists come out too wide, as a table
    // squeezed onto a low page comes out with its texts over its rules.
    double wideBelowCm = 0;
    // Below this printable width the block comes out too high, as a caption
    // wrapped in a narrow column runs into the rule under its row.
    double highBelowWidthCm = 0;
};

ReportJob needsJob(const ReportDialogFrame *d, const Needs &n)
{
    ReportJob job;
    job.layout = [d, n](ReportCanvas &r, const RptSettings &s, const Progress &) {
        const int columns = std::max(1, d->columnsBox()->text().toInt());
        const double wide = s.printHeight < n.wideBelowCm * TwipsPerCm ? 1e9 : columns * n.listCm * TwipsPerCm;
        const double high = s.printWidth < n.highBelowWidthCm * TwipsPerCm ? 1e9 : n.highCm * TwipsPerCm;
        checkPrintArea(s, {wide, high, QStringLiteral("所有的栏")});
        CanvasLabel &l = r.Detail().addLabel(QStringLiteral("lblName"));
        l.Caption = n.boxedText.isEmpty() ? QStringLiteral("姓名") : n.boxedText;
        l.Left = 0;
        l.Top = 0;
        l.Width = 1700;
        l.Height = 300;
        l.Font = s.dataStyle.font;
    };
    return job;
}

TEST_F(PageMendsFixture, TheRefusalNamesWhatMendsItAmongTheDialogsSettings)
{
    const QString longName = QString(20, QChar(0x6B27)) + QString(20, QChar(0x9633)); // 欧…阳…, 40 wide
    struct Case {
        const char *what;
        Needs needs;
        const char *columns;
        QString closing; // after the opening, or the whole message when it names a text
        bool opening = true;
        QString opens = {}; // the opening's start, when not the width's figures
    };
    // A4 portrait at 1.5 cm prints 17.65 cm across; turned, 26.35; at 0.5 cm
    // margins 19.65; the widest paper offered (Envelope C3 turned, 45.8 cm)
    // 42.45, and 44.45 at 0.5 cm margins; the highest (Envelope C3, 32.4 cm
    // across) 29.05.
    const Case cases[] = {
        {"landscape and a wider paper mend it", {22, 5, {}}, "1", u("请改为横向打印或改用更大的纸张。")},
        {"margins mend it, landscape is too low", {19, 20, {}}, "1", u("请减小左右边距或改用更大的纸张。")},
        {"only fewer lists a page", {8.5, 5, {}}, "6", u("请把每页栏数减少到2栏。")},
        {"only the widest paper with the least margins", {44, 5, {}}, "1",
         u("请同时改用更宽的纸张并减小左右边距。")},
        {"a text no page holds", {1, 1, longName}, "2",
         u("报表没有生成：“") + longName.left(10)
             + u("…”在最小字号下也放不下它的栏，换哪种纸张、方向或边距都一样。请缩短这段文字。"),
         false},
        // Found too narrow, mended only by a higher page: the opening gives
        // the height's figures that the closing changes.
        {"found too narrow, only a higher paper", {1, 1, {}, 35}, "1", u("请改用更高的纸张。"), true,
         u("报表没有生成：纸张的可打印高度太低：纸张高29.7厘米、上下边距")},
        // Found too low, mended by turning the page, which makes it wider
        // and lower: the opening gives the width's figures.
        {"found too low, mended by turning", {1, 1, {}, 0, 20}, "1", u("请改为横向打印或改用更大的纸张。"), true,
         u("报表没有生成：纸张的可打印宽度太窄：纸张宽21厘米、左右边距1.5厘米和1.5厘米，只剩18.0厘米可打印，放不下所有的栏。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = open();
        d->setJob(needsJob(d.get(), c.needs));
        tick(d->lstSubs, {u("语文")});
        d->txtCols->setText(u(c.columns));
        const QStringList dialogBefore = dialogState(*d);
        const QStringList rowsBefore = databaseRows();
        recordPreviews();
        previews = 0;
        d->CmdPreview_Click();
        EXPECT_EQ(previews, 0);
        const QString said = ui->last();
        if (c.opening) {
            EXPECT_TRUE(said.startsWith(!c.opens.isEmpty() ? c.opens
                                                           : u("报表没有生成：纸张的可打印宽度太窄：纸张宽21厘米、左右边距1.5厘米和1.5厘米，只剩18.0厘米可打印")))
                << said;
            EXPECT_TRUE(said.endsWith((c.opens.isEmpty() ? u("）。") : u("。")) + c.closing)) << said;
            EXPECT_EQ(said.count(u("纸张的可打印")), 1) << said;
        } else {
            EXPECT_EQ(said, c.closing);
        }
        EXPECT_EQ(dialogState(*d), dialogBefore);
        EXPECT_EQ(databaseChanges(rowsBefore, databaseRows()), QStringList());
        ReportDialogFrame::setPreviewer({});
    }
}

// Each mend named is one: the report made with it is shown.
TEST_F(PageMendsFixture, TheNamedMendMakesTheReport)
{
    auto d = open();
    d->setJob(needsJob(d.get(), {8.5, 5, {}}));
    tick(d->lstSubs, {u("语文")});
    d->txtCols->setText(u("6"));
    recordPreviews();
    d->CmdPreview_Click();
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(ui->last().endsWith(u("请把每页栏数减少到2栏。"))) << ui->last();
    d->txtCols->setText(u("2"));
    d->CmdPreview_Click();
    EXPECT_EQ(previews, 1) << ui->last();
    ReportDialogFrame::setPreviewer({});
}

// The text a page check's fault names, as the refusal quotes it.
TEST(PageMendsText, TheFaultsTextIsFound)
{
    const struct {
        const char *fault;
        const char *text;
    } cases[] = {
        {"page 1: wider than its box: \"欧阳欧阳\" 6.75 pt in (0, 0, 1700 x 300)", "欧阳欧阳"},
        {"page 2: the rule across y=300 runs through \"7\n0\" 9 pt in (10, 20, 30 x 40)", "7\n0"},
        {"page 1: overprints: \"a \"b\" c\" 9 pt in (1, 2, 3 x 4) and \"d\" 9 pt in (1, 2, 3 x 4)", "a \"b\" c"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(faultText(c.fault), QString::fromUtf8(c.text)) << c.fault;
}

// A heading over a datum, each in a box of its own in the table's fonts,
// as no page, turn or margin changes them. The heading's row is one 14 pt
// line high with its rule 10 twips above its foot, as a table's heading
// row: a heading of 14 pt reaches the rule, and a size smaller mends it.
// The datum's box holds one line of 6 pt: a text too wide for it there
// wraps onto a second line, which no smaller size mends, only a narrower
// face.
ReportJob captionsJob(const QString &heading, const QString &datum)
{
    ReportJob job;
    job.layout = [heading, datum](ReportCanvas &r, const RptSettings &s, const Progress &) {
        CanvasLabel &h = r.Detail().addLabel(QStringLiteral("lblHeading"));
        h.Caption = heading;
        h.Width = 1700;
        h.Height = 280;
        h.Font = s.headerStyle.font;
        CanvasLine &rule = r.Detail().addLine(QStringLiteral("lneHeading"));
        rule.X1 = 0;
        rule.X2 = 1700;
        rule.Y1 = rule.Y2 = 270;
        CanvasLabel &d = r.Detail().addLabel(QStringLiteral("lblDatum"));
        d.Caption = datum;
        d.Top = 400;
        d.Width = 500;
        d.Height = 150;
        d.Font = s.dataStyle.font;
    };
    return job;
}

// A text box set through its font button, the font dialog answering with
// a face and a size.
struct FontSet {
    QPushButton *ReportDialogFrame::*button;
    QString face;
    double size;
};

void setFonts(ReportDialogFrame &d, const std::vector<FontSet> &sets)
{
    const UiHandlers before = uiHandlers();
    for (const FontSet &f : sets) {
        UiHandlers choosing = before;
        choosing.font = [f](const FontChoice &start) -> std::optional<FontChoice> {
            FontChoice chosen = start;
            chosen.name = f.face;
            chosen.size = f.size;
            return chosen;
        };
        installUiHandlers(choosing);
        (d.*f.button)->click();
    }
    installUiHandlers(before);
}

// Where no page holds a report and the user chose a face or a size for the
// text that does not fit, the refusal names the font that makes it print,
// in the dialog's words, and setting it prints; a text no font holds is
// still the text to shorten. The dialog gives both table boxes 黑体 9.
TEST_F(PageMendsFixture, TheRefusalNamesTheFontThatMendsIt)
{
    // Ten l's in 黑体 fit the datum's box; in a monospaced face they take
    // 0.6 em each, wider than it even at 6 pt.
    const QString ells(10, QLatin1Char('l'));
    const QString mono = u("Nimbus Mono PS");
    const auto header = &ReportDialogFrame::cmdBiaoTou;
    const auto data = &ReportDialogFrame::cmdData;
    const struct {
        const char *what;
        QString datum;
        std::vector<FontSet> chosen;
        QString closing; // after the text named
        std::vector<FontSet> mend;
    } cases[] = {
        {"the face the dialog gave", ells, {{data, mono, 9}}, u("请把数据的字体改为“黑体”。"), {{data, u("黑体"), 9}}},
        {"a smaller size of the face chosen", ells, {{header, mono, 14}}, u("请把表头的字号减小到12。"),
         {{header, mono, 12}}},
        {"both boxes, one in the face given and smaller", ells, {{header, mono, 14}, {data, mono, 9}},
         u("请同时把表头的字体改为“黑体”、字号减小到9并把数据的字体改为“黑体”。"),
         {{header, u("黑体"), 9}, {data, u("黑体"), 9}}},
        {"no font holds it", QString(12, QChar(0x957F)), {{data, u("黑体"), 12}},
         u("在最小字号下也放不下它的栏，换哪种纸张、方向或边距都一样。请缩短这段文字。"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = open();
        d->setJob(captionsJob(u("编号"), c.datum));
        tick(d->lstSubs, {u("语文")});
        setFonts(*d, c.chosen);
        const RptTextStyle headerBefore = d->textStyle(d->txtbiaotou), dataBefore = d->textStyle(d->txtData);
        const QStringList rowsBefore = databaseRows();
        recordPreviews();
        previews = 0;
        d->CmdPreview_Click();
        EXPECT_EQ(previews, 0);
        const QString said = ui->last();
        EXPECT_TRUE(said.startsWith(u("报表没有生成：“"))) << said;
        EXPECT_TRUE(said.endsWith(c.closing)) << said;
        if (!c.mend.empty()) {
            EXPECT_TRUE(said.contains(u("”放不下它的栏，换哪种纸张、方向或边距都一样。请"))) << said;
        }
        // The trials changed none of the user's choices.
        EXPECT_EQ(d->textStyle(d->txtbiaotou).font, headerBefore.font);
        EXPECT_EQ(d->textStyle(d->txtbiaotou).text, headerBefore.text);
        EXPECT_EQ(d->textStyle(d->txtData).font, dataBefore.font);
        EXPECT_EQ(databaseChanges(rowsBefore, databaseRows()), QStringList());
        if (!c.mend.empty()) {
            setFonts(*d, c.mend);
            d->CmdPreview_Click();
            EXPECT_EQ(previews, 1) << ui->last();
        }
        ReportDialogFrame::setPreviewer({});
    }
}

// How the refusal puts what mends it, and a stored text it names: on one
// line, with its control characters said, cut after ten characters.
TEST(PageMendsText, TheClosingSaysTheMendsAndQuotesTheText)
{
    const PageRefusal refused(u("纸张的可打印宽度太窄：…。"), u("请改用更宽的纸张、横向打印或减小左右边距。"));
    const QString noPaper = u("在最小字号下也放不下它的栏，换哪种纸张、方向或边距都一样。请缩短这段文字。");
    const struct {
        QStringList mends;
        bool together;
        QString culprit;
        QString said;
    } cases[] = {
        {{u("改为横向打印")}, false, {}, u("纸张的可打印宽度太窄：…。请改为横向打印。")},
        {{u("改为横向打印"), u("减小左右边距"), u("改用更宽的纸张")}, false, {},
         u("纸张的可打印宽度太窄：…。请改为横向打印、减小左右边距或改用更宽的纸张。")},
        {{u("改用更宽的纸张"), u("减小左右边距")}, true, {}, u("纸张的可打印宽度太窄：…。请同时改用更宽的纸张并减小左右边距。")},
        {{}, false, u("7\r\n0"), u("“7（换行）0”") + noPaper},
        {{}, false, u("A\tB\x01"), u("“A（制表符）B（控制字符）”") + noPaper},
        {{}, false, u("一二三四五六七八九十"), u("“一二三四五六七八九十”") + noPaper},
        {{}, false, u("一二三四五六七八九十壹"), u("“一二三四五六七八九十…”") + noPaper},
        {{}, false, u("  "), u("纸张的可打印宽度太窄：…。改用对话框中的哪种纸张、方向、边距或每页栏数都放不下。")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mendedRefusal(refused, c.mends, c.together, c.culprit), c.said);
    // Fonts that mend it follow the text no page holds, or without one the
    // opening and that no page holds it.
    EXPECT_EQ(fontMendedRefusal(refused, {u("把表头的字号减小到12")}, false, u("编号")),
              u("“编号”放不下它的栏，换哪种纸张、方向或边距都一样。请把表头的字号减小到12。"));
    EXPECT_EQ(fontMendedRefusal(refused, {u("把表头的字体改为“黑体”"), u("把数据的字体改为“宋体”")}, true, {}),
              u("纸张的可打印宽度太窄：…。改用对话框中的哪种纸张、方向、边距或每页栏数都放不下。"
                "请同时把表头的字体改为“黑体”并把数据的字体改为“宋体”。"));
    EXPECT_EQ(refused.message(), u("纸张的可打印宽度太窄：…。请改用更宽的纸张、横向打印或减小左右边距。"));
}

} // namespace
