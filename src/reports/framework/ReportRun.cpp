#include "ReportRun.h"

#include "PageFurniture.h"

#include "ReportKinds.h"
#include "ReportPage.h"
#include "platform/canvas/ReportCanvas.h"

namespace {
ClassTopXOpener g_topXOpener;
}

void setClassTopXOpener(ClassTopXOpener opener)
{
    g_topXOpener = std::move(opener);
}

const ClassTopXOpener &classTopXOpener()
{
    return g_topXOpener;
}

void layoutReport(ReportCanvas &rpt, const ReportJob &job, const RptSettings &s, const Progress &progress)
{
    // Every output: a page with no printable area is refused before the
    // canvas is touched; the families check their fixed parts in turn.
    checkPrintArea(s);
    const RptPage &p = s.page;
    int paperCode = p.paperCode;
    iniRptViewer(rpt, p.kind, p.paperWidth, p.paperHeight, p.bin, p.orientation, p.leftMargin, p.rightMargin,
                 p.topMargin, p.bottomMargin, paperCode);
    if (!p.caption.isEmpty())
        rpt.Caption = p.caption;
    if (job.layout)
        job.layout(rpt, s, progress);
    keepPageFurnitureApart(rpt);
}

void exportReport(ReportCanvas &rpt, CanvasFormat format, const QString &file)
{
    exportPages(rpt.run(), format, file);
}
