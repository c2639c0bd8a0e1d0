#pragma once

// Menu: 综合报表 → 总分分布及各班前N名一览表 and 各班各科分数段人数分布表; 成绩明细表 → 单科分数段细化表
//   (ScoreBandCommands.cpp).

#include "BandColumns.h"

#include "core/Exam.h"
#include "reports/framework/StatsData.h"

#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

// What a score-band report counts: one field of the exam's counted rows
// (总分 for the total-score report, a subject's column for the single-subject
// one). With a recount the field is worked out in memory as the sum of the
// subjects (times their coefficients when asked) and used for every count
// and name list of the output; the stored totals are never touched.
struct BandField {
    QString field = QStringLiteral("总分");
    QStringList subjects;
    bool recount = false;
    bool withCoefficient = false;
};

class BandCounter {
public:
    BandCounter(const Exam &exam, const BandField &field);
    ~BandCounter();
    BandCounter(const BandCounter &) = delete;
    BandCounter &operator=(const BandCounter &) = delete;

    // How many counted students of the class lie in each column.
    QVector<qint32> counts(int cls, const QVector<BandColumn> &columns) const;
    // The names behind the n highest distinct values of the class (cls >= 1)
    // or of the grade less the left-out classes (cls 0; a list whose first
    // element is not above 0 leaves nothing out), as getTopStsNames gives
    // them.
    QStringList topNames(int cls, qint32 n, const QVector<qint16> &leftOut, bool classSuffix) const;

private:
    Exam m_exam;
    QString m_field;
    std::unique_ptr<stats::WorkingField> m_working;
    mutable std::optional<QHash<qint64, QString>> m_names;
};

// One subject's figures in the per-subject report: for each row, each
// class's count followed by the row's sum over the classes (合计), and the
// running sums from the top row down in the same shape.
struct SubjectBandCounts {
    QVector<QVector<qint32>> counts;
    QVector<QVector<qint32>> running;
};
SubjectBandCounts subjectBandCounts(const Exam &exam, const QString &subject, const QVector<qint16> &classes,
                                    const QVector<BandColumn> &rows);
