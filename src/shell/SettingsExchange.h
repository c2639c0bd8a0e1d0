#pragma once

// The steps that the four settings workbooks share: reading a sheet into
// new records after checking every cell, replacing a table's rows in one
// transaction, and writing rows to a new sheet of a workbook.

#include "platform/db/Schema.h"
#include "platform/ui/Progress.h"
#include "platform/workbook/ImportResult.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class Cell;
class Sheet;

// One record an import adds: its fields in the order they are set.
struct NewRecord {
    int sheetRow = 0;
    std::vector<std::pair<QString, QVariant>> fields;

    void set(const QString &field, const QVariant &value) { fields.emplace_back(field, value); }
};

// What a cell gives a field: a number cell into a text field as its text,
// a text cell into a number field when it reads as a number as a whole.
// Nothing, with why, when the field cannot take it.
std::optional<QVariant> cellValueFor(const FieldDef &field, const Cell &cell, QString &why);
// A text as a message quotes it: long texts cut short.
QString quotedCell(const QString &text);

// The records of a sheet and what was left out of it.
struct SheetRecords {
    QString sheetName;
    std::vector<NewRecord> records;
    ImportResult report; // cells left out in skipped, rows in refused, unread rows
};

// The sheet of the workbook at path; throws WorkbookError when the file or
// the sheet cannot be read.
Sheet openSettingsSheet(const QString &path, const QString &sheetName);

// Reads rows 2 to lastRow of sheet. A row counts when its column A is not
// empty; mapRow fills its record and puts each cell it leaves out into
// report.skipped. A row with data but an empty column A, and rows past
// lastRow that hold data, are listed too. The progress value runs up to
// 100 and ends at 0.
using RowMapper = std::function<void(const Sheet &sheet, int row, NewRecord &record, ImportResult &report)>;
SheetRecords readSettingsRows(const Sheet &sheet, int lastRow, const Progress &progress, const RowMapper &mapRow);

// Deletes the rows of table that where selects and adds records, in one
// transaction: a failure keeps the old rows. Throws DbError.
void replaceSettingsRows(const QString &table, const QString &where, const QVariantList &params,
                         const std::vector<NewRecord> &records);
// The same for a user who may not remove the cells of the kept columns (a
// subject outside the rights): a stored row holding one of them is never
// deleted. Every record takes over, in place, the stored rows of its key
// value (its class) that hold one: their other columns become the record's
// (or their default), the kept cells stay. The other stored rows are
// replaced as above.
void replaceSettingsRowsKeeping(const QString &table, const QString &where, const QVariantList &params,
                                const std::vector<NewRecord> &records, const QString &keyField,
                                const QStringList &keptColumns);

// The message that refuses a whole sheet for the cells it lists.
QString refusedSheetText(const QString &tableName, const SheetRecords &read);

// Writes captions in row 1 and rows from row 2 to a new sheet of the
// workbook at path (an existing .xlsx keeps its sheets; an .xls gets an
// .xlsx beside it, and the user is told), then asks question and on Yes
// opens the file. A null value leaves its cell empty, a text is written as
// text, a number as a number. Nothing is written or said without rows.
// Failures are told the user. Returns the file written, empty when none.
QString exportSettingsRows(const QString &path, const QStringList &captions, const std::vector<QVariantList> &rows,
                           const QString &question, const Progress &progress);

// A value of field as an export writes it: a Single as its shortest
// decimal (90, never 90.0000009).
QVariant exportValue(const FieldDef &field, const QVariant &value);
