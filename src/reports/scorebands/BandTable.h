#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <utility>

// A band table as the band grid edits it: tZFFenShuduan (total score),
// tSinSubShuduan (one set for every subject) or the rows of one subject in
// tSinSubShuduanEx.
struct BandTable {
    QString table = QStringLiteral("tZFFenShuduan");
    QString subject = {}; // only with tSinSubShuduanEx

    // tSinSubShuduanEx: the rows of the subject only (none without one).
    bool perSubject() const { return table.compare(QStringLiteral("tSinSubShuduanEx"), Qt::CaseInsensitive) == 0; }

    // The rows as the grid shows them, by Id ascending.
    QString selectSql() const;
    QVariantList selectParams() const;
    // (StartS, EndS) of each row in that order; Null reads 0.
    QVector<std::pair<float, float>> rows() const;
};

// What a cell stores, as the grid's number rule read it (no sign, no text
// that is no number): an emptied cell stores 0.
void bandCellValue(QVariant &value);

// The question before a row is deleted.
QString bandDeleteQuestion(const QString &start, const QString &end);

// A subject's bands for the reports, newest row first; a subject without
// rows gets eight default bands, highest first: (90, 100), (80, 89.9) ...
// (20, 29.9).
QVector<std::pair<float, float>> getSinSubShuduanEx(const QString &subject);

// Replaces the bands of one subject by twenty-point bands below the full
// mark, lowest first (99.5 gives 19.5~38.5 ... 79.5~98.5); other subjects'
// rows stay. One transaction: a failure keeps the old bands.
void autoTianChongFSDAreaEx(float fullMark, const QString &subject);

// "填充": twenty-point bands below the maximum replace the table's rows,
// after the question when it holds rows. Refused with a message when no
// subject is ticked (silently with an empty refusal). A subject's rows of
// tSinSubShuduanEx are filled for that subject only. True when the table
// was rewritten.
bool fillBands(const BandTable &table, bool subjectTicked, float maximum, const QString &refusal);
