/*
 * Carries settings between workbook sheets and database tables, in both directions. On the way in,
 * a row goes from readSettingsRows to the caller's mapRow, becomes a NewRecord, and ends in one of
 * the two replace functions, which both write through insertRecord inside a transaction. Those
 * functions receive the records without the report, so a sheet must be refused over its skipped
 * cells before they are called. On the way out, exportSettingsRows writes rows the caller has
 * already prepared.
 */
#include "SettingsExchange.h"

#include "core/ExamRows.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberRule.h"
#include "platform/workbook/WorkbookReader.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QMultiHash>
#include <QSet>
#include <cmath>

namespace {

bool isNumberField(FieldType type)
{
    // A type not listed here counts as a number, so a new text-like type has to be added or its
    // text cells are refused as not numeric.
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::DateTime:
        return false;
    default:
        return true;
    }
}

// Whether a row holds anything in its first columns, read or not.
bool rowHasData(const Sheet &sheet, int row)
{
    for (int col = 1; col <= sheet.colCount(); ++col)
        if (!sheet.cell(row, col).isEmpty())
            return true;
    return false;
}

} // namespace

QString quotedCell(const QString &text)
{
    // The limit counts QChar units: a text of 20 stays whole, one of 21 becomes its first 20 and
    // the ellipsis.
    constexpr int kShown = 20;
    const QString shown = text.size() > kShown ? text.left(kShown) + QStringLiteral("…") : text;
    return QStringLiteral("“%1”").arg(shown);
}

std::optional<QVariant> cellValueFor(const FieldDef &field, const Cell &cell, QString &why)
{
    // Both refusals come before any conversion, because a text field takes cell.text() as it
    // stands and would store the text of an error value.
    if (cell.isUncalculated()) {
        why = QStringLiteral("公式没有计算结果");
        return std::nullopt;
    }
    if (cell.isError()) {
        why = QStringLiteral("单元格是错误值%1").arg(cell.text());
        return std::nullopt;
    }
    QVariant value;
    if (!isNumberField(field.type)) {
        value = cell.text();
    } else if (cell.isNumber()) {
        value = cell.number();
    } else {
        // A number typed as text reads as a number box reads it (８ is 8).
        const NumberReading r = cell.isText()
                                    ? readNumberText(cell.text(), QString(), NumberForm::Decimal, NumberForm::Signed)
                                    : NumberReading{};
        if (r.state != NumberReading::Number) {
            why = QStringLiteral("%1不是数字").arg(quotedCell(cell.text()));
            return std::nullopt;
        }
        value = r.value;
    }
    // Size and range can only be tested on the converted value, so this comes last. The range
    // message quotes the cell's own text, which is what the user finds in the sheet.
    if (!fieldAccepts(field, value)) {
        if (field.type == FieldType::Text)
            why = QStringLiteral("%1超过%2个字").arg(quotedCell(value.toString())).arg(field.size);
        else
            why = QStringLiteral("%1超出范围").arg(quotedCell(cell.text()));
        return std::nullopt;
    }
    return value;
}

Sheet openSettingsSheet(const QString &path, const QString &sheetName)
{
    const WorkbookReader book = WorkbookReader::open(path);
    if (!book.hasSheet(sheetName))
        throw WorkbookError::reading(path, QStringLiteral("没有名为“%1”的工作表").arg(sheetName));
    return book.sheet(sheetName);
}

SheetRecords readSettingsRows(const Sheet &sheet, int lastRow, const Progress &progress, const RowMapper &mapRow)
{
    SheetRecords out;
    out.sheetName = sheet.name();
    progress.setVisible(true);
    for (int row = 2; row <= lastRow; ++row) {
        // With lastRow 200, row 2 shows 1 and row 200 shows 100.
        progress.setValue(row * 100.0 / lastRow);
        // Blanks alone name nothing: the row has no key.
        if (const Cell key = sheet.cell(row, 1); key.isEmpty() || (key.isText() && key.text().trimmed().isEmpty())) {
            // A wholly empty row is passed over silently, so gaps between records are fine. Column
            // 0 in the report stands for the row as a whole.
            if (row <= sheet.rowCount() && rowHasData(sheet, row))
                out.report.refused.push_back({row, 0, QStringLiteral("A列为空，这一行没有导入")});
            continue;
        }
        NewRecord record;
        record.sheetRow = row;
        mapRow(sheet, row, record, out.report);
        // The record is kept even when mapRow left cells out, so it may lack fields; only
        // report.skipped tells.
        out.records.push_back(std::move(record));
    }
    int first = 0, last = 0, count = 0;
    // With lastRow 100 and data in rows 103 and 107, first is 103, last 107 and count 2. The
    // message gives the count beside the range because empty rows may lie between.
    for (int row = lastRow + 1; row <= sheet.rowCount(); ++row) {
        if (!rowHasData(sheet, row))
            continue;
        first = first ? first : row;
        last = row;
        ++count;
    }
    if (count == 1)
        out.report.unread << QStringLiteral("工作表第%1行还有数据，在最大行数%2之后，没有读取，也没有导入。")
                                 .arg(first)
                                 .arg(lastRow);
    else if (count > 1)
        out.report.unread << QStringLiteral("工作表第%1行至第%2行还有%3行数据，在最大行数%4之后，没有读取，也没有导入。")
                                 .arg(first)
                                 .arg(last)
                                 .arg(count)
                                 .arg(lastRow);
    // This counts records read; no table has been touched yet, so the number holds only once the
    // caller has stored them.
    out.report.rowsImported = int(out.records.size());
    progress.setValue(0);
    return out;
}

namespace {

// The value a record sets field to, the last one set; nothing when unset.
std::optional<QVariant> recordValue(const NewRecord &record, const QString &field)
{
    // An unset field gives no value, while one set to Null gives a Null QVariant. The update in
    // replaceSettingsRowsKeeping relies on that difference.
    std::optional<QVariant> out;
    for (const auto &[name, value] : record.fields)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            out = value;
    return out;
}

void insertRecord(const QString &table, const NewRecord &record)
{
    QStringList names, marks;
    QVariantList values;
    for (const auto &[field, value] : record.fields) {
        // A field set twice keeps the last value, as setting it again would.
        const qsizetype at = names.indexOf(quoteName(field));
        // names, marks and values grow together, so a name's index also finds its value.
        if (at >= 0) {
            values[at] = value;
            continue;
        }
        names << quoteName(field);
        marks << QStringLiteral("?");
        values << value;
    }
    // A record without fields still adds a row; an empty column list would not be valid SQL.
    if (names.isEmpty())
        gDB.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(table)));
    else
        gDB.exec(QStringLiteral("INSERT INTO %1(%2) VALUES (%3)")
                     .arg(quoteName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 values);
}

} // namespace

void replaceSettingsRows(const QString &table, const QString &where, const QVariantList &params,
                         const std::vector<NewRecord> &records)
{
    Transaction transaction(gDB);
    // where goes into the statement as text and only its parameters are bound, so it must be a
    // complete, non-empty SQL condition.
    gDB.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteName(table), where), params);
    for (const NewRecord &record : records)
        insertRecord(table, record);
    transaction.commit();
}

void replaceSettingsRowsKeeping(const QString &table, const QString &where, const QVariantList &params,
                                const std::vector<NewRecord> &records, const QString &keyField,
                                const QStringList &keptColumns)
{
    // Without kept columns the condition below would be an empty pair of brackets, which is not
    // SQL.
    if (keptColumns.isEmpty()) {
        replaceSettingsRows(table, where, params, records);
        return;
    }
    QStringList held;
    // Only Null counts as not held: a 0 or an empty text in a kept column also protects its row.
    for (const QString &c : keptColumns)
        held << QStringLiteral("%1 IS NOT NULL").arg(quoteName(c));
    // The brackets matter: AND binds tighter than OR, and the NOT in the DELETE must negate the
    // whole list.
    const QString holds = QLatin1Char('(') + held.join(QStringLiteral(" OR ")) + QLatin1Char(')');

    Transaction transaction(gDB);
    // The rows holding a kept cell, by their key; the others go.
    QMultiHash<QString, qint64> holding;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE (%3) AND %4 ORDER BY rowid")
                                              .arg(quoteName(keyField), quoteName(table), where, holds),
                                          params))
        holding.insert(r[1].toString(), r[0].toLongLong());
    // The same condition, negated, splits the selected rows in two: each is either in holding or
    // deleted here. IS NOT NULL never yields Null, so no row falls between.
    gDB.exec(QStringLiteral("DELETE FROM %1 WHERE (%2) AND NOT %3").arg(quoteName(table), where, holds), params);

    // Every column but the kept ones, as the record sets it.
    QList<FieldDef> columns;
    for (const FieldDef &f : gDB.columns(table))
        if (!keptColumns.contains(f.name, Qt::CaseInsensitive))
            columns << f;
    QStringList sets;
    for (const FieldDef &f : columns)
        sets << quoteName(f.name) + QStringLiteral("=?");
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quoteName(table), sets.join(QLatin1Char(',')));
    // Only the first record of a key takes over its held rows. With two held rows and two records
    // for class 3, the first record updates both rows and the second is inserted, leaving three.
    // Held rows whose key no record names stay unchanged.
    QSet<QString> taken;
    for (const NewRecord &record : records) {
        // Keys compare as text, so a 3 read from the sheet as a double meets a stored integer 3.
        const QString key = recordValue(record, keyField).value_or(QVariant()).toString();
        const QList<qint64> rows = holding.values(key);
        if (rows.isEmpty() || taken.contains(key)) {
            insertRecord(table, record);
            continue;
        }
        taken.insert(key);
        QVariantList values;
        // A field the record never set falls back to the default, so no old value lingers; one set
        // to Null stays Null.
        for (const FieldDef &f : columns)
            values << recordValue(record, f.name).value_or(f.defaultValue);
        // The values follow the order of columns in the SET list, and the rowid fills the last
        // placeholder.
        for (const qint64 rowid : rows)
            gDB.exec(update, values + QVariantList{rowid});
    }
    transaction.commit();
}

QString refusedSheetText(const QString &tableName, const SheetRecords &read)
{
    QStringList lines;
    lines << QStringLiteral("工作表“%1”中有以下数据不能导入，[%2]没有导入，数据库中原有的数据保持不变：")
                 .arg(read.sheetName, tableName);
    constexpr int kShown = 30;
    int shown = 0;
    for (const ImportProblem &p : read.report.skipped) {
        // The count is compared before it is raised: 30 problems are all listed, while 32 give 30
        // lines and one saying 2 more.
        if (shown++ == kShown) {
            lines << QStringLiteral("……另有%1处未列出。").arg(read.report.skipped.size() - kShown);
            break;
        }
        lines << importProblemText(p);
    }
    return lines.join(QLatin1Char('\n'));
}

QVariant exportValue(const FieldDef &field, const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    // Widening a float to double exposes its rounding: 0.1 would appear as 0.10000000149. Going
    // through the float's own text and back gives 0.1.
    if (field.type == FieldType::Single)
        return singleText(float(value.toDouble())).toDouble();
    return value;
}

QString exportSettingsRows(const QString &path, const QStringList &captions, const std::vector<QVariantList> &rows,
                           const QString &question, const Progress &progress)
{
    // An empty result means either no rows or a failure already shown to the user.
    if (rows.empty())
        return QString();
    QString written;
    try {
        WorkbookWriter book(path);
        book.addSheet();
        // An empty caption leaves its cell blank but still takes up its column, so captions and
        // values stay aligned.
        for (int col = 0; col < captions.size(); ++col)
            if (!captions[col].isEmpty())
                book.setText(1, col + 1, captions[col]);
        for (size_t k = 0; k < rows.size(); ++k) {
            progress.setValue((k + 1) * 100.0 / rows.size());
            const QVariantList &values = rows[k];
            for (int col = 0; col < values.size(); ++col) {
                const QVariant &v = values[col];
                if (v.isNull())
                    continue;
                if (v.typeId() == QMetaType::QString) {
                    // An empty text is an empty field: its cell stays empty.
                    if (!v.toString().isEmpty())
                        book.setText(int(k) + 2, col + 1, v.toString());
                    continue;
                }
                book.setNumber(int(k) + 2, col + 1, v.toDouble());
            }
        }
        written = book.save();
    } catch (const AppError &e) {
        progress.setValue(0);
        showError(e);
        return QString();
    }
    progress.setValue(0);
    // save() returns the path really written. Comparing absolute paths keeps a relative spelling
    // of the same file from raising the notice.
    if (QFileInfo(written).absoluteFilePath() != QFileInfo(path).absoluteFilePath())
        msgInfo(QStringLiteral("不能写入“%1”这种格式的文件，数据已保存为“%2”。")
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(written)));
    // The file is already saved here, so its path is returned whether or not it is opened.
    if (msgYesNo(question) && !showFileToUser(written))
        msgError(QStringLiteral("文件已保存为“%1”，但系统无法打开它。").arg(QDir::toNativeSeparators(written)));
    return written;
}
