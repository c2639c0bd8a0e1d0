/*
 * Builds the SQL conditions that pick one exam's score rows and narrow them by class. ExamRows
 * keeps the condition text and its bound values in step, while the free functions supply the class
 * conditions and answer the same class questions for values already read.
 */
#include "ExamRows.h"

#include <QStringList>

ExamRows::ExamRows(const Exam &exam)
    : where(QStringLiteral("[year]=? AND [xueqi]=? AND [testt]=? AND [grade]=?")),
      gcode(exam.gcode)
{
    // The order must match the placeholders in where, as values are bound by position.
    params << exam.year << exam.xueqi << exam.testt << int(gcode);
}

// The condition is joined without brackets, so one containing OR must bring its own, as
// classesCondition does.
ExamRows &ExamRows::and_(const QString &condition, const QVariantList &values)
{
    where += QStringLiteral(" AND ") + condition;
    params << values;
    return *this;
}

ExamRows &ExamRows::inClasses(const QList<int> &classes)
{
    QVariantList values;
    const QString condition = classesCondition(classes, values);
    return and_(condition, values);
}

ExamRows &ExamRows::outsideClasses(const QVector<qint16> &leftOut)
{
    if (leftOut.isEmpty())
        return *this;
    QVariantList values;
    const QString condition = outsideClassesCondition(leftOut, values);
    return and_(condition, values);
}

namespace {
// A row's class as a class list names it: none or below 1 is 0. A Null
// class compared with a number would drop the row from either side of a
// condition.
const QString kListedClass = QStringLiteral("(CASE WHEN [cls]>=1 THEN [cls] ELSE 0 END)");
} // namespace

// Classes 3, 0 and 5 give "([cls] IN (?,?) OR (coalesce([cls],0)<1))" with 3 and 5 appended to
// values.
QString classesCondition(const QList<int> &classes, QVariantList &values)
{
    QStringList marks, parts;
    bool classless = false;
    for (int cls : classes) {
        if (cls < 1) {
            classless = true;
            continue;
        }
        marks << QStringLiteral("?");
        values << cls;
    }
    if (!marks.isEmpty())
        parts << QStringLiteral("[cls] IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    if (classless)
        parts << withoutClassCondition();
    return parts.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

bool leavesNoClassOut(const QVector<qint16> &leftOut)
{
    // A lone 0 leaves nothing out, but 0 together with 3 leaves out both the classless rows and
    // class 3.
    return leftOut.isEmpty() || (leftOut.size() == 1 && leftOut.first() <= 0);
}

QString outsideClassesCondition(const QVector<qint16> &leftOut, QVariantList &values)
{
    if (leavesNoClassOut(leftOut))
        return QStringLiteral("1");
    QStringList marks;
    for (qint16 cls : leftOut) {
        marks << QStringLiteral("?");
        // Matches kListedClass, which turns a class below 1 into 0.
        values << int(cls < 1 ? 0 : cls);
    }
    return kListedClass + QStringLiteral(" NOT IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

int listedClass(const QVariant &cls)
{
    if (cls.isNull())
        return 0;
    // Text that is no number converts to 0 and so also counts as no class.
    const int n = cls.toInt();
    return n < 1 ? 0 : n;
}

bool withoutClass(const std::optional<int> &cls)
{
    return !cls || *cls < 1;
}

QString withoutClassCondition()
{
    // Without coalesce a Null class would make the comparison Null and the row would not match.
    return QStringLiteral("(coalesce([cls],0)<1)");
}
