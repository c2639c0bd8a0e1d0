#include "SettingsWorkbooks.h"
#include "SettingsExchange.h"
#include "SchoolWide.h"
#include "WriteRights.h"

#include "core/ExamKey.h"
#include "core/References.h"
#include "core/RoomNumbers.h"
#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/Sheet.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSubDimLastRow = 200;
constexpr int kTeLastRow = 200;
constexpr int kTesttLastRow = 150;
constexpr int kRoomLastRow = 500;
// Teacher captions are read from column C to column AB.
constexpr int kTeFirstSubjectCol = 3;
constexpr int kTeLastSubjectCol = 28;

const FieldDef &fieldOf(const TableDef &table, const QString &name)
{
    const FieldDef *f = table.field(name);
    if (!f)
        throw DbError(QStringLiteral("表%1中没有字段%2").arg(table.name, name));
    return *f;
}

// How a refused cell is listed: the column's name, the cause, then what
// follows from it.
struct CellRefusal {
    QString what;
    QString outcome;
};

// Sets field from the cell when the cell is not empty; a cell the field
// cannot take is listed with what follows from it.
bool setFromCell(NewRecord &record, ImportResult &report, const TableDef &table, const QString &field,
                 const Cell &cell, int row, int col, const CellRefusal &refused = {})
{
    if (cell.isEmpty())
        return true;
    QString why;
    const std::optional<QVariant> value = cellValueFor(fieldOf(table, field), cell, why);
    if (!value) {
        report.skipped.push_back({row, col, refused.what + why + refused.outcome});
        return false;
    }
    record.set(field, *value);
    return true;
}

bool setFromCell(NewRecord &record, ImportResult &report, const TableDef &table, const QString &field,
                 const Sheet &sheet, int row, int col, const CellRefusal &refused = {})
{
    return setFromCell(record, report, table, field, sheet.cell(row, col), row, col, refused);
}

// A name typed with blanks around it, half- or full-width (" 语文 "), is the
// name itself.
Cell trimmedName(const Cell &cell)
{
    return cell.isText() ? Cell::fromText(cell.text().trimmed()) : cell;
}

QVariantList valuesOf(const QVariantList &row, const TableDef &table, const QStringList &fields,
                      const QStringList &names)
{
    QVariantList out;
    for (const QString &f : fields) {
        const qsizetype at = names.indexOf(f);
        out << (at < 0 ? QVariant() : exportValue(fieldOf(table, f), row[at]));
    }
    return out;
}

// The column names of a SELECT *, lower-cased, to find fields by name.
QStringList columnNames(const QString &table)
{
    QStringList out;
    for (const FieldDef &f : gDB.columns(table))
        out << f.name.toLower();
    return out;
}

QStringList lowered(QStringList names)
{
    for (QString &n : names)
        n = n.toLower();
    return names;
}

// The rows of an import stored, or why not told the user. The cells of the
// kept columns (subjects outside the user's rights) stay where they are
// stored, their rows taken over by the records of their key.
std::optional<ImportResult> storeRecords(const QString &tableName, const QString &table, const QString &where,
                                         const QVariantList &params, const SheetRecords &read, bool refuseFaults,
                                         const QString &keyField = {}, const QStringList &keptColumns = {})
{
    if (refuseFaults && !read.report.skipped.empty()) {
        msgError(refusedSheetText(tableName, read));
        return std::nullopt;
    }
    replaceSettingsRowsKeeping(table, where, params, read.records, keyField, keptColumns);
    return read.report;
}

bool refuseEmpty(const QString &tableName, const SheetRecords &read)
{
    if (!read.records.empty())
        return false;
    msgError(QStringLiteral("工作表“%1”的A列第2行起没有数据，[%2]没有导入，数据库中原有的数据保持不变。")
                 .arg(read.sheetName, tableName));
    return true;
}

// Runs an import, telling the user any failure; progress ends at 0.
std::optional<ImportResult> guarded(const Progress &progress, const std::function<std::optional<ImportResult>()> &run)
{
    try {
        auto result = run();
        progress.setValue(0);
        return result;
    } catch (const AppError &e) {
        progress.setValue(0);
        showError(e);
        return std::nullopt;
    }
}

QString guardedExport(const Progress &progress, const std::function<QString()> &run)
{
    try {
        return run();
    } catch (const AppError &e) {
        progress.setValue(0);
        showError(e);
        return QString();
    }
}

} // namespace

// ---- subject limits ---------------------------------------------------------

QString exportSubDimToExcel(const QString &path, const QString &year, const QString &grade, const Progress &progress)
{
    return guardedExport(progress, [&] {
        const TableDef table = gDB.tableDef(QStringLiteral("tsubdim"));
        QStringList levels;
        getABCDENames(levels);
        while (levels.size() < 4)
            levels << QString();
        const QStringList fields = lowered({QStringLiteral("Subject"), QStringLiteral("Maxs"), QStringLiteral("Es"),
                                            QStringLiteral("liang"), QStringLiteral("Jige"), QStringLiteral("lowS"),
                                            QStringLiteral("discount")});
        const QStringList names = columnNames(QStringLiteral("tsubdim"));
        std::vector<QVariantList> rows;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT * FROM [tsubdim] WHERE [Year]=? AND [grade]=? "
                                                             "ORDER BY [subcode] ASC, rowid"),
                                              {year, getGcode(grade)}))
            rows.push_back(valuesOf(r, table, fields, names));
        const QStringList captions = QStringList{QStringLiteral("科目"), QStringLiteral("满分")} + levels.mid(0, 4) +
                                     QStringList{QStringLiteral("计入系数")};
        return exportSettingsRows(path, captions, rows, QStringLiteral("成功导出成绩!您现在打开Excel文件么?"),
                                  progress);
    });
}

namespace {

// A sheet that would write or replace a grade or subject outside the
// user's rights is not imported: the stored rows stay.
bool importAllowed(const WriteRights &rights, const QString &what, const QStringList &grades,
                   const QStringList &subjects = {})
{
    const QString why = rights.refusalOfAll(grades, {}, subjects);
    if (why.isEmpty())
        return true;
    msgError(why + QStringLiteral("\r\n[%1]没有导入，数据库中原有的数据保持不变。").arg(what));
    return false;
}

QVariant recordField(const NewRecord &record, const QString &field)
{
    for (const auto &[name, value] : record.fields)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

} // namespace

namespace {

// What of a replaced table lies outside the user's rights stays as it is,
// by the value of one field (a class, a subject). Each record of the sheet
// whose refusal names something is listed as not imported, and the
// replacement leaves the stored rows of the values outside. False, after
// the refusal naming them, when no record of the sheet is left.
struct OutsideRights {
    QString tableName; // as the user knows it: "教师班主任定义表"
    QString table;
    QString field;
    std::function<QString(const QVariant &value)> refusal; // empty when the user may write it
    std::function<QString(const QVariant &value)> label;   // how a refusal names it
};

bool keepOutsideRights(const OutsideRights &o, SheetRecords &read, QString &where, QVariantList &params)
{
    QVariantList outside;
    std::vector<NewRecord> kept;
    QSet<int> left;
    for (NewRecord &r : read.records) {
        const QVariant value = recordField(r, o.field);
        const QString why = o.refusal(value);
        if (why.isEmpty()) {
            kept.push_back(std::move(r));
            continue;
        }
        if (!outside.contains(value))
            outside << value;
        left.insert(r.sheetRow);
        read.report.refused.push_back({r.sheetRow, 0, why});
    }
    std::sort(read.report.refused.begin(), read.report.refused.end(),
              [](const ImportProblem &a, const ImportProblem &b) { return a.row < b.row; });
    if (kept.empty()) {
        std::sort(outside.begin(), outside.end(), [](const QVariant &a, const QVariant &b) {
            return QVariant::compare(a, b) == QPartialOrdering::Less;
        });
        QStringList labels;
        for (const QVariant &v : outside)
            labels << o.label(v);
        msgError(rightsRefusalText(labels)
                 + QStringLiteral("\r\n[%1]没有导入，数据库中原有的数据保持不变。").arg(o.tableName));
        return false;
    }
    // A row not imported has no cell that could spoil the sheet.
    std::erase_if(read.report.skipped, [&](const ImportProblem &p) { return left.contains(p.row); });
    read.records = std::move(kept);
    read.report.rowsImported = int(read.records.size());
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 AND %1 IS NOT NULL")
                                              .arg(quoteName(o.field), quoteName(o.table), where),
                                          params))
        if (!o.refusal(r[0]).isEmpty() && !outside.contains(r[0]))
            outside << r[0];
    if (outside.isEmpty())
        return true;
    QStringList marks;
    for (const QVariant &v : outside) {
        marks << QStringLiteral("?");
        params << v;
    }
    where +=
        QStringLiteral(" AND (%1 IS NULL OR %1 NOT IN (%2))").arg(quoteName(o.field), marks.join(QLatin1Char(',')));
    return true;
}

// The limits of subjects outside the user's rights, 总分's among them, stay
// as they are; a grade outside them is refused whole.
bool keepSubDimOutsideRights(const WriteRights &rights, const QString &grade, SheetRecords &read, QString &where,
                             QVariantList &params)
{
    if (rights.all())
        return true;
    if (!importAllowed(rights, QStringLiteral("科目定义表"), {grade}))
        return false;
    return keepOutsideRights({QStringLiteral("科目定义表"), QStringLiteral("tsubdim"), QStringLiteral("Subject"),
                              [&](const QVariant &v) { return rights.refusal(QString(), 0, v.toString()); },
                              [](const QVariant &v) { return v.toString(); }},
                             read, where, params);
}

// A teacher's sheet replaces only his own rows: each keeps its place in
// the list (its stored Subcode), and a subject new to the grade takes the
// next free place, never one a kept row of another subject holds. (The
// administrator's sheet replaces every row and gives each its sheet row.)
void keepSubDimPlaces(SheetRecords &read, const QString &year, qint16 gcode)
{
    QHash<QString, qint64> placeOf;
    qint64 top = 0;
    for (const QVariantList &r : gDB.rows(
             QStringLiteral("SELECT [Subject],[Subcode] FROM [tsubdim] WHERE [year]=? AND [Grade]=? ORDER BY rowid"),
             {year, gcode})) {
        if (r[1].isNull())
            continue;
        top = std::max(top, r[1].toLongLong());
        placeOf.insert(r[0].toString().toCaseFolded(),
                       placeOf.value(r[0].toString().toCaseFolded(), r[1].toLongLong()));
    }
    for (NewRecord &rec : read.records) {
        const QString subject = recordField(rec, QStringLiteral("Subject")).toString().toCaseFolded();
        const qint64 place = placeOf.contains(subject) ? placeOf.value(subject) : ++top;
        placeOf.insert(subject, place);
        for (auto &[name, value] : rec.fields)
            if (name.compare(QStringLiteral("Subcode"), Qt::CaseInsensitive) == 0)
                value = place;
    }
}

} // namespace

std::optional<ImportResult> importSubDimFromExcel(const QString &year, const QString &grade, const QString &path,
                                                  const QString &sheetName, const Progress &progress,
                                                  const WriteRights &rights)
{
    return guarded(progress, [&]() -> std::optional<ImportResult> {
        const TableDef table = gDB.tableDef(QStringLiteral("tsubdim"));
        const qint16 gcode = getGcode(grade);
        const Sheet sheet = openSettingsSheet(path, sheetName);
        // By position, whatever the captions say.
        const QStringList fields = {QStringLiteral("Subject"), QStringLiteral("Maxs"), QStringLiteral("Es"),
                                    QStringLiteral("liang"),   QStringLiteral("Jige"), QStringLiteral("lowS"),
                                    QStringLiteral("discount")};
        SheetRecords read = readSettingsRows(sheet, kSubDimLastRow, progress,
                                             [&](const Sheet &s, int row, NewRecord &rec, ImportResult &rep) {
                                                 setFromCell(rec, rep, table, fields[0], trimmedName(s.cell(row, 1)),
                                                             row, 1);
                                                 for (int col = 2; col <= fields.size(); ++col)
                                                     setFromCell(rec, rep, table, fields[col - 1], s, row, col);
                                                 if (!year.isEmpty())
                                                     rec.set(QStringLiteral("Year"), year);
                                                 rec.set(QStringLiteral("Grade"), gcode);
                                                 rec.set(QStringLiteral("Subcode"), row - 1);
                                             });
        if (refuseEmpty(QStringLiteral("科目定义表"), read))
            return std::nullopt;
        QString where = QStringLiteral("[year]=? AND [Grade]=?");
        QVariantList params{year, gcode};
        if (!keepSubDimOutsideRights(rights, grade, read, where, params))
            return std::nullopt;
        if (!rights.all())
            keepSubDimPlaces(read, year, gcode);
        return storeRecords(QStringLiteral("科目定义表"), QStringLiteral("tsubdim"), where, params, read, true);
    });
}

// ---- teachers ---------------------------------------------------------------

namespace {

// The teacher rows of classes outside the user's rights stay as they are:
// the sheet's rows of those classes are listed as not imported, and the
// replacement leaves the stored ones. False, after the refusal, when no
// row of the sheet is left to import.
bool keepTeOutsideRights(const WriteRights &rights, SheetRecords &read, QString &where, QVariantList &params)
{
    if (rights.all())
        return true;
    return keepOutsideRights({QStringLiteral("教师班主任定义表"), QStringLiteral("tte"), QStringLiteral("cls"),
                              [&](const QVariant &v) { return rights.refusal(QString(), v.toInt()); },
                              [](const QVariant &v) { return clsLabel(v.toInt()); }},
                             read, where, params);
}

// The teachers of subjects outside the user's rights stay as they are in
// the rows the import replaces: a class's first row takes its stored
// teachers of those subjects, whatever the sheet holds there (named in a
// note), another row of the class none, and a stored class the sheet lacks
// keeps a row with them. The columns of
// those subjects, which the replacement may not delete.
QStringList keepTeSubjectsOutsideRights(const WriteRights &rights, const TableDef &table, const QString &year,
                                        int gcode, SheetRecords &read, const QString &where, const QVariantList &params)
{
    if (rights.all())
        return {};
    QStringList fields, subjects;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY rowid"))) {
        const QString s = r[0].toString();
        const FieldDef *f = s.isEmpty() ? nullptr : table.field(s);
        if (f && !rights.subject(s) && !fields.contains(f->name)) {
            fields << f->name;
            subjects << s;
        }
    }
    if (fields.isEmpty())
        return {};
    // The stored teachers of those subjects, by class: the first row of each.
    QMap<int, QVariantList> stored;
    for (const QVariantList &r :
         gDB.rows(QStringLiteral("SELECT [cls],%1 FROM [tte] WHERE %2 ORDER BY rowid").arg(quoteNames(fields), where),
                  params))
        if (!r[0].isNull() && !stored.contains(r[0].toInt()))
            stored.insert(r[0].toInt(), r.mid(1));
    const auto valueOf = [](const NewRecord &rec, const QString &field) {
        QVariant v;
        for (const auto &[name, value] : rec.fields)
            if (name.compare(field, Qt::CaseInsensitive) == 0)
                v = value;
        return v;
    };
    QStringList dropped;
    QSet<int> inSheet;
    for (NewRecord &rec : read.records) {
        const int cls = valueOf(rec, QStringLiteral("cls")).toInt();
        // The stored teachers go to the class's first row of the sheet; a
        // second row of the class is new and holds none of them.
        const QVariantList keep =
            inSheet.contains(cls) ? QVariantList(fields.size()) : stored.value(cls, QVariantList(fields.size()));
        inSheet.insert(cls);
        for (qsizetype k = 0; k < fields.size(); ++k) {
            const QVariant typed = valueOf(rec, fields[k]);
            if (!typed.toString().isEmpty() && typed.toString() != keep[k].toString() && !dropped.contains(subjects[k]))
                dropped << subjects[k];
            rec.set(fields[k], keep[k]);
        }
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (inSheet.contains(it.key())
            || std::all_of(it->cbegin(), it->cend(), [](const QVariant &v) { return v.toString().isEmpty(); }))
            continue;
        NewRecord rec;
        rec.set(QStringLiteral("cls"), it.key());
        if (!year.isEmpty())
            rec.set(QStringLiteral("Year"), year);
        rec.set(QStringLiteral("Grade"), gcode);
        for (qsizetype k = 0; k < fields.size(); ++k)
            rec.set(fields[k], it->at(k));
        read.records.push_back(std::move(rec));
    }
    if (!dropped.isEmpty())
        read.report.notes << rightsRefusalText(dropped) + QStringLiteral("，这些科目的教师没有导入。");
    return fields;
}

} // namespace


QString exportTeToExcel(const QString &path, const QString &year, const QString &grade, const Progress &progress)
{
    return guardedExport(progress, [&] {
        const TableDef table = gDB.tableDef(QStringLiteral("tte"));
        QStringList subjects;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY rowid")))
            subjects << r[0].toString();
        QStringList fields = {QStringLiteral("cls"), QStringLiteral("班主任")};
        for (const QString &s : subjects)
            // A subject without a teacher column yet (added in this run) gets
            // its column with no names, rather than failing the whole export.
            fields << (s.isEmpty() || !table.field(s) ? QString() : table.field(s)->name.toLower());
        fields = lowered(fields);
        const QStringList names = columnNames(QStringLiteral("tte"));
        std::vector<QVariantList> rows;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT * FROM [tte] WHERE [Year]=? AND [grade]=? "
                                                             "ORDER BY [cls] ASC, rowid"),
                                              {year, getGcode(grade)})) {
            QVariantList values;
            for (const QString &f : fields)
                values << (f.isEmpty() ? QVariant() : valuesOf(r, table, {f}, names).value(0));
            rows.push_back(values);
        }
        const QStringList captions = QStringList{QStringLiteral("班级"), QStringLiteral("班主任")} + subjects;
        return exportSettingsRows(path, captions, rows, QStringLiteral("成功导出教师信息表!您现在打开Excel文件么?"),
                                  progress);
    });
}

std::optional<ImportResult> importTeFromExcel(const QString &year, const QString &grade, const QString &path,
                                              const QString &sheetName, const Progress &progress,
                                              const WriteRights &rights)
{
    return guarded(progress, [&]() -> std::optional<ImportResult> {
        const TableDef table = gDB.tableDef(QStringLiteral("tte"));
        const qint16 gcode = getGcode(grade);
        if (!rights.check(grade))
            return std::nullopt;
        const Sheet sheet = openSettingsSheet(path, sheetName);

        // Columns C to AB fill the subject-teacher field their caption names;
        // any other caption would write into a field that is no teacher's.
        const QSet<QString> notTeachers = {QStringLiteral("year"), QStringLiteral("cls"), QStringLiteral("grade"),
                                           QStringLiteral("班主任")};
        QStringList notes;
        std::vector<std::pair<int, QString>> teacherCols;
        const int lastRow = std::min(sheet.rowCount(), kTeLastRow);
        auto columnHasData = [&](int col) {
            for (int row = 2; row <= lastRow; ++row)
                if (!sheet.cell(row, col).isEmpty())
                    return true;
            return false;
        };
        for (int col = kTeFirstSubjectCol; col <= kTeLastSubjectCol; ++col) {
            const QString caption = trimmedName(sheet.cell(1, col)).text();
            if (caption.isEmpty()) {
                if (columnHasData(col))
                    notes << QStringLiteral("%1列没有标题，这一列没有导入。").arg(columnName(col));
                continue;
            }
            const FieldDef *f = table.field(caption);
            if (!f || notTeachers.contains(f->name.toLower())) {
                notes << QStringLiteral("%1列的标题“%2”不是科目，这一列没有导入。").arg(columnName(col), caption);
                continue;
            }
            teacherCols.emplace_back(col, f->name);
        }
        for (int col = kTeLastSubjectCol + 1; col <= sheet.colCount(); ++col)
            if (!sheet.cell(1, col).isEmpty() || columnHasData(col)) {
                notes << QStringLiteral("%1列以后的列没有读取，也没有导入。").arg(columnName(kTeLastSubjectCol));
                break;
            }

        SheetRecords read =
            readSettingsRows(sheet, kTeLastRow, progress, [&](const Sheet &s, int row, NewRecord &rec, ImportResult &rep) {
                setFromCell(rec, rep, table, QStringLiteral("cls"), s, row, 1,
                            {.what = QStringLiteral("班级"),
                             .outcome = QStringLiteral("，这一行以班级0保存，不会在名单中显示")});
                if (!year.isEmpty())
                    rec.set(QStringLiteral("Year"), year);
                rec.set(QStringLiteral("Grade"), gcode);
                setFromCell(rec, rep, table, QStringLiteral("班主任"), s, row, 2,
                            {.what = QStringLiteral("班主任"), .outcome = QStringLiteral("，没有导入")});
                for (const auto &[col, field] : teacherCols)
                    setFromCell(rec, rep, table, field, s, row, col,
                                {.what = field + QStringLiteral("老师"), .outcome = QStringLiteral("，没有导入")});
            });
        read.report.notes << notes;
        if (refuseEmpty(QStringLiteral("教师班主任定义表"), read))
            return std::nullopt;
        QString where = QStringLiteral("[year]=? AND [Grade]=?");
        QVariantList params = {year, gcode};
        if (!keepTeOutsideRights(rights, read, where, params))
            return std::nullopt;
        const QStringList kept = keepTeSubjectsOutsideRights(rights, table, year, gcode, read, where, params);
        return storeRecords(QStringLiteral("教师班主任定义表"), QStringLiteral("tte"), where, params, read, false,
                            QStringLiteral("cls"), kept);
    });
}

// ---- exam types -------------------------------------------------------------

QString exportTesttToExcel(const QString &path, const Progress &progress)
{
    return guardedExport(progress, [&] {
        std::vector<QVariantList> rows;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Tname] FROM [testt] ORDER BY rowid")))
            rows.push_back({r[0]});
        return exportSettingsRows(path, {QStringLiteral("考试类型")}, rows,
                                  QStringLiteral("成功的导出考试类型表！您要现在打开Excel文件吗?"), progress);
    });
}

std::optional<ImportResult> importTesttFromExcel(const QString &path, const QString &sheetName, const Progress &progress,
                                                 const WriteRights &rights)
{
    if (!checkSchoolWide(QStringLiteral("考试类型"), rights))
        return std::nullopt;
    return guarded(progress, [&]() -> std::optional<ImportResult> {
        const TableDef table = gDB.tableDef(QStringLiteral("testt"));
        const Sheet sheet = openSettingsSheet(path, sheetName);
        const SheetRecords read =
            readSettingsRows(sheet, kTesttLastRow, progress, [&](const Sheet &s, int row, NewRecord &rec, ImportResult &rep) {
                setFromCell(rec, rep, table, QStringLiteral("Tname"), s, row, 1);
            });
        // A sheet without names empties the list, as the user asked.
        return storeRecords(QStringLiteral("考试类型表"), QStringLiteral("testt"), QStringLiteral("1=1"), {}, read, true);
    });
}

// ---- exam rooms -------------------------------------------------------------

QString exportKaoShiCanShuToExcel(const QString &path, const QString &year, const QString &xueqi,
                                  const QString &testt, const Progress &progress)
{
    return guardedExport(progress, [&] {
        const TableDef table = gDB.tableDef(QStringLiteral("tKaoShiCanShu"));
        const QStringList fields = lowered({QStringLiteral("index"), QStringLiteral("KaoShiName"),
                                            QStringLiteral("KaoShiPaiLie"), QStringLiteral("KaoShiDiDian")});
        const QStringList names = columnNames(QStringLiteral("tKaoShiCanShu"));
        const qsizetype gradeAt = names.indexOf(QStringLiteral("grade"));
        std::vector<QVariantList> rows;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT * FROM [tKaoShiCanShu] WHERE [year]=? AND "
                                                             "[Xueqi]=? AND [testt]=? ORDER BY [index] ASC, rowid"),
                                              {year, xueqi, testt})) {
            QVariantList values = valuesOf(r, table, fields, names);
            values << (r[gradeAt].isNull() ? QVariant() : QVariant(getGradeName(r[gradeAt].toInt())));
            rows.push_back(values);
        }
        return exportSettingsRows(path,
                                  {QStringLiteral("考室编号"), QStringLiteral("考室名称"), QStringLiteral("考室排列"),
                                   QStringLiteral("考室地点"), QStringLiteral("年级")},
                                  rows, QStringLiteral("成功导出考室参数表!您现在打开Excel文件么?"), progress);
    });
}

std::optional<ImportResult> importKaoShiCanShuFromExcel(const QString &year, const QString &xueqi,
                                                        const QString &testt, const QString &path,
                                                        const QString &sheetName, const Progress &progress,
                                                        const WriteRights &rights)
{
    return guarded(progress, [&]() -> std::optional<ImportResult> {
        const TableDef table = gDB.tableDef(QStringLiteral("tKaoShiCanShu"));
        const Sheet sheet = openSettingsSheet(path, sheetName);
        QHash<qint64, int> rowOfRoom; // room number -> the sheet row that brought it
        // The sheet replaces every room of the exam: a row left out would take
        // its room away from the students seated in it, so any row refused
        // refuses the sheet, every such row named.
        std::vector<ImportProblem> refusals;
        SheetRecords read =
            readSettingsRows(sheet, kRoomLastRow, progress, [&](const Sheet &s, int row, NewRecord &rec, ImportResult &rep) {
                // A room number is whole, in the range an admission number
                // carries, and names one room: 2.5 would be stored as 2, a
                // room 0 or -1 is seated but never reached by room, and two
                // rooms 2 would seat two students on every seat of room 2.
                if (!setFromCell(rec, rep, table, QStringLiteral("index"), s, row, 1,
                                 {.what = QStringLiteral("考室编号"), .outcome = QString()})) {
                    refusals.push_back(rep.skipped.back());
                    rep.skipped.pop_back();
                } else {
                    const Cell cell = s.cell(row, 1);
                    const double number = recordField(rec, QStringLiteral("index")).toDouble();
                    const auto seen = rowOfRoom.constFind(qint64(number));
                    if (number != std::trunc(number))
                        refusals.push_back({row, 1, QStringLiteral("考室编号%1不是整数").arg(quotedCell(cell.text()))});
                    else if (const QString why = roomNumberProblem(number); !why.isEmpty())
                        refusals.push_back({row, 1, why});
                    else if (seen != rowOfRoom.constEnd())
                        refusals.push_back({row, 1,
                                            QStringLiteral("考室编号%1与第%2行相同，一个考室只能导入一次")
                                                .arg(qint64(number))
                                                .arg(*seen)});
                    else
                        rowOfRoom.insert(qint64(number), row);
                }
                if (const QString why = kaoShiPaiLieProblem(s.cell(row, 3).text()); !why.isEmpty())
                    refusals.push_back({row, 3, why});
                if (!year.isEmpty())
                    rec.set(QStringLiteral("Year"), year);
                if (!xueqi.isEmpty())
                    rec.set(QStringLiteral("Xueqi"), xueqi);
                if (!testt.isEmpty())
                    rec.set(QStringLiteral("testt"), testt);
                setFromCell(rec, rep, table, QStringLiteral("KaoShiName"), s, row, 2,
                            {.what = QStringLiteral("考室名称"), .outcome = QStringLiteral("，没有导入")});
                setFromCell(rec, rep, table, QStringLiteral("KaoShiPaiLie"), s, row, 3,
                            {.what = QStringLiteral("考室排列"), .outcome = QStringLiteral("，没有导入")});
                for (auto &[field, value] : rec.fields)
                    if (field == QStringLiteral("KaoShiPaiLie"))
                        value = kaoShiPaiLieText(value.toString());
                setFromCell(rec, rep, table, QStringLiteral("KaoShiDiDian"), s, row, 4,
                            {.what = QStringLiteral("考室地点"), .outcome = QStringLiteral("，没有导入")});
                if (const Cell grade = s.cell(row, 5); !grade.isEmpty()) {
                    const qint16 gcode = getGcode(grade.text());
                    if (gcode == 0)
                        rep.skipped.push_back({row, 5, QStringLiteral("年级%1不存在，这一行以年级代码0保存")
                                                           .arg(quotedCell(grade.text()))});
                    rec.set(QStringLiteral("Grade"), gcode);
                }
            });
        if (!refusals.empty()) {
            SheetRecords refused;
            refused.sheetName = read.sheetName;
            refused.report.skipped = refusals;
            msgError(refusedSheetText(QStringLiteral("考室参数表"), refused));
            return std::nullopt;
        }
        if (refuseEmpty(QStringLiteral("考室参数表"), read))
            return std::nullopt;
        // The grades the rooms will be used by, a row without one taking the field's default.
        if (!rights.all()) {
            QStringList grades;
            for (const NewRecord &r : read.records) {
                const QVariant code = recordField(r, QStringLiteral("Grade"));
                const FieldDef *field = table.field(QStringLiteral("Grade"));
                // Code 0 is a grade the file named and tGrade lacks: no grade's room.
                if (const int gcode = (code.isValid() || !field ? code : field->defaultValue).toInt(); gcode > 0)
                    grades << getGradeName(gcode);
            }
            if (!importAllowed(rights, QStringLiteral("考室参数表"), grades))
                return std::nullopt;
        }
        return storeRecords(QStringLiteral("考室参数表"), QStringLiteral("tKaoShiCanShu"),
                            QStringLiteral("[year]=? AND [Xueqi]=? AND [testt]=?"), {year, xueqi, testt}, read, false);
    });
}
