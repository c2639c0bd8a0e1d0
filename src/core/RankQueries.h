#pragma once

#include "Exam.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

// Name lists and band figures over the stored totals and ranks of the
// counted rows (blnTongji) of one exam.
void getTopStsNames(QStringList &result, const Exam &exam, const QVector<qint16> &leftOutClasses, int cls,
                    const QString &rankField, qint32 n, const QString &scoreField, bool withClassLabel);
// A counted row as the name lists read it.
struct RankedName {
    QVariant cls;
    QString name;
    float score;
};
// The lists of getTopStsNames from rows already read, in descending order
// of score: element k - 1 holds the names with the k-th highest distinct
// score, one per line, then that score.
void topStsNamesOf(QStringList &result, const std::vector<RankedName> &rows, int cls, qint32 n, bool withClassLabel);
float sumSubMaxs(const QString &year, const QString &grade, const QStringList &subjects);
QString getFailureItemName(int item);
