#include "ExamRows.h"

ExamRows::ExamRows(const Exam &exam)
    : where(QStringLiteral("[year]=? AND [xueqi]=? AND [testt]=? AND [grade]=?")),
      gcode(exam.gcode)
{
    params << exam.year << exam.xueqi << exam.testt << int(gcode);
}

ExamRows &ExamRows::and_(const QString &condition, const QVariantList &values)
{
    where += QStringLiteral(" AND ") + condition;
    params << values;
    return *this;
}
