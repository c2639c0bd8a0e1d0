// The three reports on the canvas and as documents: geometry against the
// formulas, the cells, the pages, and the score rows left as they were.
#include "ProcessRun.h"
#include "DocumentXml.h"
#include "RankingFixture.h"
#include "OfficeConversion.h"

#include "core/SchoolRecord.h"
#include "platform/base/AppError.h"
#include "platform/canvas/PageCheck.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/package/PackageReader.h"
#include "reports/ranking/RankingReport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include "reports/framework/CanvasTable.h"

#include <gtest/gtest.h>

namespace {

std::vector<const CanvasLabel *> labels(const CanvasSection &s)
{
    std::vector<const CanvasLabel *> out;
    for (const auto &c : s.controls())
        if (c->kind() == CanvasControlKind::Label)
            out.push_back(static_cast<const CanvasLabel *>(c.get()));
    return out;
}

const CanvasLabel *labelAt(const CanvasSection &s, double left, double top)
{
    for (const CanvasLabel *l : labels(s))
        if (std::abs(l->Left - left) < 0.05 && std::abs(l->Top - top) < 0.05)
            return l;
    return nullptr;
}

QString captionAt(const CanvasSection &s, double left, double top)
{
    const CanvasLabel *l = labelAt(s, left, top);
    return l ? l->Caption : u("<none>");
}

int countKind(const CanvasSection &s, CanvasControlKind kind)
{
    int n = 0;
    for (const auto &c : s.controls())
        n += c->kind() == kind;
    return n;
}

// The both-ends table of the first and last places.
void buildBothEnds(ReportCanvas &rpt, const RptSettings &s, int first, int last)
{
    BothEndsSettings b;
    b.first = first;
    b.last = last;
    buildLiangDuanFBRpt(rpt, s, b, {});
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    waitToEnd(p);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

struct RankingOutputs : RankingFixture {
    ReportCanvas canvas;
};

TEST_F(RankingOutputs, TopNBlocksAtTheirPlaces)
{
    RptSettings s = settings();
    s.calcAgain = true;
    s.chineseClsName = true;
    s.subTitleStyle.text = u("副标题");
    s.dataStyle.font.Name = u("黑体");
    const auto before = snapshot();
    buildZFQianNRpt(canvas, s, TopNSettings{{3, 500}, RankStyle::Competition}, {});
    EXPECT_EQ(snapshot(), before);

    const double PW = s.printWidth, PH = s.printHeight;
    const double BH = PH / 2, RH = BH / 6, CW = PW / 6;
    const CanvasSection &d = canvas.Detail();
    EXPECT_EQ(countKind(d, CanvasControlKind::Shape), 2);
    EXPECT_EQ(countKind(d, CanvasControlKind::Line), 2 * (4 + 5));
    // Block 2 (N = 500) starts at BH + 100, its caption over the width.
    EXPECT_EQ(captionAt(d, 100, 100), u("总分前3名"));
    EXPECT_EQ(captionAt(d, 100, BH + 100), u("总分前500名"));
    // Columns run between their rules (110 + c × CW), the first from the frame.
    const auto colLeft = [&](int c) { return c == 0 ? 100 : 110 + c * CW; };
    const char *heads[] = {"科目", "最低分", "最高分", "一班", "二班", "年段"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(captionAt(d, colLeft(c), 100 + RH), u(heads[c])) << c;
    // The total row of N = 3: 150 three times, two of class 1.
    const double Y = 100 + 2 * RH;
    const char *total[] = {"总分", "150", "150", "2", "1", "3"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(captionAt(d, colLeft(c), Y), u(total[c])) << c;
    // Labels of the data font: the row and the headers; the figures keep
    // the canvas's own font.
    EXPECT_EQ(labelAt(d, 100, Y)->Font.Name, u("黑体"));
    EXPECT_EQ(labelAt(d, 110 + CW, Y)->Font.Name, CanvasFont{}.Name);
    EXPECT_EQ(captionAt(d, 110 + 5 * CW, BH + 100 + 2 * RH), u("8")); // N = 500 takes all
    auto *shape = static_cast<const CanvasShape *>(d.controls()[0].get());
    EXPECT_NEAR(shape->Height, BH - RH, 0.05);

    auto *tag = dynamic_cast<CanvasLabel *>(canvas.control(u("Yema")));
    EXPECT_EQ(tag->Caption, u("(表五.样式①)共 1 页"));
    auto *title = dynamic_cast<CanvasLabel *>(canvas.control(u("mainTitle")));
    EXPECT_EQ(title->Caption, loadSchool().name + u("总分前N名一览表"));
    EXPECT_NEAR(title->Height, 0.6 * TwipsPerCm, 0.01);
    auto *date = dynamic_cast<CanvasLabel *>(canvas.control(u("fldDate")));
    EXPECT_NEAR(date->Top, 0.6 * TwipsPerCm, 0.01); // on the subtitle's band
}

TEST_F(RankingOutputs, BothEndsRowsShrinkToTheHeightInsteadOfOverflowing)
{
    RptSettings s = settings();
    struct Case {
        int first, last;
        double rowHeight;
    } cases[] = {{10, 10, 280}, {40, 40, 280 * 81 > s.printHeight ? s.printHeight / 81 : 280}};
    for (const Case &c : cases) {
        ReportCanvas rpt;
        buildBothEnds(rpt, s, c.first, c.last);
        const CanvasSection &d = rpt.Detail();
        auto *frame = static_cast<const CanvasShape *>(d.controls()[0].get());
        EXPECT_NEAR(frame->Height, (c.first + c.last + 1) * c.rowHeight, 0.1) << c.first;
        const double colW = s.printWidth / 4;
        EXPECT_EQ(captionAt(d, 100, 100), u("名次"));
        EXPECT_EQ(captionAt(d, 100 + 3 * colW, 100), u("总分"));
        EXPECT_EQ(captionAt(d, 100, c.first * c.rowHeight + 100), QStringLiteral("前%1名").arg(c.first));
        EXPECT_EQ(captionAt(d, 100, (c.first + c.last) * c.rowHeight + 100), u("后1名"));
        // The lowest total in the last row, in its middle, clear of the
        // rules above and below.
        const CanvasLabel *last = labelAt(d, 100 + 3 * colW, (c.first + c.last) * c.rowHeight + 100);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->Caption, name(6) + u("40"));
        EXPECT_EQ(last->VerticalAlignment, CanvasVAlign::Middle);
    }

    // Rows that would come out lower than a line of the smallest print
    // (60 and 60 on this page) keep the height of that line and continue
    // on a further page under the heading row again.
    ReportCanvas rpt;
    buildBothEnds(rpt, s, 60, 60);
    const CanvasSection &d = rpt.Detail();
    ASSERT_GT(s.printHeight / 121, 0);
    const double r = TableRows::lowestRow(s.dataStyle.font), span = s.printHeight + 200;
    ASSERT_LT(s.printHeight / 121, r);
    const int perPage = int((s.printHeight - r) / r);
    ASSERT_LT(perPage, 120);
    EXPECT_EQ(d.PageBreaks, std::vector<double>{span});
    const double colW = s.printWidth / 4;
    for (const double top : {100.0, span + 100})
        EXPECT_EQ(captionAt(d, 100 + 3 * colW, top), u("总分")) << top;
    EXPECT_EQ(captionAt(d, 100, perPage * r + 100), bothEndsRowLabel(perPage, 60, 60));
    EXPECT_EQ(captionAt(d, 100, span + (120 - perPage) * r + 100), u("后1名"));
    const CanvasLabel *last = labelAt(d, 100 + 3 * colW, span + (120 - perPage) * r + 100);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Caption, name(6) + u("40"));
    EXPECT_EQ(last->Height, r);
    EXPECT_EQ(rpt.PageFooter().label(u("Yema")) ? rpt.PageFooter().label(u("Yema"))->Caption
                                                : rpt.PageHeader().label(u("Yema"))->Caption,
              u("(表二十九.样式①)共 2 页"));
}

// A name is followed directly by its score ("WMWMWMWMWM100"): a Latin name
// is one word with it, which a narrow column wraps where its line is full.
// Whatever the name's length, the score stays whole.
TEST_F(RankingOutputs, ALatinNameWrapsBeforeItsScore)
{
    RptSettings s = settings();
    for (int letters = 10; letters <= 44; ++letters) {
        QString latin;
        for (int i = 0; i < letters; ++i)
            latin += QLatin1Char(i % 2 ? 'M' : 'W');
        gDB.exec(QStringLiteral("UPDATE tHSR SET stname=?, [数学]='100' WHERE rowid=?"), {latin, rowids[5]});
        ReportCanvas rpt;
        buildBothEnds(rpt, s, 2, 2);
        const CanvasPages &pages = rpt.run();
        EXPECT_TRUE(pagecheck::brokenNumbers(pages).empty()) << letters << ": " << pagecheck::brokenNumbers(pages)[0];
        bool printed = false;
        for (const CanvasPage &page : pages.pages)
            for (const PageItem &item : page.items)
                if (item.kind == PageItemKind::Text && item.text == latin + u("100")) {
                    printed = true;
                    EXPECT_TRUE(pagecheck::printedLines(item).last().endsWith(u("100"))) << letters;
                }
        EXPECT_TRUE(printed) << letters;
    }
}

TEST_F(RankingOutputs, RankBandsAndTheHeaderAloneForNoWidth)
{
    RptSettings s = settings();
    s.chineseClsName = true; // the band table names classes by digits anyway
    RankBandSettings b;
    b.start = 1;
    b.end = 8;
    b.width = 2;
    buildMingciDetailRpt(canvas, s, b, {});
    const double w = s.printWidth / 5, r = 280;
    const CanvasSection &d = canvas.Detail();
    const char *head[] = {"名次段", "段均分", "1班", "2班", "年级"};
    const char *band1[] = {"1-2", "999.5", "2/2", "0/0", "2/2"};
    const char *band4[] = {"7-8", "993.5", "0/4", "2/4", "2/8"};
    for (int j = 0; j < 5; ++j) {
        // Each column starts at its rule, 15 twips right of its share.
        const double left = j == 0 ? 100 : j * w + 115;
        EXPECT_EQ(captionAt(d, left, 100), u(head[j])) << j;
        EXPECT_EQ(captionAt(d, left, r + 100), u(band1[j])) << j;
        EXPECT_EQ(captionAt(d, left, 4 * r + 100), u(band4[j])) << j;
    }
    EXPECT_EQ(dynamic_cast<CanvasLabel *>(canvas.control(u("Yema")))->Caption, u("(表三十.样式①)共 1 页"));

    ReportCanvas empty;
    b.width = 0;
    buildMingciDetailRpt(empty, s, b, {});
    EXPECT_EQ(labels(empty.Detail()).size(), 5u);
    auto *frame = static_cast<const CanvasShape *>(empty.Detail().controls()[0].get());
    EXPECT_NEAR(frame->Height, 280, 0.01);

    // 50 bands shrink to the height: H / (n + 2).
    ReportCanvas many;
    b.width = 10;
    b.end = 500;
    buildMingciDetailRpt(many, s, b, {});
    auto *tall = static_cast<const CanvasShape *>(many.Detail().controls()[0].get());
    EXPECT_NEAR(tall->Height, 51 * s.printHeight / 52, 0.1);

    // 250 bands would shrink below a line of the smallest print: they keep
    // that line's height and continue on further pages under the heading,
    // the running counts carried on.
    ReportCanvas longer;
    b.width = 2;
    buildMingciDetailRpt(longer, s, b, {});
    const CanvasSection &l = longer.Detail();
    const double lowest = TableRows::lowestRow(s.dataStyle.font), span = s.printHeight + 200;
    const int perPage = int((s.printHeight - lowest) / lowest);
    const int pages = (250 + perPage - 1) / perPage;
    ASSERT_GT(pages, 1);
    EXPECT_EQ(int(l.PageBreaks.size()), pages - 1);
    for (int p = 0; p < pages; ++p)
        EXPECT_EQ(captionAt(l, 100, p * span + 100), u("名次段")) << p;
    const double lastTop = (pages - 1) * span + (250 - (pages - 1) * perPage) * lowest + 100;
    EXPECT_EQ(captionAt(l, 100, lastTop), u("499-500"));
    const QString gradeRunning = captionAt(l, 4 * w + 115, lastTop);
    EXPECT_NE(gradeRunning, u("<none>"));
    EXPECT_EQ(gradeRunning, captionAt(many.Detail(), 4 * w + 115, 50 * tall->Height / 51 + 100));
    EXPECT_EQ(dynamic_cast<CanvasLabel *>(longer.control(u("Yema")))->Caption, u("(表三十.样式①)共 %1 页").arg(pages));
}

TEST_F(RankingOutputs, DocumentsTablesMergesAndPages)
{
    RptSettings s = settings();
    s.calcAgain = true;
    s.chineseClsName = false;
    const auto before = snapshot();
    const QString topN = folder.file(u("前N名.docx"));
    writeZFQianNWord(topN, s, TopNSettings{{30, 80}, RankStyle::Competition}, {});
    const QString ends = folder.file(u("两端.docx"));
    writeLiangDuanFBWord(ends, s, BothEndsSettings{2, 2, 0, RankStyle::Competition}, {});
    const QString bands = folder.file(u("名次段.docx"));
    s.page.paperWidth = 36.8f; // 8开, as the dialog shows it turned
    s.page.paperHeight = 26.0f;
    s.page.landscape = true;
    s.page.orientation = 2;
    s.page.paperCode = 100;
    writeMingciDetailWord(bands, s, RankBandSettings{1, 8, 2, RankStyle::Competition, false}, {});
    EXPECT_EQ(snapshot(), before);

    const QString xml = documentXmlOf(topN);
    // A table per limit in list order, row 1 merged over the 2 + 4 columns.
    EXPECT_EQ(xml.count(u("<w:tbl>")), 2);
    EXPECT_EQ(xml.count(u("<w:gridSpan w:val=\"6\"/>")), 2);
    EXPECT_LT(xml.indexOf(u("总分前30名")), xml.indexOf(u("总分前80名")));
    EXPECT_TRUE(xml.contains(u("<w:top w:val=\"single\"")));
    const QString landscape = documentXmlOf(bands);
    const QRegularExpression size(u("<w:pgSz w:w=\"(\\d+)\" w:h=\"(\\d+)\" w:orient=\"landscape\"/>"));
    const auto m = size.match(landscape);
    ASSERT_TRUE(m.hasMatch()) << landscape.mid(landscape.indexOf(u("<w:pgSz")), 90);
    EXPECT_NEAR(m.captured(1).toInt(), 36.8 * 566.9291, 2);

    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString log;
    const QStringList txt = convertWithOffice({topN, ends, bands}, u("txt:Text (encoded):UTF8"), folder.path(), &log);
    ASSERT_EQ(txt.size(), 3) << log;
    const QString t0 = QString::fromUtf8(readFile(txt[0]));
    EXPECT_TRUE(t0.contains(loadSchool().name + u("总分前N名一览表")));
    for (const char *cell : {"总分前30名", "科目", "最低分", "最高分", "1班", "2班", "年段", "语文", "数学"})
        EXPECT_TRUE(t0.contains(u(cell))) << cell;
    const QString t1 = QString::fromUtf8(readFile(txt[1]));
    for (const QString &cell : {u("名次"), u("前1名"), u("后1名"), name(0) + u("90"), name(6) + u("40")})
        EXPECT_TRUE(t1.contains(cell)) << cell;
    const QString t2 = QString::fromUtf8(readFile(txt[2]));
    for (const char *cell : {"名次段", "段均分", "1-2", "2/2", "2/8"})
        EXPECT_TRUE(t2.contains(u(cell))) << cell;
    const QStringList pdf = convertWithOffice({bands}, u("pdf"), folder.path(), &log);
    ASSERT_EQ(pdf.size(), 1) << log;
    const QString info = run(u("pdfinfo"), {pdf[0]});
    EXPECT_TRUE(info.contains(u("landscape")) || info.contains(u("1043"))) << info;
}

TEST_F(RankingOutputs, AFailedDocumentLeavesNoFile)
{
    const QString target = folder.file(u("无此目录/报表.docx"));
    EXPECT_THROW(writeMingciDetailWord(target, settings(), RankBandSettings{}, {}), AppError);
    EXPECT_FALSE(QFileInfo::exists(target));
}
