#include "ExamRecompute.h"
#include "ExamRows.h"
#include "ScoreEngine.h"
#include "ScoreText.h"
#include "Selections.h"
#include "Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

// A number as the engine holds it in a numeric field, or Null.
using Value = std::optional<double>;

// The fields an Apply writes, in the order of the SELECT that reads them.
enum Field { Total, Failed, Flag, GradeRank, ClassRank, FieldCount };
const char *const kFieldNames[FieldCount] = {"总分", "FailureSubs", "blnTongji", "年段名次", "班级名次"};

struct Row {
    qint64 rowid = 0;
    std::optional<int> cls, benxiao; // as the engine's rankers read them
    Value field[FieldCount];
};

Value valueOf(const Statement &st, int column)
{
    return st.isNull(column) ? Value() : Value(st.number(column));
}

std::optional<int> intOf(const Statement &st, int column)
{
    return st.isNull(column) ? std::optional<int>() : std::optional<int>(int(st.number(column)));
}

// A score column: read once and taken apart as the procedures take it, or
// one of the fields the Apply writes, whose value changes on the way.
struct SubjectColumn {
    int readColumn = -1; // in ExamPass::m_scores; -1 for a written field
    Field field = Total;
};

class ExamPass {
public:
    ExamPass(const Exam &exam, const QStringList &subjects)
        : m_rows(exam), m_year(exam.year), m_grade(exam.grade)
    {
        for (const QString &s : subjects)
            if (!s.isEmpty())
                m_failSubjects << s;
        for (const QString &s : m_failSubjects)
            if (!isTotalField(s))
                m_totalSubjects << s;
        // Checked before anything is read or written.
        requireColumns(QStringLiteral("tHSR"), m_failSubjects);
    }

    void read(const Progress &progress);
    void run(const RecomputeStep &step);
    void write(const Progress &progress);

private:
    SubjectColumn column(const QString &subject);
    // The score's value, or NaN for no score (Null, empty or blanks);
    // scoreValue itself never gives NaN.
    double score(const Row &row, const SubjectColumn &c) const;
    std::optional<double> byScope(const Row &row, int scope) const;

    void totals();
    void ownScore();
    void failedCounts();
    void rank(const std::vector<size_t> &rows, Field into, RankStyle style);
    std::map<int, double> classLimits() const;
    // A row without a class holds no grade or class rank: every ranking
    // takes his stale one away.
    void clearWithoutClass();

    ExamRows m_rows;
    QString m_year, m_grade;
    QStringList m_failSubjects, m_totalSubjects;
    QStringList m_readSubjects;   // the score columns read, each once
    std::vector<SubjectColumn> m_totalColumns, m_failColumns;
    std::vector<Row> m_data;
    std::vector<Row> m_before;    // as read, to find the rows that changed
    std::vector<double> m_scores; // m_data.size() x m_readSubjects.size()
    bool m_touched[FieldCount] = {};
    bool m_ownScore = false; // the total and ranks are the one subject's, never written
};

SubjectColumn ExamPass::column(const QString &subject)
{
    for (int f = 0; f < FieldCount; ++f)
        if (subject.compare(QString::fromUtf8(kFieldNames[f]), Qt::CaseInsensitive) == 0)
            return {-1, Field(f)};
    int i = int(m_readSubjects.indexOf(subject));
    if (i < 0) {
        i = int(m_readSubjects.size());
        m_readSubjects << subject;
    }
    return {i, Total};
}

void ExamPass::read(const Progress &progress)
{
    for (const QString &s : m_totalSubjects)
        m_totalColumns.push_back(column(s));
    for (const QString &s : m_failSubjects)
        m_failColumns.push_back(column(s));

    QString sql = QStringLiteral("SELECT rowid,[cls],[benXiao]");
    for (const char *f : kFieldNames)
        sql += QLatin1Char(',') + quoteName(QString::fromUtf8(f));
    for (const QString &s : m_readSubjects)
        sql += QLatin1Char(',') + quoteName(s);
    Statement select(gDB, sql + QStringLiteral(" FROM [tHSR] WHERE ") + m_rows.where);
    select.bindAll(m_rows.params);
    const int first = 3 + FieldCount;
    while (select.step()) {
        Row r;
        r.rowid = select.value(0).toLongLong();
        r.cls = intOf(select, 1);
        r.benxiao = intOf(select, 2);
        for (int f = 0; f < FieldCount; ++f)
            r.field[f] = valueOf(select, 3 + f);
        m_data.push_back(r);
        for (int i = 0; i < int(m_readSubjects.size()); ++i) {
            const QString text = select.isNull(first + i) ? QString() : select.text(first + i);
            m_scores.push_back(hasScore(text) ? scoreValue(text) : std::nan(""));
        }
    }
    m_before = m_data;
    progress.setValue(30);
}

double ExamPass::score(const Row &row, const SubjectColumn &c) const
{
    if (c.readColumn >= 0) {
        const size_t k = size_t(&row - m_data.data());
        return m_scores[k * size_t(m_readSubjects.size()) + size_t(c.readColumn)];
    }
    // A written field named as a subject reads as the procedures read it
    // from the row: its text, a whole number written without a point.
    const Value &v = row.field[c.field];
    if (!v)
        return std::nan("");
    const QVariant asRead = c.field == Total || *v != std::trunc(*v) ? QVariant(*v) : QVariant(qlonglong(*v));
    return scoreValue(asRead.toString());
}

std::optional<double> ExamPass::byScope(const Row &row, int scope) const
{
    const bool own = row.benxiao && *row.benxiao == 1;
    switch (scope) {
    case 0: return 1;
    case 1: return own ? 1 : 0;
    case 2: return own ? 0 : 1;
    default: return row.field[Flag]; // unknown scope: unchanged
    }
}

void ExamPass::totals()
{
    m_touched[Total] = true;
    for (Row &r : m_data) {
        float total = 0;
        for (const SubjectColumn &c : m_totalColumns) {
            const double v = score(r, c);
            if (!std::isnan(v))
                total = addToTotal(total, v);
        }
        r.field[Total] = double(total);
    }
}

void ExamPass::ownScore()
{
    m_ownScore = true;
    for (Row &r : m_data) {
        const double v = m_failColumns.empty() ? std::nan("") : score(r, m_failColumns.front());
        r.field[Total] = std::isnan(v) ? Value() : Value(double(float(v)));
        r.field[GradeRank] = r.field[ClassRank] = Value();
    }
}

void ExamPass::failedCounts()
{
    std::vector<float> passLines;
    for (const QString &s : m_failSubjects)
        passLines.push_back(getSubDim(m_year, m_grade, s).jige);
    m_touched[Failed] = true;
    for (Row &r : m_data) {
        if (!(r.field[Flag] && *r.field[Flag] == 1))
            continue;
        int failed = 0;
        for (size_t i = 0; i < m_failColumns.size() && failed < 3; ++i) {
            const double v = score(r, m_failColumns[i]);
            if (!std::isnan(v) && float(v) < passLines[i])
                ++failed;
        }
        r.field[Failed] = failed;
    }
}

// The ranks of the chosen rows by 总分, best first and a missing total last,
// through the ranking core that every ranking shares.
void ExamPass::rank(const std::vector<size_t> &rows, Field into, RankStyle style)
{
    std::vector<std::optional<float>> values;
    values.reserve(rows.size());
    for (size_t k : rows) {
        const Value &v = m_data[k].field[Total];
        values.push_back(v ? std::optional<float>(float(*v)) : std::nullopt);
    }
    // A missing total ranks after every total, as the stored ranking has
    // it; a missing own score is no score and gets no rank.
    const auto ranks = rankValues(values, style, false, !m_ownScore);
    for (size_t i = 0; i < rows.size(); ++i)
        m_data[rows[i]].field[into] = ranks[i] ? Value(*ranks[i]) : Value();
    if (!rows.empty())
        m_touched[into] = true;
}

std::map<int, double> ExamPass::classLimits() const
{
    std::map<int, double> limits;
    Statement st(gDB, QStringLiteral("SELECT [cls],[clsx] FROM [tClsx] WHERE ") + m_rows.where
                          + QStringLiteral(" ORDER BY rowid"));
    st.bindAll(m_rows.params);
    while (st.step()) {
        const QVariant cls = st.value(0);
        // The first row of a class holds its limit; a Null one reads 30.
        if (!cls.isNull())
            limits.emplace(cls.toInt(), st.value(1).isNull() ? 30.0 : st.value(1).toDouble());
    }
    return limits;
}

// A row without a class holds neither rank: one kept from before it lost
// its class is cleared by whichever ranking passes first.
void ExamPass::clearWithoutClass()
{
    for (Row &r : m_data)
        if (withoutClass(r.cls))
            for (Field rank : {GradeRank, ClassRank})
                if (r.field[rank]) {
                    r.field[rank] = Value();
                    m_touched[rank] = true;
                }
}

void ExamPass::run(const RecomputeStep &step)
{
    switch (step.kind) {
    case RecomputeStep::Totals:
        totals();
        break;
    case RecomputeStep::FailedCounts:
        failedCounts();
        break;
    case RecomputeStep::FlagByScope:
        m_touched[Flag] = true;
        for (Row &r : m_data)
            r.field[Flag] = byScope(r, step.scope);
        break;
    case RecomputeStep::OwnScore: ownScore(); break;
    case RecomputeStep::FlagByTotal: {
        if (!m_ownScore)
            totals();
        m_touched[Flag] = true;
        const double line = double(step.threshold);
        for (Row &r : m_data) {
            const Value &t = r.field[Total];
            r.field[Flag] = t && *t >= line ? byScope(r, step.scope) : Value(0);
        }
        break;
    }
    case RecomputeStep::GradeRanks: {
        const RankScope ranked = RankScope::ofGrade(step.leftOutClasses, step.scope);
        std::vector<size_t> rows;
        for (size_t k = 0; k < m_data.size(); ++k)
            if (ranked.contains(m_data[k].cls, m_data[k].benxiao))
                rows.push_back(k);
        clearWithoutClass();
        rank(rows, GradeRank, step.style);
        break;
    }
    case RecomputeStep::ClassRanks: {
        const RankScope withTheGrade = RankScope::ofGrade({}, step.scope);
        std::map<int, std::vector<size_t>> byClass;
        for (size_t k = 0; k < m_data.size(); ++k) {
            const Row &r = m_data[k];
            if (withTheGrade.contains(r.cls, r.benxiao))
                byClass[*r.cls].push_back(k);
        }
        clearWithoutClass();
        if (step.classes.isEmpty()) {
            for (const auto &[cls, rows] : byClass)
                rank(rows, ClassRank, step.style);
        } else {
            for (qint16 c : step.classes)
                if (const auto found = byClass.find(c); c > 0 && found != byClass.end())
                    rank(found->second, ClassRank, step.style);
        }
        break;
    }
    case RecomputeStep::FlagByGradeRank:
        m_touched[Flag] = true;
        for (Row &r : m_data) {
            const Value rank = withoutClass(r.cls) ? Value() : r.field[GradeRank];
            r.field[Flag] = rank && *rank <= step.limit ? byScope(r, step.scope) : Value(0);
        }
        break;
    case RecomputeStep::FlagByClassRank: {
        const std::map<int, double> limits = classLimits();
        m_touched[Flag] = true;
        for (Row &r : m_data) {
            double limit = 30;
            if (r.cls)
                if (const auto found = limits.find(*r.cls); found != limits.end())
                    limit = found->second;
            const Value rank = withoutClass(r.cls) ? Value() : r.field[ClassRank];
            r.field[Flag] = rank && *rank <= limit ? byScope(r, step.scope) : Value(0);
        }
        break;
    }
    }
}

void ExamPass::write(const Progress &progress)
{
    std::vector<int> written;
    QString sets;
    for (int f = 0; f < FieldCount; ++f) {
        if (!m_touched[f] || (m_ownScore && (f == Total || f == GradeRank || f == ClassRank)))
            continue;
        written.push_back(f);
        sets += (sets.isEmpty() ? QString() : QStringLiteral(",")) + quoteName(QString::fromUtf8(kFieldNames[f]))
            + QStringLiteral("=?");
    }
    if (written.empty())
        return;
    UncheckedWrites unchecked(gDB); // totals, counts, flags and ranks the program computed
    Statement update(gDB, QStringLiteral("UPDATE [tHSR] SET ") + sets + QStringLiteral(" WHERE rowid=?"));
    const size_t n = m_data.size();
    for (size_t k = 0; k < n; ++k) {
        const Row &now = m_data[k], &was = m_before[k];
        bool changed = false;
        for (int f : written)
            changed = changed || now.field[f] != was.field[f];
        if (!changed)
            continue;
        int i = 1;
        for (int f : written) {
            const Value &v = now.field[f];
            if (!v)
                update.bind(i++, QVariant());
            else if (f == Total)
                update.bind(i++, *v);
            else
                update.bind(i++, qlonglong(*v));
        }
        update.bind(i, now.rowid);
        update.step();
        update.reset();
        if (k % 256 == 0)
            progress.setValue(40 + 60.0 * double(k) / double(n));
    }
}

} // namespace

void recomputeExam(const Exam &exam,
                   const QStringList &subjects, const std::vector<RecomputeStep> &steps, const Progress &progress)
{
    // Flags and ranks alone need no score column.
    const bool scores = std::any_of(steps.begin(), steps.end(), [](const RecomputeStep &s) {
        return s.kind == RecomputeStep::Totals || s.kind == RecomputeStep::FailedCounts
               || s.kind == RecomputeStep::FlagByTotal || s.kind == RecomputeStep::OwnScore;
    });
    ExamPass pass(exam, scores ? subjects : QStringList());
    progress.setVisible(true);
    progress.setValue(0);
    Transaction t(gDB, Transaction::Join);
    pass.read(progress);
    for (const RecomputeStep &step : steps)
        pass.run(step);
    progress.setValue(40);
    pass.write(progress);
    t.commit();
    progress.setValue(100);
}
