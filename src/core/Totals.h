#pragma once

#include "Exam.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>

// The seven total fields of a score row; never added as subjects.
const QStringList &totalFields();
bool isTotalField(const QString &name);

// Writes into totalField the sum of the subjects' scores (each times its
// coefficient when withCoefficient) for the rows of one exam, or of one
// stream of it; table empty means tHSR. A blank score adds nothing.
void calcZongFen(const Exam &exam, const QString &totalField, const QStringList &subjects, bool withCoefficient,
                 bool byStream, bool stream, const QString &table = QString());

// Writes into FailureSubs how many of the subjects each counted row failed,
// up to 3. Progress goes from 0 towards 60.
void calcFailureSubs(const Exam &exam, const QStringList &subjects, const Progress &progress = {});

// Throws DbError naming the first name that is no column of the table.
void requireColumns(const QString &table, const QStringList &columns);
