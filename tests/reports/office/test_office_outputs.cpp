// The education-office table on the canvas and as a document, with and
// without the recomputed total: the cells, the page, and the score rows
// left as they were.
#include "ProcessRun.h"
#include "DocumentXml.h"
#include "OfficeFixture.h"
#include "OfficeConversion.h"
#include "reports/quality_docs/DocGrid.h"

#include "core/SchoolRecord.h"
#include "platform/canvas/CanvasPages.h"
#include "platform/canvas/PageCheck.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/package/PackageReader.h"
#include "reports/framework/TableColumns.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const CanvasLabel *labelAt(const CanvasSection &s, double left, double top)
{
    for (const auto &c : s.controls()) {
        if (c->kind() != CanvasControlKind::Label)
            continue;
        const auto *l = static_cast<const CanvasLabel *>(c.get());
        if (std::abs(l->Left - left) < 0.05 && std::abs(l->Top - top) < 0.05)
            return l;
    }
    return nullptr;
}

QString captionAt(const CanvasSection &s, double left, double top)
{
    const CanvasLabel *l = labelAt(s, left, top);
    return l ? l->Caption : u("<none>");
}

} // namespace

struct OfficeOutputs : OfficeFixture {
    ShangJiaoExtras extras;
    ReportCanvas canvas;

    void layout(const RptSettings &s)
    {
        canvas.reset();
        shangJiaoJob([this] { return extras; }).layout(canvas, s, Progress{});
    }
    // The 小计 row of the total block, band by band.
    QStringList totalRow(const RptSettings &s)
    {
        const double W = s.printWidth, H = s.printHeight, Wt = (W - 1800) / 17;
        QStringList out;
        for (int k = 1; k <= 17; ++k)
            out << captionAt(canvas.Detail(), (k - 1) * Wt + 1915, H - 460);
        return out;
    }
};

TEST_F(OfficeOutputs, CanvasCellsAndPageParts)
{
    extras.tianBaoRen = u("王老师");
    extras.tianBaoDate = u("2026年12月12日");
    extras.style = 2;
    RptSettings s = settings();
    s.headerStyle.font.Size = 24; // caption cells draw it at 10
    s.dataStyle.font.Size = 22;   // data cells at 9
    layout(s);
    const CanvasSection &d = canvas.Detail();
    const double W = s.printWidth, H = s.printHeight, rowH = (H - 2800) / 4, Ws = (W - 5400) / 13;

    EXPECT_EQ(captionAt(d, 100, 100), u("学校"));
    EXPECT_EQ(captionAt(d, 1900, 100), loadSchool().name);
    EXPECT_EQ(captionAt(d, 0.4 * (W - 4800) + 3700, 100), u("王老师"));
    EXPECT_EQ(captionAt(d, W - 2900, 100), u("2026年12月12日"));
    EXPECT_EQ(captionAt(d, 100, 560), u("年\r\n \r\n \r\n级"));
    EXPECT_EQ(captionAt(d, 2500, 660), u("分数段分布人数"));
    EXPECT_EQ(captionAt(d, 700, H - 1020), u("400分"));
    // The band columns start at their rules, 15 twips right of their share.
    EXPECT_EQ(captionAt(d, 2515 + Ws, 1080), u("139.9\r\n～\r\n130"));
    EXPECT_EQ(labelAt(d, 100, 100)->Font.Size, 10);
    EXPECT_EQ(labelAt(d, 700, H - 1020)->Font.Size, 9);

    // The 语文 row: candidates, the statistics from the right, the bands
    // as count/running.
    const double top = 1780;
    EXPECT_EQ(captionAt(d, 715, top), u("语文"));
    EXPECT_EQ(captionAt(d, 1915, top), u("6"));
    EXPECT_EQ(captionAt(d, W - 500, top), u("66.67"));
    EXPECT_EQ(captionAt(d, W - 2300, top), u("93.24"));
    EXPECT_EQ(captionAt(d, W - 2900, top), u("140"));
    EXPECT_EQ(captionAt(d, 2515, top), u("1/1"));
    EXPECT_EQ(captionAt(d, 2515 + 12 * Ws, top), u("1/6")); // the running sum reaches every candidate
    EXPECT_EQ(captionAt(d, W - 2300, top + rowH), u(".5"));

    // The total block: per band and running, whatever the style.
    const QStringList row = totalRow(s);
    EXPECT_EQ(row[0], u("1"));
    EXPECT_EQ(row[15], u("2"));
    EXPECT_EQ(captionAt(d, 16 * ((W - 1800) / 17) + 1915, H - 180), u("7"));

    for (const char *name : {"ShapeWaiKuang", "lneTop", "lne2Top", "lne3Top", "bottomline"})
        EXPECT_NE(d.control(u(name)), nullptr) << name;
    const CanvasLabel *tag = canvas.PageFooter().label(u("Yema"));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Caption, u("(表十.样式③小计/累计) 共 1 页"));
}

TEST_F(OfficeOutputs, StyleTagsAndCells)
{
    const RptSettings s = settings();
    const double W = s.printWidth, Ws = (W - 5400) / 13;
    const char *tags[] = {"(表十.样式①小计) 共 1 页", "(表十.样式②累计) 共 1 页"};
    const char *lastBand[] = {"1", "6"};
    for (int style = 0; style < 2; ++style) {
        extras.style = style;
        layout(s);
        EXPECT_EQ(canvas.PageFooter().label(u("Yema"))->Caption, u(tags[style]));
        EXPECT_EQ(captionAt(canvas.Detail(), 2515 + 12 * Ws, 1780), u(lastBand[style]));
    }
}

TEST_F(OfficeOutputs, RecomputedTotalIsAWorkingValue)
{
    const QList<QVariantList> before = snapshot();
    RptSettings s = settings();
    s.calcAgain = true;
    s.subjects = list({"语文", "数学"});
    layout(s);
    // 语文 + 数学 per row: every counted total below 300.
    QStringList expected(17, u("0"));
    expected[16] = u("7");
    EXPECT_EQ(totalRow(s), expected);

    // With coefficients: 语文 counts five times.
    gDB.exec(QStringLiteral("INSERT INTO tsubdim (Year, Grade, Subject, Maxs, Es, liang, Jige, lows, discount) "
                            "VALUES (?, (SELECT Gcode FROM tGrade WHERE Grade='初一年'), '语文', 100, 90, 80, 60, 20, 5)"),
             {year});
    s.useDiscount = true;
    layout(s);
    const QStringList weighted = totalRow(s);
    EXPECT_EQ(weighted[0], u("3")); // 700, 699.75, 650
    EXPECT_EQ(weighted[8], u("1")); // 450 in 440~459.9
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OfficeOutputs, DocumentTablesAndPage)
{
    extras.style = 1;
    RptSettings s = settings();
    s.page.paperWidth = 29.7f;
    s.page.paperHeight = 21.0f;
    s.page.landscape = true;
    s.page.orientation = 2;
    const QString file = folder.file(u("office.docx"));
    const QList<QVariantList> before = snapshot();
    shangJiaoJob([this] { return extras; }).document(file, s, Progress{});
    EXPECT_EQ(snapshot(), before);

    // The document continues a table too wide for the page by columns, as
    // the PDF does, each part repeating the row headings: the parts read
    // side by side are the two tables of the report.
    const QString xml = documentXmlOf(file);
    const QString head = xml.left(xml.indexOf(u("<w:body>")) + 8);
    std::vector<DocGrid> parts;
    for (int from = xml.indexOf(u("<w:body>")) + 8, end; (end = xml.indexOf(u("</w:tbl>"), from)) >= 0; from = end + 8)
        parts.push_back(DocGrid::read(head + xml.mid(from, end + 8 - from)));
    const auto joined = [&](size_t first, size_t last, int headings) {
        QList<QStringList> rows(parts[first].rowCount());
        for (size_t p = first; p <= last; ++p) {
            EXPECT_EQ(parts[p].rowCount(), parts[first].rowCount()) << p;
            for (int r = 1; r <= std::min(parts[p].rowCount(), int(rows.size())); ++r)
                for (int c = p == first ? 1 : headings + 1; c <= parts[p].columnCount(); ++c)
                    rows[r - 1] << parts[p].text(r, c);
        }
        return rows;
    };
    // The subjects' table ends where the totals' caption begins.
    size_t totalsAt = 0;
    while (totalsAt < parts.size() && !parts[totalsAt].text(1, 1).startsWith(u("总分")))
        ++totalsAt;
    ASSERT_GT(totalsAt, 0u);
    ASSERT_LT(totalsAt, parts.size());
    EXPECT_EQ(parts[0].title, loadSchool().name + u("上交主管部门统计表"));
    const QList<QStringList> subjects = joined(0, totalsAt - 1, 2);
    ASSERT_EQ(subjects.size(), 5);
    ASSERT_EQ(subjects[0].size(), 20);
    EXPECT_EQ(subjects[0][0], u("统考科目"));
    EXPECT_EQ(subjects[0][3], u("139.9～130")); // line breaks are breaks, not text
    EXPECT_EQ(subjects[0][19], u("优秀率"));
    EXPECT_EQ(subjects[1][1], u("6"));
    EXPECT_EQ(subjects[1][14], u("6")); // running sum after the last band: all 6 candidates
    EXPECT_EQ(subjects[1][16], u("93.24"));
    EXPECT_EQ(subjects[2][16], u(".5"));
    EXPECT_EQ(subjects[3][19], u("0"));
    const QList<QStringList> totals = joined(totalsAt, parts.size() - 1, 1);
    ASSERT_EQ(totals.size(), 3);
    ASSERT_EQ(totals[0].size(), 18);
    EXPECT_EQ(totals[0][0], u("总分400"));
    EXPECT_EQ(totals[0][1], u("600以上"));
    EXPECT_EQ(totals[1][16], u("2"));
    EXPECT_EQ(totals[2][17], u("7"));

    // Read by a program we did not write: two tables in order and the
    // page of the chosen paper, turned.
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "no office program";
    const QStringList pdf = convertWithOffice({file}, u("pdf"), folder.path());
    ASSERT_EQ(pdf.size(), 1);
    QProcess info;
    info.start(u("pdfinfo"), {pdf[0]});
    waitToEnd(info);
    const QString infoText = QString::fromUtf8(info.readAll());
    EXPECT_TRUE(infoText.contains(QRegularExpression(u("Page size:\\s+841\\.[89]\\d* x 595\\.[23]")))) << infoText;
    QProcess text;
    text.start(u("pdftotext"), {u("-layout"), pdf[0], u("-")});
    waitToEnd(text);
    const QString words = QString::fromUtf8(text.readAll());
    // Narrow columns wrap the long captions; the short cells stand whole.
    EXPECT_GE(words.indexOf(u("语文")), 0) << words;
    EXPECT_LT(words.indexOf(u("语文")), words.indexOf(u("小计"))) << words;
}

TEST_F(OfficeOutputs, DocumentOnSixteenMo)
{
    RptSettings s = settings();
    s.page.paperWidth = 18.4f;
    s.page.paperHeight = 26.0f;
    s.page.paperCode = 13;
    const QString file = folder.file(u("b5.docx"));
    shangJiaoJob([this] { return extras; }).document(file, s, Progress{});
    const QString xml = documentXmlOf(file);
    // 18.4 x 26.0 cm in twentieths of a point.
    EXPECT_TRUE(xml.contains(u("w:w=\"10431\"")) || xml.contains(u("w:w=\"10432\""))) << xml.left(2000);
    EXPECT_TRUE(xml.contains(u("w:h=\"14740\"")) || xml.contains(u("w:h=\"14739\""))) << xml.left(2000);
}

TEST_F(OfficeOutputs, ProgressFollowsEachOutputsOrder)
{
    // The canvas: subjects 10 to 40, total bands 40 to 70, subject bands 70
    // to 100, then 0. The document: subjects 10 to 70, bands 60 to 70, total
    // bands 70 to 100, then 0.
    std::vector<double> values;
    const Progress record{[](bool) {}, [&](double v) { values.push_back(v); }};
    const RptSettings s = settings();
    buildShangJiaoRpt(canvas, s, extras, record);
    const std::vector<double> canvasValues = values;
    EXPECT_EQ(canvasValues.front(), 10);
    EXPECT_EQ(canvasValues.back(), 0);
    EXPECT_DOUBLE_EQ(canvasValues[2], 10 + 30.0 * 1 / 4);   // the second subject
    EXPECT_DOUBLE_EQ(canvasValues[5], 40 + 30.0 * 1 / 17);  // the first total band
    EXPECT_DOUBLE_EQ(canvasValues[22], 70);                 // the first subject's bands
    values.clear();
    writeShangJiaoWord(folder.file(u("p.docx")), s, extras, record);
    EXPECT_EQ(values.front(), 10);
    EXPECT_EQ(values.back(), 0);
    EXPECT_DOUBLE_EQ(values[2], 10 + 60.0 * 1 / 4);
    EXPECT_DOUBLE_EQ(values[5], 60);                        // the first subject's bands
    EXPECT_DOUBLE_EQ(values[9], 70 + 30.0 * 1 / 17);        // the first total band
}

TEST_F(OfficeOutputs, TheFillersNameIsPrintedOnANarrowPage)
{
    // A4 portrait: the name's box of 0.6 (W - 4800) - 3600 had no width,
    // so the name typed as 填报人 was silently not printed and 填报人 ran
    // into 填报日期. The name's box now takes its room from the school's.
    extras.tianBaoRen = u("欧阳诸葛长长名字");
    extras.tianBaoDate = u("2026年12月12日");
    RptSettings s = settings();
    s.printWidth = 10004.72f;
    layout(s);
    const double W = s.printWidth;
    const CanvasLabel *name = nullptr, *caption = nullptr, *school = nullptr, *dateCaption = nullptr;
    for (const auto &c : canvas.Detail().controls())
        if (c->kind() == CanvasControlKind::Label) {
            const auto *l = static_cast<const CanvasLabel *>(c.get());
            if (l->Caption == extras.tianBaoRen)
                name = l;
            else if (l->Caption == u("填报人"))
                caption = l;
            else if (l->Caption == loadSchool().name)
                school = l;
            else if (l->Caption == u("填报日期"))
                dateCaption = l;
        }
    ASSERT_TRUE(name && caption && school && dateCaption);
    EXPECT_NEAR(name->Left + name->Width, dateCaption->Left, 0.05); // up to 填报日期
    EXPECT_NEAR(dateCaption->Left + dateCaption->Width, W - 2900, 0.05);
    // Printed whole: smaller and wrapped if need be, never cut.
    const CanvasPages &pages = canvas.run();
    const PageItem *printed = nullptr;
    for (const PageItem &item : pages.pages.at(0).items)
        if (item.kind == PageItemKind::Text && item.text == extras.tianBaoRen)
            printed = &item;
    ASSERT_TRUE(printed);
    const QRectF ink = pagecheck::inkBox(*printed);
    EXPECT_LE(ink.width(), printed->rect.width() + 0.5);
    EXPECT_LE(ink.height(), printed->rect.height() + 0.5);
    EXPECT_NEAR(caption->Left + caption->Width, name->Left, 0.05);
    EXPECT_NEAR(school->Left + school->Width, caption->Left, 0.05);
    EXPECT_GT(school->Width, 0);

    // Without a name the school keeps what is left, and 填报人 stays clear
    // of 填报日期 all the same.
    extras.tianBaoRen.clear();
    layout(s);
    const CanvasLabel *alone = nullptr;
    for (const auto &c : canvas.Detail().controls())
        if (c->kind() == CanvasControlKind::Label && static_cast<const CanvasLabel *>(c.get())->Caption == u("填报人"))
            alone = static_cast<const CanvasLabel *>(c.get());
    ASSERT_TRUE(alone);
    EXPECT_LE(alone->Left + alone->Width, W - 4700 + 0.05);
}

TEST_F(OfficeOutputs, TheSchoolAndTheFillerPrintWholeOnBFiveUpright)
{
    // B5 upright: the fixed boxes of the filler row took all but 17 twips,
    // so the school's name was a sliver. 填报人 and 填报日期 now give up what
    // their captions do not need.
    RptSettings s = settings();
    s.printWidth = float((18.2 - 3.0) * TwipsPerCm - 200);
    for (const QString &filler : {QString(), u("欧阳诸葛长长名字")}) {
        extras.tianBaoRen = filler;
        extras.tianBaoDate = u("2026年12月12日");
        layout(s);
        const CanvasPages &pages = canvas.run();
        bool schoolSeen = false;
        for (const PageItem &item : pages.pages.at(0).items) {
            if (item.kind != PageItemKind::Text)
                continue;
            const bool wanted = item.text == loadSchool().name || item.text == u("填报人")
                                || item.text == u("填报日期") || (!filler.isEmpty() && item.text == filler);
            if (!wanted)
                continue;
            schoolSeen = schoolSeen || item.text == loadSchool().name;
            // Whole, on one line, at a readable size.
            EXPECT_EQ(pagecheck::printedLines(item).size(), 1) << item.text.toStdString();
            EXPECT_GE(item.font.Size, 6.5) << item.text.toStdString();
            EXPECT_LE(pagecheck::inkBox(item).width(), item.rect.width() + 0.5) << item.text.toStdString();
        }
        EXPECT_TRUE(schoolSeen);
        EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
    }
}

// B5 upright leaves the 13 subject bands 247 twips each, too narrow for
// "139.9" at the smallest size: the captions broke inside their figures.
// The form continues on a second page by band columns, each band once,
// the subjects, their statistics and the running totals carried on; a
// sheet, which has no page width, keeps every band on one page.
TEST_F(OfficeOutputs, OnBFiveUprightTheBandsContinueOnAnotherPage)
{
    extras.style = 2; // count/running
    RptSettings s = settings();
    s.printWidth = float((18.2 - 3.0) * TwipsPerCm - 200);
    layout(s);
    const CanvasPages &pages = canvas.run();
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(canvas.PageFooter().label(u("Yema"))->Caption, u("(表十.样式③小计/累计) 共 2 页"));
    EXPECT_EQ(pagecheck::faultText(pagecheck::brokenNumbers(pages)), "");
    EXPECT_EQ(pagecheck::faultText(pagecheck::figuresTooClose(pages)), "");
    QMap<QString, int> seen;
    for (int p = 0; p < pages.count(); ++p) {
        bool subject = false;
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (item.kind != PageItemKind::Text)
                continue;
            subject = subject || item.text == u("语文");
            if (item.text.contains(u("～")) || item.text.contains(u("~")) || item.text.contains(u("以")))
                seen[item.text] += 1;
        }
        EXPECT_TRUE(subject) << "page " << p + 1;
    }
    EXPECT_EQ(seen.size(), 13 + 17);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_TRUE(seen.contains(u("139.9\n～\n130")));
    // The last band of the 语文 row on the last page: every candidate.
    bool last = false;
    for (const PageItem &item : pages.pages[1].items)
        last = last || (item.kind == PageItemKind::Text && item.text == u("1/6"));
    EXPECT_TRUE(last);

    const NoPageWidth sheet;
    layout(s);
    EXPECT_EQ(canvas.run().count(), 1);
}
