/*
 * Ties every check on a room row to the grade code in its Grade cell. roomRowRefusal turns the
 * stored and the current code into grade names and gets the refusal text from the rights;
 * guardRoomRows uses that one answer both as the row's lock and as its message. roomPasteRules
 * judges a paste cell by cell instead and notes the grades it kept out. The callbacks hold the
 * grid by reference, so the grid must outlive them, while they share ownership of the rights.
 */
#include "RoomRights.h"

#include "core/References.h"
#include "core/GridRowChecks.h"
#include "platform/grid/RecordsetModel.h"
#include "sheet/ScoreGridWrites.h"
#include "shell/WriteRights.h"

#include <optional>

namespace {

const QString kGradeField = QStringLiteral("Grade");

// The grade a code names; nothing for no code (a blank cell, 0, a text
// that is no whole number: the field refuses those itself).
std::optional<QString> gradeOfCode(const QVariant &code)
{
    // Trimming makes " 7 " count as 7; "7.5", an empty text and a number too large for int all
    // leave whole false.
    bool whole = false;
    const int gcode = code.toString().trimmed().toInt(&whole);
    if (!whole || gcode <= 0)
        return std::nullopt;
    return getGradeName(gcode);
}

} // namespace

QString roomRowRefusal(const RecordsetModel &grid, int row, const WriteRights &rights)
{
    if (rights.all())
        return QString();
    const int col = grid.columnIndex(kGradeField);
    // Without a Grade column no row can be tied to a grade, so none is refused.
    if (col < 0)
        return QString();
    QStringList grades;
    // Both values count: if a row stored under grade 1 is retyped to 2, the list holds both names,
    // so changing the code cannot hide whose row it was.
    for (const QVariant &v : {grid.storedCell(row, col), grid.value(row, col)})
        if (const auto grade = gradeOfCode(v))
            grades << *grade;
    return rights.refusalOfAll(grades);
}

void guardRoomRows(RecordsetModel &grid, std::shared_ptr<const WriteRights> rights)
{
    // A row another copy deleted is answered as such before its rights.
    watchRowsDeletedElsewhere(grid);
    if (rights->all())
        return;
    guardGridRows(
        grid, [&grid, rights](int row) { return !roomRowRefusal(grid, row, *rights).isEmpty(); },
        [&grid, rights](int row) { return roomRowRefusal(grid, row, *rights); });
}

PasteRules roomPasteRules(const RecordsetModel &grid, std::shared_ptr<const WriteRights> rights,
                          std::shared_ptr<RightsLeftAlone> left)
{
    PasteRules rules;
    if (rights->all())
        return rules;
    rules.allowed = [&grid, rights, left](int row, int col, const QString &text) {
        QStringList grades;
        if (const auto stored = gradeOfCode(grid.storedCell(row, grid.columnIndex(kGradeField))))
            grades << *stored;
        // Only text meant for the Grade column is read as a code; a 2 pasted into another column
        // names no grade.
        if (col == grid.columnIndex(kGradeField))
            if (const auto pasted = gradeOfCode(text))
                grades << *pasted;
        QStringList outside;
        for (const QString &grade : grades)
            if (!rights->grade(grade))
                outside << grade;
        if (!outside.isEmpty())
            left->note(outside);
        return outside.isEmpty();
    };
    return rules;
}
