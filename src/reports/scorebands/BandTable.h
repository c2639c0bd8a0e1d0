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
    QString subject; // only with tSinSubShuduanEx

    // The rows as the grid shows them, by Id ascending.
    QString selectSql() const;
    QVariantList selectParams() const;
    // (StartS, EndS) of each row in that order; Null reads 0.
    QVector<std::pair<float, float>> rows() const;
};

// What the grid lets a typed cell hold: a text that is no number is cut to
// its leading number ("12a" gives 12, "ab" gives 0), a single character that
// is no number is dropped.
void bandTypingText(QString &text);
// What a cell stores: empty is 0, a negative bound is stored positive.
void bandCellValue(QVariant &value);

// The question before a row is deleted.
QString bandDeleteQuestion(const QString &start, const QString &end);

// "填充": twenty-point bands below the maximum replace the table's rows,
// after the question when it holds rows. Refused with a message when no
// subject is ticked. True when the table was rewritten.
bool fillBands(const BandTable &table, bool subjectTicked, float maximum, const QString &refusal);
