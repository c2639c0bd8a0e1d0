#include "ReportRun.h"

#include "PageFurniture.h"

#include "ReportKinds.h"
#include "ReportPage.h"
#include "TableColumns.h"
#include "core/ExamRows.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/canvas/PageCheck.h"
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
    // canvas is touched, and one that cannot hold what the report laid out
    // on it before anything is drawn or written.
    checkPrintArea(s);
    const RptPage &p = s.page;
    iniRptViewer(rpt, p);
    rpt.PageSettings.NoRightEdge = NoPageWidth::active();
    if (!p.caption.isEmpty())
        rpt.Caption = p.caption;
    if (job.layout) {
        try {
            job.layout(rpt, s, progress);
        } catch (const PageTooLow &e) {
            refusePageTooLow(e, s);
        }
    }
    keepPageFurnitureApart(rpt);
    checkPageHolds(rpt, s);
}

bool layoutHolds(const RptSettings &s, const std::function<void(ReportCanvas &)> &lay)
{
    ReportCanvas trial;
    iniRptViewer(trial, s.page);
    trial.PageSettings.NoRightEdge = NoPageWidth::active();
    try {
        lay(trial);
        keepPageFurnitureApart(trial);
        checkPageHolds(trial, s);
        return true;
    } catch (const PageRefusal &) {
        return false;
    } catch (const PageTooLow &) {
        return false;
    }
}

void exportReport(ReportCanvas &rpt, CanvasFormat format, const QString &file)
{
    // layoutReport has laid the pages out already and checked them; a
    // canvas a layout filled by itself is laid out here, and judged by the
    // same check before any file is written.
    if (rpt.pageCount() == 0) {
        const pagecheck::PageVerdict v = pagecheck::checkPages(rpt.run());
        if (!v.whole) {
            qCInfo(appLog).noquote() << "page refused:" << QString::fromStdString(v.fault);
            throw AppError(QStringLiteral("报表的页面放不下它的内容（文字被截断、重叠、压在表格线上或超出页边距），没有保存。"));
        }
    }
    exportPages(rpt.pages(), format, file);
}

void measureNamesAhead(const Exam &exam)
{
    QStringList names;
    try {
        const ExamRows rows(exam);
        Statement st(gDB, QStringLiteral("SELECT DISTINCT [stname] FROM [tHSR] WHERE ") + rows.where);
        st.bindAll(rows.params);
        while (st.step())
            names << st.value(0).toString();
    } catch (const AppError &) {
        return;
    }
    measureTableTextsAhead(names);
}
