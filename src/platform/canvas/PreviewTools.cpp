/*
 * Keeps the state of a fixed row of toolbar slots; one bounds-checked lookup serves both raw
 * positions and PreviewToolId values, and reset() fills the slots through it.
 */
#include "PreviewTools.h"

void PreviewToolbar::reset()
{
    // Also drops captions and turns Visible and Enabled back on; separator slots keep an empty
    // tooltip.
    m_tools = {};
    auto tip = [this](PreviewToolId id, const QString &text) { tool(id).ToolTipText = text; };
    tip(PreviewToolId::Contents, QStringLiteral("目录"));
    tip(PreviewToolId::Print, QStringLiteral("打印"));
    tip(PreviewToolId::Copy, QStringLiteral("复制"));
    tip(PreviewToolId::Find, QStringLiteral("查找"));
    tip(PreviewToolId::SinglePage, QStringLiteral("单页"));
    tip(PreviewToolId::MultiPage, QStringLiteral("多页"));
    tip(PreviewToolId::ZoomOut, QStringLiteral("缩小"));
    tip(PreviewToolId::ZoomIn, QStringLiteral("放大"));
    tip(PreviewToolId::Zoom, QStringLiteral("显示比例"));
    tip(PreviewToolId::PreviousPage, QStringLiteral("前一页"));
    tip(PreviewToolId::NextPage, QStringLiteral("下一页"));
    tip(PreviewToolId::PageBox, QStringLiteral("页码"));
    tip(PreviewToolId::Back, QStringLiteral("后退"));
    tip(PreviewToolId::Forward, QStringLiteral("前进"));
}

PreviewTool &PreviewToolbar::Tools(int position)
{
    if (position < 0 || position >= Count) {
        // Cleared on each bad position, such as -1 or 21, so earlier stray writes don't carry
        // over.
        m_scratch = {};
        return m_scratch;
    }
    return m_tools[size_t(position)];
}

const PreviewTool &PreviewToolbar::Tools(int position) const
{
    return position < 0 || position >= Count ? m_scratch : m_tools[size_t(position)];
}

bool PreviewToolbar::isSeparator(int position)
{
    switch (position) {
    // The gaps in PreviewToolId, to be kept in step with it; out-of-range positions give false.
    case 1: case 3: case 5: case 7: case 10: case 14: case 18:
        return true;
    default:
        return false;
    }
}
