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
// blank. A score is read whole by the number rule (８５ is 85); a stored
// value that does not read so is no number to compute with, and a result
// that is no score (below 0, above the full mark) is not stored: either
// row keeps its score and is given back in the run, so that the caller can
// name it.

// classes, when given, limits either to the rows of those classes (a user
// who may write only some classes; a class below 1 stands for the students
// without a class); the other rows are left as they are.

// A row left as it was.
struct ScoreLeft {
    // StoredBelowZero: the stored score itself is a number below 0 ("-5").
    enum Cause { NotAScore, StoredBelowZero, BelowZero, AboveFullMark };
    qint64 rowid = 0;
    Cause cause = NotAScore;
    QString value; // the result; for NotAScore and StoredBelowZero the stored text (of the composite: the part and its text)
};
// What a run changed and left.
struct ScoreRun {
    int changed = 0; // scores whose stored text the run changed
    std::vector<ScoreLeft> left;
};

// Applies "乘以", "除以", "加上" or "减去" with the factor to the subject's
// scores; any other operator changes nothing. Dividing by 0 is refused.
// A stored value that does not read whole, 缺考 included, is not converted:
// an absence is no score to convert. True when it ran to the end.
bool calcSubScore(const Exam &exam, const QString &subject, const QString &op, float factor, const Progress &progress,
                  const std::optional<QList<int>> &classes = std::nullopt,
                  const std::optional<float> &fullMark = std::nullopt, ScoreRun *run = nullptr);

// Writes into the target subject the sum of the listed subjects' scores
// (the target may be one of them); empty names in the list are no subject,
// and a list without a subject is refused. A part is read as a total reads
// it, by the number rule: a text without any digit (缺考) adds 0, while a
// part holding digits that does not read whole ("-5", "12abc") leaves the
// row (a number below 0 as such). A row whose listed scores are all blank gets a blank. A sum above
// fullMark is not written. True when it ran to the end.
bool sumSubsToSub(const Exam &exam, const QString &target, const QStringList &subjects, const Progress &progress,
                  const std::optional<QList<int>> &classes = std::nullopt,
                  const std::optional<float> &fullMark = std::nullopt, ScoreRun *run = nullptr);

// The stored text of a computed score (85.5, 90, 0); throws DbError when
// the value is not finite or its text does not fit the column.
QString computedScoreText(float value, const FieldDef &column);
