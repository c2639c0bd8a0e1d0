#include "ExamRows.h"

#include <QStringList>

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

ExamRows &ExamRows::inClasses(const QList<int> &classes)
{
    QStringList marks, parts;
    QVariantList values;
    for (int cls : classes) {
        if (cls < 1) {
            if (parts.isEmpty())
                parts << QStringLiteral("coalesce([cls],0)<=0");
            continue;
        }
        marks << QStringLiteral("?");
        values << cls;
    }
    if (!marks.isEmpty())
        parts.prepend(QStringLiteral("[cls] IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    return and_(parts.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
                values);
}
