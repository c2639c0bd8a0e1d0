/*
 * Wraps the office table's two outputs, canvas and document, into a job. Each run fetches its
 * extras anew, opens a transaction, sets up a working total if recalculation is asked for, makes
 * the output and then commits.
 */
#include "OfficeReport.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "reports/framework/StatsData.h"

#include <memory>

namespace {

// The recomputed total lives only while the output is made.
std::unique_ptr<stats::WorkingField> workingTotalOf(const RptSettings &s)
{
    // A null pointer means no working field is set up.
    if (!s.calcAgain)
        return nullptr;
    return std::make_unique<stats::WorkingField>(s.exam(), QStringLiteral("总分"),
                                                 workingSums(s.exam(), s.subjects, s.useDiscount));
}

} // namespace

ReportJob shangJiaoJob(std::function<ShangJiaoExtras()> extras)
{
    ReportJob job;
    job.layout = [extras](ReportCanvas &rpt, const RptSettings &s, const Progress &progress) {
        const ShangJiaoExtras x = extras();
        Transaction unit(gDB);
        // Must stay a named local: the working field has to live until the output has been made.
        const auto total = workingTotalOf(s);
        buildShangJiaoRpt(rpt, s, x, progress);
        unit.commit();
    };
    job.document = [extras](const QString &file, const RptSettings &s, const Progress &progress) {
        const ShangJiaoExtras x = extras();
        Transaction unit(gDB);
        const auto total = workingTotalOf(s);
        writeShangJiaoWord(file, s, x, progress);
        unit.commit();
    };
    return job;
}
