#pragma once

// Storage of a sheet's cells, shared by the readers. Not part of the
// interface that callers use.

#include "Cell.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// 16 bytes per cell: a sheet of 100,000 rows stays small.
struct CellEntry {
    int32_t row = 0;
    uint16_t col = 0;
    uint8_t kind = 0; // CellEntry::Kind
    uint8_t flags = 0; // CellEntry::Flag
    union {
        double number;
        uint32_t text; // index into a string pool
    };
    enum Kind : uint8_t { Number, SharedText, OwnText, Boolean, Error, Uncalculated };
    enum Flag : uint8_t { DateFormat = 1 };
};
static_assert(sizeof(CellEntry) == 16);

class SheetData {
public:
    QString name;
    std::vector<CellEntry> cells; // sorted by row, then column
    std::shared_ptr<const QStringList> shared; // the workbook's shared strings
    QStringList own;                          // texts found in the sheet itself
    int rows = 0;
    int cols = 0;

    Cell cell(int row, int col) const;
};

// Collects cells in any order; finish() sorts them (a later cell at the same
// place wins) and computes the used range. More cells than the readers take
// throw WorkbookError naming path.
class SheetBuilder {
public:
    SheetBuilder(const QString &path, const QString &name, std::shared_ptr<const QStringList> shared);

    // Not finite: the error #NUM!. date: shown in a date or time format.
    void number(int row, int col, double value, bool date = false);
    void sharedText(int row, int col, uint32_t index); // index checked by the caller
    void text(int row, int col, const QString &text);   // the empty text is skipped
    void boolean(int row, int col, bool value);
    void error(int row, int col, const QString &code);
    void uncalculated(int row, int col); // a formula without a stored result
    std::shared_ptr<const SheetData> finish();

private:
    CellEntry &add(int row, int col, uint8_t kind);
    QString m_path;
    qint64 m_textChars = 0;
    std::shared_ptr<SheetData> m_data;
    bool m_sorted = true;
};

// Largest row and column that a cell may have.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;
