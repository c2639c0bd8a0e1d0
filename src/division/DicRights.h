#pragma once

#include <QString>
#include <QVector>

class WriteRights;

// What a write of the division reaches besides the classes it names: the
// classes that a roll (tXNCN, backUptXNCN) or the division rows of tHSR
// hold now in a year and grade, since a run or restore rewrites them all.
QVector<qint16> dicStoredClasses(const QString &table, const QString &year, const QString &grade);

// The refusal of a write to the grade and the classes given, naming every
// one outside the rights; empty when the user may write them all.
QString dicWriteRefusal(const WriteRights &rights, const QString &grade, QVector<qint16> classes);
