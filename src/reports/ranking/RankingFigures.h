#pragma once

// Menu: 综合报表 → 总分前N名分布表(自定义), 各科两端人数分布表, 各班总分名次明细表 and 各班单科名次明细表
//   (RankingCommands.cpp).

#include "reports/framework/RptSettings.h"
#include "reports/framework/StatsData.h"

#include <memory>
#include <optional>
#include <vector>

// A subject's scores (times its coefficient when asked); a blank has none.
RowValues subjectValues(const stats::ExamTable &t, const QString &subject, bool withCoefficient);
// The total over the subjects by the stored totals' rule: a blank adds
// nothing, every row has a total.
RowValues totalValues(const stats::ExamTable &t, const QStringList &subjects, bool withCoefficient);

// While it lives the statistics read 总分 and 年段名次 of the exam from the
// values given and their grade ranks: the working total of one output.
class WorkingTotalAndRank {
public:
    WorkingTotalAndRank(const Exam &exam, const RowValues &values, const QVector<qint16> &leftOut, int scope,
                        RankStyle rankStyle);
    ~WorkingTotalAndRank();

private:
    std::unique_ptr<stats::WorkingField> m_total, m_rank;
};

// The working total over the ticked subjects and its rank, when "重新计算"
// is ticked; none (the stored ones count) otherwise.
std::unique_ptr<WorkingTotalAndRank> workingTotalOf(const RptSettings &s, RankStyle rankStyle, bool withCoefficient);
