/*
 * Sums the selected subjects afresh as a temporary 总分, which counts only while the caller holds
 * the result.
 */
#include "WorkingTotal.h"

#include "StatsData.h"

std::unique_ptr<stats::WorkingField> workingTotal(const RptSettings &s)
{
    const QString total = QStringLiteral("总分");
    if (!s.calcAgain || !s.subjects.contains(total))
        return nullptr;
    const Exam exam = s.exam();
    return std::make_unique<stats::WorkingField>(exam, total, workingSums(exam, s.subjects, s.useDiscount));
}
