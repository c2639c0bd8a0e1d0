#pragma once

#include "Exam.h"
#include "platform/db/Schema.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QList>
#include <QStringList>
#include <optional>
#include <vector>

// Batch arithmetic on one score column of every row of an exam (all classes
// of the grade). Each runs in one transaction after checking its columns: a
// failure throws DbError and leaves the exam as it was. A blank score stays
// blank; a text without a leading number reads as 0.

// classes, when given, limits either to the rows of those classes (a user
// who may write only some classes); the other rows are left as they are.

// Applies "乘以", "除以", "加上" or "减去" with the factor to the subject's
// scores; any other operator changes nothing. Dividing by 0 is refused.
// True when it ran to the end.
bool calcSubScore(const Exam &exam, const QString &subject, const QString &op, float factor, const Progress &progress,
                  const std::optional<QList<int>> &classes = std::nullopt);

// Writes into the target subject the sum of the listed subjects' scores
// (the target may be one of them); empty names in the list are no subject,
// and a list without a subject is refused.
// A row whose listed scores are all blank gets a blank. True when it ran to
// the end.
// A sum above fullMark is not written: the row keeps its score and is
// given back in above, so that the caller can name it.
struct SumAboveFullMark {
    qint64 rowid = 0;
    QString sum;
};
bool sumSubsToSub(const Exam &exam, const QString &target, const QStringList &subjects, const Progress &progress,
                  const std::optional<QList<int>> &classes = std::nullopt,
                  const std::optional<float> &fullMark = std::nullopt, std::vector<SumAboveFullMark> *above = nullptr);

// The stored text of a computed score (85.5, 90, 0); throws DbError when
// the value is not finite or its text does not fit the column.
QString computedScoreText(float value, const FieldDef &column);
