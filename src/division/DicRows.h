#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

struct TableDef;

// Helpers shared by the division procedures; not for callers outside.
namespace dic {

// A value as a field stores a Null: its default, or Null when it has none.
QVariant orDefault(const TableDef &table, const QString &field, const QVariant &value);

// Copies the rows of srcTable of (year, gcode) into dstTable, field by
// field by name, Nulls taking the target's defaults; setYear/setGrade
// replace those fields when not null. Returns the rows copied.
int copyRollRows(const QString &srcTable, const QString &dstTable, const QString &year, int gcode,
                 const QVariant &setYear, const QVariant &setGrade);

// Replaces the backup of (year, gcode) by its roll and empties the roll.
void backupRoll(const QString &year, int gcode);

int rowCount(const QString &table, const QString &year, int gcode);

} // namespace dic
