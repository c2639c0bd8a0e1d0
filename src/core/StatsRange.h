#pragma once

#include "Exam.h"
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
void getTongjifanWei(const Exam &exam, int &range, int &scope, float &zongFen, qint32 &njMingci);
TongjiFanWei getTongjifanWei(const Exam &exam);
void saveTongjifanWei(const Exam &exam, int range, int scope, float zongFen, qint32 njMingci);

void setTongjiByBenxiao(const Exam &exam, int scope);
void setTongjiByZongFen(const Exam &exam, int scope, const QStringList &subjects, float threshold);
void setTongjiByNjMingci(const Exam &exam, qint32 limit, int scope);
void setTongjiByClsMingci(const Exam &exam, int scope);
void iniClsx(const Exam &exam, const QVector<qint16> &classes);
qint32 getClsx(const Exam &exam, int cls);
