#include "ScoreArithmetic.h"
#include "ScoreError.h"
#include "ExamRows.h"
#include "ScoreText.h"
#include "Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <cmath>
#include <vector>

namespace {

struct NewScore {
    qint64 rowid;
    QVariant text; // Null for a blank
};

std::vector<QVariantList> examRows(const ExamRows &exam, const QStringList &columns)
{
    QString list;
    for (const QString &c : columns)
        list += QLatin1Char(',') + quoteName(c);
    return gDB.rows(QStringLiteral("SELECT rowid") + list + QStringLiteral(" FROM [tHSR] WHERE ") + exam.where
                        + QStringLiteral(" ORDER BY rowid"),
                    exam.params);
}

void writeScores(const QString &column, const std::vector<NewScore> &scores)
{
    Transaction t(gDB);
    UncheckedWrites unchecked(gDB); // each text was checked against the column
    Statement update(gDB, QStringLiteral("UPDATE [tHSR] SET ") + quoteName(column) + QStringLiteral("=? WHERE rowid=?"));
    for (const NewScore &s : scores) {
        update.bind(1, s.text);
        update.bind(2, s.rowid);
        update.step();
        update.reset();
    }
    t.commit();
}

} // namespace

QString computedScoreText(float value, const FieldDef &column)
{
    if (!std::isfinite(value))
        throw ScoreError(QStringLiteral("“%1”的计算结果超出了数值范围，无法保存").arg(column.name));
    const QString text = singleText(value);
    // Written with the checks off, so the field's rule is applied here.
    if (!fieldAccepts(column, text)) {
        if (column.type == FieldType::Text)
            throw ScoreError(QStringLiteral("“%1”的计算结果“%2”超过 %3 个字符，无法保存").arg(column.name, text, QString::number(column.size)));
        throw ScoreError(QStringLiteral("“%1”的计算结果“%2”超出了该字段的范围，无法保存").arg(column.name, text));
    }
    return text;
}

namespace {

ExamRows scopeOf(const Exam &exam, const std::optional<QList<int>> &classes)
{
    ExamRows scope(exam);
    if (classes) {
        QStringList marks;
        QVariantList values;
        for (int cls : *classes) {
            marks << QStringLiteral("?");
            values << cls;
        }
        // No class given is no row.
        scope.and_(marks.isEmpty() ? QStringLiteral("0") : QStringLiteral("[cls] IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                   values);
    }
    return scope;
}

} // namespace

bool calcSubScore(const Exam &exam, const QString &subject, const QString &op, float factor, const Progress &progress,
                  const std::optional<QList<int>> &classes)
{
    enum { Times, Divide, Plus, Minus, None } kind = None;
    if (op == QStringLiteral("乘以"))
        kind = Times;
    else if (op == QStringLiteral("除以"))
        kind = Divide;
    else if (op == QStringLiteral("加上"))
        kind = Plus;
    else if (op == QStringLiteral("减去"))
        kind = Minus;
    if (kind == Divide && factor == 0)
        throw ScoreError(QStringLiteral("除数不能为0"));
    requireColumns(QStringLiteral("tHSR"), {subject});
    const FieldDef column = *gDB.tableDef(QStringLiteral("tHSR")).field(subject);

    const ExamRows scope = scopeOf(exam, classes);
    const auto rows = examRows(scope, {column.name});
    const double f = factor;
    std::vector<NewScore> scores;
    const double n = double(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        progress.setValue(double(float(double(i) * 100 / n)));
        const QVariant old = rows[i][1];
        if (kind == None || !hasScore(old))
            continue;
        const double v = scoreValue(old.toString());
        double r = 0;
        switch (kind) {
        case Times: r = v * f; break;
        case Divide: r = v / f; break;
        case Plus: r = v + f; break;
        case Minus: r = v - f; break;
        case None: break;
        }
        scores.push_back({rows[i][0].toLongLong(), computedScoreText(float(r), column)});
    }
    writeScores(column.name, scores);
    progress.setValue(100);
    progress.setValue(0);
    return true;
}

bool sumSubsToSub(const Exam &exam, const QString &target, const QStringList &subjects, const Progress &progress,
                  const std::optional<QList<int>> &classes, const std::optional<float> &fullMark,
                  std::vector<SumAboveFullMark> *above)
{
    QStringList subs;
    for (const QString &s : subjects)
        if (!s.isEmpty())
            subs << s;
    // Without a subject every score of the target would be blanked.
    if (subs.isEmpty())
        throw ScoreError(QStringLiteral("没有指定要相加的科目"));
    requireColumns(QStringLiteral("tHSR"), QStringList(subs) << target);
    const FieldDef column = *gDB.tableDef(QStringLiteral("tHSR")).field(target);

    const ExamRows scope = scopeOf(exam, classes);
    const auto rows = examRows(scope, subs);
    if (rows.empty()) {
        progress.setValue(0);
        return true;
    }
    std::vector<NewScore> scores;
    const double n = double(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        progress.setValue(double(float(double(i) * 100 / n)));
        float sum = 0;
        bool any = false;
        for (int k = 0; k < subs.size(); ++k) {
            const QVariant v = rows[i][k + 1];
            if (!hasScore(v))
                continue;
            any = true;
            sum = float(double(sum) + scoreValue(v.toString()));
        }
        const qint64 rowid = rows[i][0].toLongLong();
        if (any && fullMark && sum > *fullMark) {
            if (above)
                above->push_back({rowid, singleText(sum)});
            continue;
        }
        scores.push_back({rowid, any ? QVariant(computedScoreText(sum, column)) : QVariant()});
    }
    writeScores(column.name, scores);
    progress.setValue(100);
    progress.setValue(0);
    return true;
}
