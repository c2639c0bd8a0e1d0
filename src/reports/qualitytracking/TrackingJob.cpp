/*
 * Builds the two callbacks through which the report frame draws the tracking table on a canvas or
 * writes it as a document. Both take the same path: read the options, open a transaction, set up
 * the total, run the chosen form, commit.
 */
#include "TrackingReport.h"

#include "db/Globals.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportJob.h"
#include "reports/framework/StatsData.h"
#include "reports/framework/WorkingTotal.h"

ReportJob trackingJob(TrackingForm form, std::function<QualityTrackingExtras()> extras)
{
    ReportJob job;
    job.layout = [form, extras](ReportCanvas &canvas, const RptSettings &s, const Progress &progress) {
        // Called when the job runs, not when it is built, so choices made in the dialog since then
        // count.
        const QualityTrackingExtras x = extras();
        Transaction unit(gDB);
        // Not used by name, but held until the output is done; declared after the transaction, it
        // is destroyed before it.
        const auto total = workingTotal(s);
        if (form == TrackingForm::Cross)
            buildGenZongRpt(canvas, s, x, progress);
        else
            buildGenZongRptEX(canvas, s, x, progress);
        unit.commit();
    };
    job.document = [form, extras](const QString &file, const RptSettings &s, const Progress &progress) {
        const QualityTrackingExtras x = extras();
        Transaction unit(gDB);
        const auto total = workingTotal(s);
        if (form == TrackingForm::Cross)
            writeGenZongWord(file, s, x, progress);
        else
            writeGenZongWordEX(file, s, x, progress);
        unit.commit();
    };
    return job;
}
