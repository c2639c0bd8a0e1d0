#pragma once

#include "Exam.h"
#include <QString>
#include <QStringList>
#include <QVector>

// Name lists and band figures over the stored totals and ranks of the
// counted rows (blnTongji) of one exam.
void getTopStsNames(QStringList &result, const Exam &exam, const QVector<qint16> &leftOutClasses, int cls,
                    const QString &rankField, qint32 n, const QString &scoreField, bool withClassLabel);
void getTopStsNamesEx(QStringList &result, const Exam &exam, const QVector<qint16> &leftOutClasses, int cls,
                      const QString &rankField, qint32 n, const QString &scoreField, bool withClassLabel);
void getBottomStsNames(QStringList &result, const Exam &exam, const QVector<qint16> &leftOutClasses, int cls,
                       const QString &rankField, qint32 n, const QString &scoreField, bool withClassLabel);
float avgZongFenInNjMingci(const Exam &exam, const QVector<qint16> &leftOutClasses, int firstRank, int lastRank);
qint16 countClsInNjMingci(const Exam &exam, int cls, int firstRank, int lastRank);
float sumSubMaxs(const QString &year, const QString &grade, const QStringList &subjects);
QString getFailureItemName(int item);
