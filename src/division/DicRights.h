#pragma once

#include "platform/ui/Progress.h"

#include <QString>
#include <QVector>
#include <functional>

class WriteRights;
struct DicOutcome;

// What a write of the division reaches besides the classes it names: the
// classes that a roll (tXNCN, backUptXNCN) or the division rows of tHSR
// hold now in a year and grade, since a run or restore rewrites them all.
QVector<qint16> dicStoredClasses(const QString &table, const QString &year, const QString &grade);

// The classes a promotion writes: those of the roll it promotes, of the
// roll it replaces and, when there is one to replace, of that roll's
// backup, which the replaced roll takes the place of.
QVector<qint16> dicPromotionClasses(const QString &souYear, const QString &souGrade, const QString &desYear,
                                    const QString &desGrade);

// The classes a renumbering of the classes given writes: those, and the
// classes of the roll rows that take the new seats by student ID.
QVector<qint16> dicRenumberClasses(const QString &year, const QString &grade, const QVector<qint16> &classes);

// The refusal of a write to the grade, the classes and the subjects given,
// naming every one outside the rights; empty when the user may write them
// all.
QString dicWriteRefusal(const WriteRights &rights, const QString &grade, QVector<qint16> classes,
                        const QStringList &subjects = {});

// A run leaves the students it does not place (外校生 left out, a sex not
// known) and those of the old roll it does not reach in the roll without a
// class, and such a roll row lies outside the rights of a user who does not
// hold the grade with every class of it. For such a user the run is tried
// first in a unit always taken back, so that the refusal comes before the
// question; a run that fails there is left to fail as the user runs it.
// Empty when nothing is refused.
QString dicClasslessRefusal(const WriteRights &rights, const QString &desYear, const QString &desGrade,
                            const std::function<void(const Progress &, DicOutcome &)> &run);
