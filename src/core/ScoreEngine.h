#pragma once

#include "Exam.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>
#include <vector>

// The one engine of totals and ranks. Every total over chosen subjects and
// every rank of the program is computed here, in memory, over any set of
// rows; storing what it computed is a separate, explicit step
// (storeColumn), taken only by the procedures that write stored totals and
// ranks on the user's request.

// The ranking styles. Competition ("名次不连续"): tied rows share a rank
// and the next rank counts every row before it (1, 2, 2, 4). Dense: the
// next rank follows the tied one (1, 1, 2). Sequential: every row its own
// place, tied rows in the order they came (1, 2, 3), as the teacher
// evaluation numbers its 评估值.
enum class RankStyle { Competition, Dense, Sequential };

// The arithmetic of a total: the score (the number its text reads as)
// times its coefficient is added to the total so far, and the total is held
// in single precision after every addition, as the stored total field holds
// it. A blank score adds nothing; the caller skips it.
float addToTotal(float total, double score, float coefficient = 1.0f);

// The subjects of a total with their coefficients: the named score columns
// less empty names and total fields; each coefficient the subject's
// discount when withCoefficient, 1 otherwise.
struct TotalTerms {
    QStringList subjects;
    std::vector<float> factors;

    static TotalTerms of(const QString &year, const QString &grade, const QStringList &subjects,
                         bool withCoefficient);
    static TotalTerms plain(const QStringList &subjects); // every coefficient 1

    // The total of one row; scoreOf(k) gives the score of subjects[k] or
    // none for a blank. A row without any score totals 0.
    template <typename ScoreOf>
    float total(ScoreOf &&scoreOf) const
    {
        float sum = 0;
        for (qsizetype k = 0; k < subjects.size(); ++k)
            if (const std::optional<double> v = scoreOf(k))
                sum = addToTotal(sum, *v, factors[size_t(k)]);
        return sum;
    }
};

// The score rows of one exam, read once with the columns asked for (in one
// table keyed like tHSR: tHSR, tABSR, tHSRex). Scores are read as the
// procedures read them: none for Null, empty or blanks, else scoreValue.
class ExamScores {
public:
    ExamScores(const Exam &exam, const QStringList &columns, const QString &table = QStringLiteral("tHSR"));

    size_t size() const { return rowid.size(); }
    int column(const QString &name) const; // -1 when not read
    std::optional<double> score(size_t row, int column) const { return m_values[row * m_width + size_t(column)]; }

    std::vector<qint64> rowid;
    std::vector<std::optional<int>> cls;
    std::vector<std::optional<int>> benxiao;
    std::vector<char> flagged; // blnTongji
    std::vector<QString> id;   // null for Null

    // The totals of every row (columns not read count as blank).
    std::vector<std::optional<float>> totals(const TotalTerms &terms) const;

private:
    QStringList m_columns;
    size_t m_width = 0;
    std::vector<std::optional<double>> m_values;
};

// Which rows a ranking takes: one class (cls > 0), or the grade less the
// left-out classes (a row without a class never ranks with the grade); of
// these all rows (scope 0), the own-school rows (1) or the others (2). A
// row whose own-school mark is Null is ranked only under scope 0.
struct RankScope {
    int cls = 0;
    QVector<qint16> leftOutClasses = {0};
    int scope = 0;

    bool contains(const std::optional<int> &rowCls, const std::optional<int> &rowBenxiao) const;
    static RankScope ofClass(int cls, int scope) { return RankScope{cls, {}, scope}; }
    static RankScope ofGrade(const QVector<qint16> &leftOut, int scope) { return RankScope{0, leftOut, scope}; }
};

// The one ranker. Ranks the values best first (highest, or lowest when
// ascending); equal values, compared at single precision, share a rank
// (in the sequential style they keep the order they came in). A missing
// value gets no rank, or with missingLast one shared rank after every value
// (sequential: the places after every value, in the order they came). The
// result is aligned with the values.
std::vector<std::optional<qint32>> rankValues(const std::vector<std::optional<float>> &values, RankStyle style,
                                              bool ascending = false, bool missingLast = false);

// Ranks of the rows of an exam in a scope (rows outside get none).
std::vector<std::optional<qint32>> ranksOf(const ExamScores &rows, const std::vector<std::optional<float>> &values,
                                           const RankScope &scope, RankStyle style, bool missingLast = false);
// Class ranks: every class of the rows at once (or only the classes given,
// numbers above 0), each class ranked whole in the student scope.
std::vector<std::optional<qint32>> classRanksOf(const ExamScores &rows, const std::vector<std::optional<float>> &values,
                                                int scope, RankStyle style, const QVector<qint16> &classes = {});

// The store step: writes the values (Null for none) into one field of the
// table's rows by rowid, in one transaction joining the caller's; with
// onlyValues the rows given none (ranks outside the scope) are left alone.
void storeColumn(const QString &table, const std::vector<qint64> &rowids, const QString &field,
                 const std::vector<QVariant> &values, bool onlyValues = false);
std::vector<QVariant> asStored(const std::vector<std::optional<float>> &values);
std::vector<QVariant> asStored(const std::vector<std::optional<qint32>> &values);
