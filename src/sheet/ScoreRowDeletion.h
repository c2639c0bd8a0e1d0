#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class RecordsetModel;
class WriteRights;

// The Delete key of every grid that stores scores: the chosen rows of the
// grid's own table go, without a question; a row outside the user's rights,
// or with a score under a column the user locked, stays and is named. The
// rows that may go are deleted together or not at all.
struct ScoreRowDeletion {
    // How a row is named: "3班12号王明".
    std::function<QString(int row)> label;
    // What deleting the row takes away outside the rights ("3班", "数学";
    // an empty entry refuses without a name); asked only of a user without
    // every right.
    std::function<QStringList(int row, const WriteRights &rights)> outside;
    // The locked columns under which the row holds a score.
    std::function<QStringList(int row)> locked;
};

void deleteChosenScoreRows(RecordsetModel &model, QList<int> rows, const ScoreRowDeletion &how);

// The label of a row of a grid in the score grid's column order: its class,
// number and name.
std::function<QString(int row)> studentRowLabelIn(const RecordsetModel &model);
