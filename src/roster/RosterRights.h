#pragma once

#include "platform/grid/BoundGrid.h"
#include "platform/grid/GridClipboard.h"
#include "sheet/ScoreGridWrites.h"
#include "shell/WriteRights.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// The user's rights over a roll or teacher grid of one grade: rows of a
// grade or class outside the rights stay shown but read-only, in the locked
// colour; typing, paste, deleting and the Delete key leave them alone and
// say so. Reading is not limited.
class RosterRights {
public:
    // clsColumn: the grid's 班级 column.
    explicit RosterRights(int clsColumn) : m_clsColumn(clsColumn) {}

    // The current user's rights over grade, read afresh at each binding.
    void reset(const QString &grade);
    // Installs the row lock and the Delete key's check on the grid.
    void install(BoundGrid &grid);

    // Whether a stored row is outside the rights.
    bool rowLocked(const RecordsetModel &grid, int row) const;
    // The refusal for writing a row, empty when allowed; shown by check.
    QString refusal(const RecordsetModel &grid, int row) const;
    bool check(const RecordsetModel &grid, int row) const;
    // Before a cell is stored: a class typed, or a new row whose class
    // (typed, or else labelCls) is outside the rights is refused, shown,
    // and the cell keeps its value. False when refused.
    bool allowCell(const RecordsetModel &grid, int row, int column, const QVariant &value, int labelCls) const;

    // A paste's rules with the rights added after their own: cells of rows
    // outside, and classes outside written into the 班级 column, are
    // counted and left.
    PasteRules guard(const RecordsetModel &grid, PasteRules rules);
    // After the paste: tells what was left alone, if anything.
    void tellLeftAlone();

    // The subject a column's cells belong to (a teacher grid's subject
    // columns); empty, or no function: the column is asked about by its
    // row alone.
    std::function<QString(int column)> columnSubject;
    const WriteRights &rights() const { return m_rights; }
    const QString &grade() const { return m_grade; }

private:
    int rowClass(const RecordsetModel &grid, int row) const;

    int m_clsColumn;
    QString m_grade;
    WriteRights m_rights{-1, QString()};
    RightsLeftAlone m_left;
};
