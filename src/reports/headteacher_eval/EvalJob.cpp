/*
 * Builds the two callbacks that produce the evaluation, one for the canvas and one for the
 * document. Each asks for the dialog's choices when it runs, then computes inside one transaction.
 */
#include "EvalJob.h"

#include "HeadTeacherEval.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "reports/framework/StatsData.h"
#include "reports/framework/WorkingTotal.h"

ReportJob headTeacherEvaluationJob(std::function<EvalOptions()> options)
{
    ReportJob job;
    job.layout = [options](ReportCanvas &rpt, const RptSettings &s, const Progress &progress) {
        const EvalOptions o = options();
        Transaction unit(gDB);
        const auto total = workingTotal(s);
        const HeadTeacherEvaluation m = computeHeadTeacherEvaluation(s, o, progress);
        // The layout that follows draws from the finished model alone, so the transaction can end
        // here.
        unit.commit();
        layoutHeadTeacherEvaluation(rpt, s, m, o.form);
    };
    job.document = [options](const QString &file, const RptSettings &s, const Progress &progress) {
        const EvalOptions o = options();
        Transaction unit(gDB);
        // Declared after the transaction, so it is destroyed before it, also when an exception
        // leaves the block.
        const auto total = workingTotal(s);
        if (o.form == EvalForm::Cross)
            writeTeAndBanZhurenWord(file, s, o, progress);
        else
            writeTeAndBanZhurenWordEX(file, s, o, progress);
        unit.commit();
    };
    return job;
}
