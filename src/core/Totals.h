#pragma once

#include "Exam.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The seven total fields of a score row; never added as subjects.
const QStringList &totalFields();
bool isTotalField(const QString &name);

// How calcZongFen adds; left as it is, the plain sum over every row.
struct ZongFenOptions {
    bool withCoefficient = false; // each score times its subject's coefficient
    // Only the rows whose stream mark (like) is 1 for true, 0 for false; the
    // other rows keep their total.
    std::optional<bool> stream;
};

// Writes into totalField the sum of the subjects' scores for the rows of one
// exam; table empty means tHSR. A blank score adds nothing.
void calcZongFen(const Exam &exam, const QString &totalField, const QStringList &subjects,
                 const ZongFenOptions &options = {}, const QString &table = QString());

// What calcZongFens computed: for each total, the value of each row (none
// where the row keeps its stored total), and each row's class.
struct ZongFenValues {
    std::vector<qint64> rowid;
    std::vector<std::optional<int>> cls;
    std::vector<std::vector<std::optional<float>>> totals;
};

// Plain totals (no coefficient, every row) into several total fields of one
// exam at once, each pair a field and its subjects: what calcZongFen writes
// for each, with the rows read once and each row written once. With stores,
// only the rows it passes (by class) are written; every row is computed.
ZongFenValues calcZongFens(const Exam &exam, const std::vector<std::pair<QString, QStringList>> &totals,
                           const QString &table = QString(),
                           const std::function<bool(const std::optional<int> &cls)> &stores = {});

// How many of the subjects each counted row of the exam failed (a score
// below the subject's pass line), up to 3, by rowid; what calcFailureSubs
// stores. Nothing is written.
std::vector<std::pair<qint64, int>> failureSubsOf(const Exam &exam, const QStringList &subjects);

// Writes into FailureSubs how many of the subjects each counted row failed,
// up to 3. Progress goes from 0 towards 60.
void calcFailureSubs(const Exam &exam, const QStringList &subjects, const Progress &progress = {});

// Throws DbError naming the first name that is no column of the table.
void requireColumns(const QString &table, const QStringList &columns);
