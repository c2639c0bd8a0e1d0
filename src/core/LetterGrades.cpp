#include "LetterGrades.h"
#include "ExamRows.h"
#include "Ranking.h"
#include "ScoreText.h"
#include "ScoreError.h"
#include "Selections.h"
#include "Subjects.h"
#include "Totals.h"
#include "db/ColumnOwners.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <cmath>
#include <vector>

namespace {

const QString kEx = QStringLiteral("tHSRex");
const QString kLetter = QStringLiteral("等级");

// Always five labels, so a short list from a caller reads as empty labels.
QStringList fiveLabels(const QStringList &labels)
{
    QStringList out = labels.mid(0, 5);
    while (out.size() < 5)
        out << QString();
    return out;
}

int levelOf(const QString &score, const SubDim &d)
{
    const float v = float(std::fabs(scoreValue(score)));
    if (v >= d.es)
        return 0;
    if (v >= d.liang)
        return 1;
    if (v >= d.jige)
        return 2;
    if (v > d.lows)
        return 3;
    return 4;
}

// Subjects added by the user (and 综合, which the table was built without)
// get their score and letter columns, so they are rated like the others.
void addMissingSubjectColumns()
{
    const auto subjects = gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY rowid"));
    for (const QVariantList &r : subjects) {
        const QString s = r.value(0).toString();
        // A name whose columns here stand for another has none of its own
        // to add; rating it is refused where it is asked for.
        if (s.isEmpty() || !subjectColumnsRefusal(s, ColumnOwners::ofSubjectIn(kEx, s)).isEmpty())
            continue;
        for (const QString &column : {s, ColumnOwners::letterColumn(s)}) {
            // A name that cannot be a column has no scores to rate.
            if (!checkIdentifier(column).isEmpty() || gDB.hasColumn(kEx, column))
                continue;
            gDB.addColumn(kEx, FieldDef::text(column, 10, true));
        }
    }
}

QString columnList(const QStringList &columns)
{
    QStringList q;
    for (const QString &c : columns)
        q << quoteName(c);
    return q.join(QLatin1Char(','));
}

void rankLetterRows(RankStyle style, const Exam &exam, const QString &scoreField, const QVector<qint16> &leftOutClasses,
                    int cls, const QString &gradeRankField, const QString &clsRankField, int scope)
{
    rankExamRows(kEx, style, exam, scoreField, gradeRankField, clsRankField, leftOutClasses, cls, scope);
}

} // namespace

QString getDengjiOfScore(const QString &subject, const QString &score, const QString &year,
                         const QString &grade, const QStringList &labels)
{
    if (!hasScore(score))
        return QString();
    return fiveLabels(labels).at(levelOf(score, getSubDim(year, grade, subject)));
}

QString getABCDE(float score, float line1, float line2, float line3, float line4)
{
    if (score >= line1)
        return QStringLiteral("A");
    if (score >= line2)
        return QStringLiteral("B");
    if (score >= line3)
        return QStringLiteral("C");
    if (score >= line4)
        return QStringLiteral("D");
    return QStringLiteral("E");
}

void createHsrEx(const Exam &exam, const HsrExRequest &how, const Progress &progress)
{
    const QString &year = exam.year, &grade = exam.grade;
    const int cls = how.cls;
    const float progressStart = how.progressStart, progressSpan = how.progressSpan;
    const QStringList label = fiveLabels(how.labels);
    const float weights[5] = {how.weights[0], how.weights[1], how.weights[2], how.weights[3], 1};
    QStringList subs;
    for (const QString &s : how.subjects)
        if (!s.isEmpty() && !subs.contains(s, Qt::CaseInsensitive))
            subs << s;

    ExamRows scope(exam);
    if (cls > 0)
        scope.and_(QStringLiteral("[cls]=?"), {cls});

    // A letter column that stands for another name would take its values.
    for (const QString &s : subs)
        if (const QString why = subjectColumnsRefusal(s, ColumnOwners::ofSubjectIn(kEx, s)); !why.isEmpty())
            throw ScoreError(QStringLiteral("“%1”的等级不能保存：%2").arg(s, why));
    Transaction t(gDB);
    addMissingSubjectColumns();
    QStringList letters;
    for (const QString &s : subs)
        letters << ColumnOwners::letterColumn(s);
    requireColumns(QStringLiteral("tHSR"), subs);
    requireColumns(kEx, QStringList(subs) << letters);

    gDB.exec(QStringLiteral("DELETE FROM [tHSRex] WHERE ") + scope.where, scope.params);

    // The fields that both tables have, less every rank field (names with
    // 排名) and stFrom, which is copied only when it holds a text. The room
    // fields and anything else tHSRex lacks stay behind.
    const TableDef src = gDB.tableDef(QStringLiteral("tHSR"));
    const TableDef ex = gDB.tableDef(kEx);
    const FieldDef *stFrom = src.field(QStringLiteral("stFrom"));
    const FieldDef *exStFrom = stFrom ? ex.field(stFrom->name) : nullptr;
    QStringList written = letters;
    written << kLetter << QStringLiteral("等级成绩") << QStringLiteral("等级名次");
    if (exStFrom)
        written << exStFrom->name;
    else
        stFrom = nullptr;
    QStringList copied;
    QVariantList defaults;
    for (const FieldDef &f : src.fields) {
        const FieldDef *target = ex.field(f.name);
        if (!target || f.name.contains(QStringLiteral("排名"), Qt::CaseInsensitive)
            || written.contains(f.name, Qt::CaseInsensitive))
            continue;
        copied << target->name;
        defaults << target->defaultValue; // what a field left unset would hold
    }

    std::vector<QVariantList> scoreRows;
    {
        QStringList read = copied;
        read << subs;
        if (stFrom)
            read << stFrom->name;
        Statement select(gDB, QStringLiteral("SELECT ") + columnList(read) + QStringLiteral(" FROM [tHSR] WHERE ")
                                  + scope.where + QStringLiteral(" ORDER BY rowid"));
        select.bindAll(scope.params);
        while (select.step()) {
            QVariantList r;
            for (int i = 0; i < read.size(); ++i)
                r << select.value(i);
            scoreRows.push_back(std::move(r));
        }
    }
    if (scoreRows.empty()) {
        t.commit();
        return;
    }

    std::vector<SubDim> lines;
    for (const QString &s : subs)
        lines.push_back(getSubDim(year, grade, s));

    QStringList insertColumns = copied;
    insertColumns << letters << kLetter << QStringLiteral("等级成绩");
    if (stFrom)
        insertColumns << stFrom->name;
    // Written many rows to a statement: the engine's work for each
    // statement is much of a wide row's insert.
    std::vector<QVariantList> inserted;
    inserted.reserve(scoreRows.size());

    const double steps = double(subs.size()) * double(scoreRows.size());
    qint64 step = 0;
    const int n = int(copied.size());
    for (const QVariantList &r : scoreRows) {
        QVariantList &row = inserted.emplace_back();
        row.reserve(insertColumns.size());
        for (int i = 0; i < n; ++i)
            row << (r[i].isNull() ? defaults[i] : r[i]);
        int counts[5] = {0, 0, 0, 0, 0};
        for (int k = 0; k < subs.size(); ++k) {
            ++step;
            progress.setValue(double(float(double(step) * progressSpan / steps + progressStart)));
            const QVariant score = r[n + k];
            if (!hasScore(score)) {
                row << QVariant();
                continue;
            }
            const QString letter = label.at(levelOf(score.toString(), lines[size_t(k)]));
            row << letter;
            // Two equal labels count under the first of them.
            ++counts[label.indexOf(letter)];
        }
        float weighted = 0;
        QString countText;
        for (int k = 0; k < 5; ++k) {
            weighted += float(counts[k]) * weights[k];
            if (counts[k] > 0)
                countText += QString::number(counts[k]) + label.at(k);
        }
        row << (countText.isEmpty() ? QVariant() : QVariant(countText));
        row << double(weighted);
        if (stFrom) {
            const QVariant from = r.back();
            row << (!from.isNull() && !from.toString().isEmpty() ? from : exStFrom->defaultValue);
        }
    }
    gDB.insertRows(QStringLiteral("tHSRex"), insertColumns, inserted);
    t.commit();
}

void rankHsrExLianxu(const Exam &exam, const MingciRequest &r)
{
    rankLetterRows(RankStyle::Dense, exam, r.scoreField, r.leftOutClasses, r.cls, r.gradeRankField, r.clsRankField,
                   r.scope);
}

void rankHsrExBulianxu(const Exam &exam, const MingciRequest &r)
{
    rankLetterRows(RankStyle::Competition, exam, r.scoreField, r.leftOutClasses, r.cls, r.gradeRankField,
                   r.clsRankField, r.scope);
}
