#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The statistics range of an exam, as stored in SetTongjifanWei.
struct TongjiFanWei {
    int range = 0;          // TongjifanWei: 0 all, 1 total, 2 grade rank, 3 class rank
    int scope = 0;          // StsfanWei: 0 all, 1 own school, 2 others
    float zongFen = 300;    // threshold of range 1
    qint32 njMingci = 240;  // grade-rank limit of range 2
};

// Reads the stored range; the values given are kept where nothing (or Null)
// is stored for the scope and range kind.
void getTongjifanWei(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                     int &range, int &scope, float &zongFen, qint32 &njMingci);
TongjiFanWei getTongjifanWei(const QString &year, const QString &xueqi, const QString &testt,
                             const QString &grade);
void saveTongjifanWei(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                      int range, int scope, float zongFen, qint32 njMingci);

void setTongjiByBenxiao(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                        int scope);
void setTongjiByZongFen(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                        int scope, const QStringList &subjects, float threshold);
void setTongjiByNjMingci(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                         qint32 limit, int scope);
void setTongjiByClsMingci(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                          int scope);
// Note the order of the exam key: year, semester, grade, exam type.
void iniClsx(const QString &year, const QString &xueqi, const QString &grade, const QString &testt,
             const QVector<qint16> &classes);
qint32 getClsx(const QString &year, const QString &xueqi, const QString &testt, const QString &grade, int cls);
