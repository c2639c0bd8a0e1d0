/*
 * Turns the counted rows of one exam into lists of names gathered under their distinct scores.
 * getTopStsNames reads and sorts the rows with one query and hands them to topStsNamesOf, which
 * touches no database, so rows already held in that order give the same lists. The grouping relies
 * on the order it is given. A sum over subjects and a table of labels stand apart from this path.
 */
#include "RankQueries.h"
#include "ExamRows.h"
#include "Selections.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

namespace {

// The counted rows of the exam, of one class or of the grade less the
// left-out classes, highest score first.
std::vector<RankedName> rankedNames(const Exam &exam, const QVector<qint16> &leftOut, int cls,
                                    const QString &scoreField)
{
    const QString field = scoreField.isEmpty() ? QStringLiteral("总分") : scoreField;
    ExamRows rows(exam);
    rows.and_(QStringLiteral("[blnTongji]=?"), {1});
    if (cls > 0) {
        // The left-out classes play no part when one class is asked for.
        rows.and_(QStringLiteral("[cls]=?"), {cls});
    } else if (!leftOut.isEmpty() && leftOut.front() > 0) {
        // With classes left out, the grade is its classes: a row without a
        // class, stored Null or 0 alike, is not among them.
        rows.and_(QStringLiteral("NOT ") + withoutClassCondition());
        for (qint16 c : leftOut)
            rows.and_(QStringLiteral("[cls]<>?"), {int(c)});
    }
    std::vector<RankedName> out;
    // The rowid settles ties, so students with equal scores come in a fixed order.
    Statement st(gDB, QStringLiteral("SELECT [cls],[stname],") + quoteName(field) + QStringLiteral(" FROM [tHSR] WHERE ")
                          + rows.where + QStringLiteral(" ORDER BY ") + quoteName(field) + QStringLiteral(" DESC, rowid"));
    st.bindAll(rows.params);
    while (st.step())
        out.push_back({st.value(0), st.value(1).toString(), float(st.value(2).toDouble())});
    return out;
}

QString entry(const RankedName &r, int cls, bool withClassLabel)
{
    if (cls <= 0 && withClassLabel)
        return r.name + QLatin1Char('(') + r.cls.toString() + QStringLiteral("班)");
    return r.name;
}

} // namespace

void getTopStsNames(QStringList &result, const Exam &exam, const QVector<qint16> &leftOutClasses, int cls,
                    const QString &, qint32 n, const QString &scoreField, bool withClassLabel)
{
    topStsNamesOf(result, rankedNames(exam, leftOutClasses, cls, scoreField), cls, n, withClassLabel);
}

void topStsNamesOf(QStringList &result, const std::vector<RankedName> &rows, int cls, qint32 n, bool withClassLabel)
{
    result = QStringList();
    // The list has n entries even when fewer distinct scores exist; the rest stay empty strings.
    for (qint32 i = 0; i < n; ++i)
        result << QString();
    if (rows.empty() || n < 1)
        return;
    // With n = 2 and A 95, B 95, C 90, D 88, entry 0 becomes B, A, 95 and entry 1 becomes C, 90; D
    // then finds group at n - 1 and ends the loop.
    int group = 0;
    float reference = rows.front().score;
    result[0] = singleText(reference);
    for (const RankedName &r : rows) {
        if (r.score != reference) {
            if (group == n - 1)
                break;
            ++group;
            result[group] = singleText(r.score);
            reference = r.score;
        }
        // The student met last stands on top, the score is the last line.
        result[group] = entry(r, cls, withClassLabel) + QStringLiteral("\r\n") + result[group];
    }
}

float sumSubMaxs(const QString &year, const QString &grade, const QStringList &subjects)
{
    float sum = 0;
    for (const QString &s : subjects)
        sum += getSubDim(year, grade, s).maxs;
    return sum;
}

QString getFailureItemName(int item)
{
    static const char *const names[] = {"三科以上不及格比例", "三科以上不及格人数", "两科不及格比例", "两科不及格人数",
                                        "一科不及格比例",     "一科不及格人数",     "各科均及格比例", "各科均及格人数"};
    // Items count from 1: odd ones name a share, even ones the head count of the same case, and
    // other numbers give an empty string.
    return item >= 1 && item <= 8 ? QString::fromUtf8(names[item - 1]) : QString();
}
