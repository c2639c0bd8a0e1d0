#pragma once

#include "core/Exam.h"

#include <QString>
#include <QVector>
#include <array>
#include <memory>

// The evaluation of teachers by a weighted value, kept in the scratch table
// tePingGuBiao: one row per teacher name of an exam holds five measures
// (1 平均分 PingJunFen, 2 优秀率 Es, 3 良好率 Liang, 4 及格率 Jige, 5 低分率
// Lows), the value and its rank within the subject. A run stores, evaluates,
// ranks, reads and clears inside one PingGuRun, so that nothing of a run that
// failed reaches the next one.

// One weighted row: weight (a number as text), operator ("加", "减", "乘",
// "除") and item caption ("平均分" ... "低分率").
struct PingGuRow {
    QString weight;
    QString op;
    QString item;
};

// Stores the measure of item 1 to 5 in the teacher's row (found by the name
// given, made when missing); another item number stores the row alone. An
// empty name is refused with DbError.
void saveTePingGuItem(const Exam &exam, const QString &teacher, float value, int item, const QString &subject);
// The five measures, items 1 to 5 in order, in one write: what five calls of
// saveTePingGuItem store.
void saveTePingGuItems(const Exam &exam, const QString &teacher, const std::array<float, 5> &measures,
                       const QString &subject);
// The value: the sum of one term per row, 加 v + w, 减 w - v, 乘 v * w,
// 除 w / v (no term unless v > 0); nothing for a teacher without a row. A
// caption that is no item, or a weight that is no number, throws DbError.
void calcPingGuZhi(const Exam &exam, const QString &teacher, const QVector<PingGuRow> &rows);
// The field of an item caption; empty for any other text.
QString getPingGuItemField(const QString &caption);
// Ranks 1, 2, 3 ... by descending value within the subject, equal values
// in the order their rows were stored, rows without a value last.
void rankPingGuZhi(const Exam &exam, const QString &subject);
// Value and rank of the teacher's row; 0 and 0 without one.
void getPingGuZhiAndMingci(const Exam &exam, const QString &teacher, float &value, qint32 &rank);
void clearTePingGuBiao(const Exam &exam);

// Creates tePingGuBiao as a new database has it when the database lacks it.
void ensureTePingGuBiao();

class Transaction;

// One evaluation run of an exam: a transaction that makes sure of the table
// and starts from an empty table for the exam; finish() clears the exam's rows and commits, and a run
// that ends without finish() (a failure) is rolled back whole.
class PingGuRun {
public:
    explicit PingGuRun(const Exam &exam);
    ~PingGuRun();
    PingGuRun(const PingGuRun &) = delete;
    PingGuRun &operator=(const PingGuRun &) = delete;
    void finish();

private:
    Exam m_exam;
    std::unique_ptr<Transaction> m_transaction;
};
