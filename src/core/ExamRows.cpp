#include "ExamRows.h"
#include "ExamKey.h"

ExamRows::ExamRows(const QString &year, const QString &xueqi, const QString &testt, const QString &grade)
    : where(QStringLiteral("[year]=? AND [xueqi]=? AND [testt]=? AND [grade]=?")),
      gcode(getGcode(grade))
{
    params << year << xueqi << testt << int(gcode);
}

ExamRows &ExamRows::and_(const QString &condition, const QVariantList &values)
{
    where += QStringLiteral(" AND ") + condition;
    params << values;
    return *this;
}

QString singleText(float value)
{
    return QString::number(double(value), 'g', 7);
}
