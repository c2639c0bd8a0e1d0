#pragma once

#include <QString>
#include <array>

// The preview's toolbar, addressed by position as the report dialogs set it
// up. Positions not named here are separators.
enum class PreviewToolId {
    Contents = 0,
    Print = 2,
    Copy = 4,
    Find = 6,
    SinglePage = 8,
    MultiPage = 9,
    ZoomOut = 11,
    ZoomIn = 12,
    Zoom = 13,
    PreviousPage = 15,
    NextPage = 16,
    PageBox = 17,
    Back = 19,
    Forward = 20,
};

struct PreviewTool {
    QString Caption;
    QString ToolTipText;
    bool Visible = true;
    bool Enabled = true;
};

class PreviewToolbar {
public:
    static constexpr int Count = 21;

    PreviewToolbar() { reset(); }
    void reset();

    // Out-of-range positions give a scratch tool that nothing reads.
    PreviewTool &Tools(int position);
    const PreviewTool &Tools(int position) const;
    PreviewTool &tool(PreviewToolId id) { return Tools(int(id)); }
    const PreviewTool &tool(PreviewToolId id) const { return Tools(int(id)); }
    static bool isSeparator(int position);

private:
    std::array<PreviewTool, Count> m_tools;
    PreviewTool m_scratch;
};
