#include "Totals.h"
#include "ExamRows.h"
#include "ScoreText.h"
#include "Selections.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <vector>

const QStringList &totalFields()
{
    static const QStringList fields = {
        QStringLiteral("总分"),     QStringLiteral("总分一"),   QStringLiteral("总分二"),
        QStringLiteral("三科总分"), QStringLiteral("四科总分"), QStringLiteral("五科总分"),
        QStringLiteral("六科总分"),
    };
    return fields;
}

bool isTotalField(const QString &name)
{
    return totalFields().contains(name);
}

void requireColumns(const QString &table, const QStringList &columns)
{
    const TableDef def = gDB.tableDef(table);
    for (const QString &c : columns)
        if (!def.field(c))
            throw DbError(QStringLiteral("数据表“%1”中没有字段“%2”").arg(def.name, c));
}

namespace {

QStringList realSubjects(const QStringList &subjects)
{
    QStringList out;
    for (const QString &s : subjects)
        if (!s.isEmpty() && !isTotalField(s))
            out << s;
    return out;
}

} // namespace

void calcZongFen(const Exam &exam, const QString &totalField, const QStringList &subjects, bool withCoefficient,
                 bool byStream, bool stream, const QString &table)
{
    const QString &year = exam.year, &grade = exam.grade;
    const QString tableName = gDB.tableDef(table.isEmpty() ? QStringLiteral("tHSR") : table).name;
    const QStringList subs = realSubjects(subjects);
    // Checked before anything is written, so a wrong name changes nothing.
    requireColumns(tableName, QStringList(subs) << totalField);
    if (!isTotalField(totalField))
        throw DbError(QStringLiteral("“%1”不是总分字段").arg(totalField));

    std::vector<float> coefficients;
    for (const QString &s : subs)
        coefficients.push_back(withCoefficient ? getSubDim(year, grade, s).discount : 1.0f);

    ExamRows rows(exam);
    if (byStream)
        rows.and_(QStringLiteral("[like]=?"), {stream ? 1 : 0});

    Transaction t(gDB, Transaction::Join);
    UncheckedWrites unchecked(gDB); // a total is any single-precision number
    Statement update(gDB, QStringLiteral("UPDATE ") + quoteName(tableName) + QStringLiteral(" SET ")
                              + quoteName(totalField) + QStringLiteral("=? WHERE rowid=?"));
    Statement select(gDB, QStringLiteral("SELECT rowid") + (subs.isEmpty() ? QString() : QStringLiteral(",") + quoteNames(subs))
                              + QStringLiteral(" FROM ") + quoteName(tableName) + QStringLiteral(" WHERE ") + rows.where);
    select.bindAll(rows.params);
    std::vector<std::pair<qint64, float>> totals;
    while (select.step()) {
        float total = 0;
        for (int i = 0; i < subs.size(); ++i) {
            const QVariant v = select.value(i + 1);
            if (!hasScore(v))
                continue;
            total += float(scoreValue(v.toString()) * coefficients[size_t(i)]);
        }
        totals.emplace_back(select.value(0).toLongLong(), total);
    }
    for (const auto &[rowid, total] : totals) {
        update.bind(1, double(total));
        update.bind(2, rowid);
        update.step();
        update.reset();
    }
    t.commit();
}

void calcFailureSubs(const Exam &exam, const QStringList &subjects, const Progress &progress)
{
    const QString &year = exam.year, &grade = exam.grade;
    QStringList subs;
    for (const QString &s : subjects)
        if (!s.isEmpty())
            subs << s;
    requireColumns(QStringLiteral("tHSR"), subs);
    std::vector<float> passLines;
    for (const QString &s : subs)
        passLines.push_back(getSubDim(year, grade, s).jige);

    ExamRows rows(exam);
    rows.and_(QStringLiteral("[blnTongji]=?"), {1});
    progress.setVisible(true);

    std::vector<std::pair<qint64, int>> counts;
    {
        Statement select(gDB, QStringLiteral("SELECT rowid") + (subs.isEmpty() ? QString() : QStringLiteral(",") + quoteNames(subs))
                                  + QStringLiteral(" FROM [tHSR] WHERE ") + rows.where);
        select.bindAll(rows.params);
        while (select.step()) {
            int failed = 0;
            for (int i = 0; i < subs.size() && failed < 3; ++i) {
                const QVariant v = select.value(i + 1);
                if (hasScore(v) && float(scoreValue(v.toString())) < passLines[size_t(i)])
                    ++failed;
            }
            counts.emplace_back(select.value(0).toLongLong(), failed);
        }
    }
    Transaction t(gDB, Transaction::Join);
    UncheckedWrites unchecked(gDB); // counts from 0 to 3
    Statement update(gDB, QStringLiteral("UPDATE [tHSR] SET [FailureSubs]=? WHERE rowid=?"));
    const double n = double(counts.size());
    for (size_t k = 0; k < counts.size(); ++k) {
        progress.setValue(double(float(double(k) / n * 60)));
        update.bind(1, counts[k].second);
        update.bind(2, counts[k].first);
        update.step();
        update.reset();
    }
    t.commit();
}
