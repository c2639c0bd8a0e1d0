/*
 * Runs the overview's two outputs, the canvas layout and the document, each in one transaction on
 * gDB. The commit comes last, so an exception from the builder or the writer skips it. Document
 * writers sit in one slot per form, shared by the setter, the getter and writeOverviewDocument.
 */
#include "QualityJob.h"

#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "reports/framework/StatsData.h"
#include "reports/framework/WorkingTotal.h"

namespace {

OverviewDocumentWriter &writerOf(OverviewForm form)
{
    // Both slots start as empty functions, which is what the test for a missing writer relies on.
    static OverviewDocumentWriter cross, segment;
    return form == OverviewForm::Cross ? cross : segment;
}

} // namespace

ReportJob overviewJob(OverviewForm form, std::function<QualityExtras()> extras)
{
    ReportJob job;
    job.layout = [form, extras](ReportCanvas &rpt, const RptSettings &s, const Progress &progress) {
        // Another report kind sets up the page and lays nothing out.
        if (s.page.kind != 1)
            return;
        const QualityExtras x = extras();
        Transaction unit(gDB);
        // Held until the step ends; being declared after unit, it is destroyed before unit, on an
        // exception too.
        const auto total = workingTotal(s);
        if (form == OverviewForm::Cross)
            buildJiaoxueZhiliangRpt(rpt, s, x, progress);
        else
            buildJiaoxueZhiliangRptEX(rpt, s, x, progress);
        unit.commit();
    };
    return job;
}

void setOverviewDocumentWriter(OverviewForm form, OverviewDocumentWriter writer)
{
    writerOf(form) = std::move(writer);
}

const OverviewDocumentWriter &overviewDocumentWriter(OverviewForm form)
{
    return writerOf(form);
}

void writeOverviewDocument(OverviewForm form, const QString &file, const RptSettings &s, const QualityExtras &x,
                           const Progress &progress)
{
    const OverviewDocumentWriter &writer = writerOf(form);
    if (!writer)
        throw AppError(QStringLiteral("该报表的Word文档尚未提供"));
    Transaction unit(gDB);
    const auto total = workingTotal(s);
    writer(file, s, x, progress);
    unit.commit();
}
