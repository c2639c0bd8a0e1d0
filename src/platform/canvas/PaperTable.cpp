#include "PaperTable.h"

#include "ReportCanvas.h"

#include <array>

namespace {

struct Paper {
    const char16_t *name;
    int code;       // from the name
    float width;    // cm; 0 when not written
    float height;
    int orientation;
    bool landscape;
    int nameCode;   // the code getPaperName knows it by
};

// In the order getPaperSize compares the names.
const std::array<Paper, 28> kPapers = {{
    {u"A4(21.0 x 29.7厘米)", 9, 21.0f, 29.7f, 1, false, 9},
    {u"A3(29.7 x 42.0厘米)", 8, 29.7f, 42.0f, 2, true, 8},
    {u"A4(Small,21.0 x 29.7厘米)", 10, 21.0f, 29.7f, 1, false, 10},
    {u"A5(14.8 x 21.0厘米)", 11, 14.8f, 21.0f, 1, false, 11},
    {u"B4(25.0 x 35.4厘米)", 12, 25.0f, 35.4f, 1, false, 12},
    {u"B5(18.2 x 25.7厘米)", 13, 18.2f, 25.7f, 1, true, 13},
    {u"Letter(21.59 x 27.94厘米)", 1, 21.59f, 27.94f, 1, false, 1},
    {u"Tabloid(27.94 x 43.18厘米)", 3, 27.94f, 43.18f, 2, true, 3},
    {u"Ledger(43.18 x 27.94厘米)", 4, 43.18f, 27.94f, 2, true, 4},
    {u"Legal(21.59 x 35.56厘米)", 5, 21.59f, 35.56f, 1, false, 5},
    {u"Statement(13.97 x 21.59厘米)", 6, 13.97f, 21.59f, 1, false, 6},
    {u"Executive(19.05 x 26.67厘米)", 7, 19.05f, 26.67f, 1, false, 7},
    {u"Folio(21.59 x 33.02厘米)", 14, 21.59f, 33.02f, 1, false, 14},
    {u"Quarto(21.5 x 27.5厘米)", 15, 21.5f, 27.5f, 1, false, 15},
    {u"Note(21.59 x 27.94厘米)", 18, 21.59f, 27.94f, 1, false, 18},
    {u"Envelope DL(11.0 x 22.0厘米)", 27, 11.0f, 22.0f, 1, false, 27},
    {u"Envelope C5(16.2 x 22.9厘米)", 28, 16.2f, 22.9f, 1, false, 28},
    {u"Envelope C3(32.4 x 45.8厘米)", 29, 32.4f, 45.8f, 2, true, 29},
    {u"Envelope C4(22.9 x 32.4厘米)", 30, 22.9f, 32.4f, 1, false, 30},
    {u"Envelope C6(11.4 x 16.2厘米)", 31, 11.4f, 16.2f, 1, false, 31},
    {u"Envelope C65(11.4 x 22.9厘米)", 32, 11.4f, 22.9f, 1, false, 32},
    {u"Envelope B4(25.0 x 35.3厘米)", 33, 25.0f, 35.3f, 1, false, 33},
    {u"Envelope B5(17.6 x 25.0厘米)", 34, 17.6f, 25.0f, 1, false, 34},
    {u"Envelope B6( 17.6 x 12.5厘米)", 35, 17.6f, 12.5f, 1, false, 35},
    {u"Envelope(11.0 x 23.0厘米)", 36, 11.0f, 23.0f, 1, false, 36},
    {u"用户自定义版面", 255, 0.0f, 0.0f, 1, false, 255},
    // The Chinese sheets print on the codes of A3 and B5.
    {u"8开(26.0 x 36.8厘米)", 8, 26.0f, 36.8f, 2, true, 100},
    {u"16开(18.4 x 26.0厘米)", 13, 18.4f, 26.0f, 1, false, 101},
}};

const char16_t *const kKindCaptions[30] = {
    u"教学质量一览表",
    u"总分分数段分布表",
    u"班级(年级)成绩明细表",
    u"班级(年级)成绩排名表",
    u"班级(年级)成绩成绩条",
    u"总分前N名分布一览表",
    u"学生名单表",
    u"空白学生成绩表",
    u"分班总分人数分布一览表",
    u"送交上级主管部门统计表",
    u"教师教学质量评估表",
    u"班主任及科任老师教学评估表",
    u"考室编排表(按班级分页)",
    u"考室编排表(按考室分页)",
    u"考室桌面贴条",
    u"考室座位排列表",
    u"学生考试证",
    u"学生成绩明细表(标准分及原始分)",
    u"双次学生成绩跟踪表",
    u"多次学生成绩跟踪表",
    u"班级(年级)ABCD制成绩简明表",
    u"班级(年级)ABCD制成绩详细表",
    u"教学质量对比跟踪一览表",
    u"单次学生成绩报送单",
    u"单科分数段人数分布一览表",
    u"多次学生成绩报送单",
    u"各班各科分数段人数分布一览表",
    u"各科两端分布一览表",
    u"各班总分名次分布明细表",
    u"各班单科名次分布明细表",
};

} // namespace

QString reportKindCaption(int kind)
{
    if (kind < 1 || kind > 30)
        return QString();
    return QString::fromUtf16(kKindCaptions[kind - 1]);
}

void iniRptViewer(ReportCanvas &rpt, int kind, float paperWidth, float paperHeight, int bin, int orientation,
                  float leftMargin, float rightMargin, float topMargin, float bottomMargin, int paperCode)
{
    if (paperWidth == 0)
        paperWidth = 21.0f;
    if (paperHeight == 0)
        paperHeight = 29.7f;

    rpt.Tag = reportKindCaption(kind);
    rpt.Caption = rpt.Tag;

    PreviewToolbar &bar = rpt.Toolbar;
    for (int hidden : {0, 1, 3, 4, 5, 6})
        bar.Tools(hidden).Visible = false;
    PreviewTool &print = bar.tool(PreviewToolId::Print);
    print.Caption = QStringLiteral("打印");
    print.Enabled = true;
    print.ToolTipText = QStringLiteral("打印");
    bar.tool(PreviewToolId::SinglePage).ToolTipText = QStringLiteral("单页");
    bar.tool(PreviewToolId::MultiPage).ToolTipText = QStringLiteral("多页");
    bar.tool(PreviewToolId::ZoomOut).ToolTipText = QStringLiteral("缩小");
    bar.tool(PreviewToolId::ZoomIn).ToolTipText = QStringLiteral("放大");
    bar.tool(PreviewToolId::PreviousPage).ToolTipText = QStringLiteral("前一页");
    bar.tool(PreviewToolId::NextPage).ToolTipText = QStringLiteral("下一页");
    for (auto [id, text] : {std::pair{PreviewToolId::Back, u"后退"}, std::pair{PreviewToolId::Forward, u"前进"}}) {
        bar.tool(id).ToolTipText = QString::fromUtf16(text);
        bar.tool(id).Caption = QString::fromUtf16(text);
    }

    CanvasPageSettings &ps = rpt.PageSettings;
    ps.PaperBin = bin;
    ps.Orientation = orientation;
    ps.PaperSize = paperCode;
    ps.PaperHeight = paperHeight * TwipsPerCm;
    ps.PaperWidth = paperWidth * TwipsPerCm;

    rpt.PrintWidth = (paperWidth - leftMargin - rightMargin) * TwipsPerCm;

    ps.LeftMargin = leftMargin * TwipsPerCm;
    ps.RightMargin = rightMargin * TwipsPerCm;
    ps.TopMargin = topMargin * TwipsPerCm;
    ps.BottomMargin = bottomMargin * TwipsPerCm;
}

QString getPaperName(int code)
{
    for (const Paper &p : kPapers) {
        if (p.nameCode == code)
            return QString::fromUtf16(p.name);
    }
    return QString();
}

int getPaperSize(const QString &name, float &width, float &height, int &orientation, bool &landscape)
{
    for (const Paper &p : kPapers) {
        if (name == QStringView(p.name)) {
            if (p.width > 0) {
                width = p.width;
                height = p.height;
            }
            orientation = p.orientation;
            landscape = p.landscape;
            return p.code;
        }
    }
    orientation = 1;
    landscape = false;
    return 9;
}

int getPaperSourceCode(ReportCanvas &rpt, const QString &binName)
{
    for (const PrinterBin &bin : rpt.printerBins()) {
        if (bin.name == binName)
            return bin.code;
    }
    return 7;
}
