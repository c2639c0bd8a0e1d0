#pragma once

#include "platform/grid/GridClipboard.h"
#include "sheet/ScoreGridWrites.h"

#include <QString>
#include <QStringList>
#include <memory>

class RecordsetModel;
class WriteRights;

// The rights question of the room parameters' grid. A room is the grade's
// named in its 使用考室的年级 column: a user may change it only when that
// grade is theirs, as stored and as typed or pasted, for every field the
// row writes.

// Why the user may not write the row: its grade as stored or as typed lies
// outside the rights; empty when they may.
QString roomRowRefusal(const RecordsetModel &grid, int row, const WriteRights &rights);

// Rows of another grade are read-only in the locked colour, and a row's
// commit is refused with the reason and the row shown as stored. Nothing
// for a user with every right.
void guardRoomRows(RecordsetModel &grid, std::shared_ptr<const WriteRights> rights);

// A paste's rules with the rights added: a cell of a row of another grade,
// or a grade code of another grade pasted into the grade column, is left
// as it was and counted in left.
PasteRules roomPasteRules(const RecordsetModel &grid, std::shared_ptr<const WriteRights> rights,
                          std::shared_ptr<RightsLeftAlone> left);
