#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The store step of several fields at once (storeColumn, ScoreEngine.h, is
// this for one field): values[k] holds fields[k]'s values by rowid. Each
// row is written once with every field it is given, since the engine
// rewrites the whole row for every update; with onlyValues a field given
// none (a rank outside the scope) is left alone. In one transaction
// joining the caller's.
void storeColumns(const QString &table, const std::vector<qint64> &rowids, const QStringList &fields,
                  const std::vector<std::vector<QVariant>> &values, bool onlyValues = false);
