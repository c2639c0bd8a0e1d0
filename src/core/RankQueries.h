#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Name lists and band figures over the stored totals and ranks of the
// counted rows (blnTongji) of one exam.
void getTopStsNames(QStringList &result, const QString &year, const QString &xueqi, const QString &testt,
                    const QString &grade, const QVector<qint16> &leftOutClasses, int cls,
                    const QString &rankField, qint32 n, const QString &scoreField, bool withClassLabel);
void getTopStsNamesEx(QStringList &result, const QString &year, const QString &xueqi, const QString &testt,
                      const QString &grade, const QVector<qint16> &leftOutClasses, int cls,
                      const QString &rankField, qint32 n, const QString &scoreField, bool withClassLabel);
void getBottomStsNames(QStringList &result, const QString &year, const QString &xueqi, const QString &testt,
                       const QString &grade, const QVector<qint16> &leftOutClasses, int cls,
                       const QString &rankField, qint32 n, const QString &scoreField, bool withClassLabel);
float avgZongFenInNjMingci(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                           const QVector<qint16> &leftOutClasses, int firstRank, int lastRank);
qint16 countClsInNjMingci(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                          int cls, int firstRank, int lastRank);
float sumSubMaxs(const QString &year, const QString &grade, const QStringList &subjects);
QString getFailureItemName(int item);
