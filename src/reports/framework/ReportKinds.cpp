/*
 * Turns a report kind into its preview caption and prepares a canvas before a layout fills it.
 * iniRptViewer looks the caption up through reportKindCaption, sets the preview toolbar, then
 * copies paper and margins into the canvas's page settings, converting centimetres to twips. It
 * takes the page as const, so defaults filled in here reach the canvas but not the caller's
 * settings.
 */
#include "ReportKinds.h"

#include "platform/canvas/ReportCanvas.h"

#include <utility>

namespace {

// A caption's position is its kind less one, so inserting or reordering entries renumbers the
// kinds after them.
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
    // This check keeps the index inside the table: kind 1 reads entry 0 and kind 30 entry 29.
    if (kind < 1 || kind > 30)
        return QString();
    return QString::fromUtf16(kKindCaptions[kind - 1]);
}

void iniRptViewer(ReportCanvas &rpt, const RptPage &page)
{
    const int kind = page.kind;
    float paperWidth = page.paperWidth, paperHeight = page.paperHeight;
    const float leftMargin = page.leftMargin, rightMargin = page.rightMargin;
    const float topMargin = page.topMargin, bottomMargin = page.bottomMargin;
    // Width and height default separately, so a page with only one of them at 0 keeps its other
    // figure.
    if (paperWidth == 0)
        paperWidth = 21.0f;
    if (paperHeight == 0)
        paperHeight = 29.7f;

    rpt.Tag = reportKindCaption(kind);
    rpt.Caption = rpt.Tag;

    PreviewToolbar &bar = rpt.Toolbar;
    // These tools are addressed by position, those below by id; position 2 is not in the list and
    // keeps its state.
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
    ps.PaperBin = page.bin;
    ps.Orientation = page.orientation;
    ps.PaperSize = page.paperCode;
    ps.PaperHeight = paperHeight * TwipsPerCm;
    ps.PaperWidth = paperWidth * TwipsPerCm;

    // Uses the width after the default: 0 with margins of 1.5 gives 21 - 3 = 18 cm, not a negative
    // width.
    rpt.PrintWidth = (paperWidth - leftMargin - rightMargin) * TwipsPerCm;

    ps.LeftMargin = leftMargin * TwipsPerCm;
    ps.RightMargin = rightMargin * TwipsPerCm;
    ps.TopMargin = topMargin * TwipsPerCm;
    ps.BottomMargin = bottomMargin * TwipsPerCm;
}
