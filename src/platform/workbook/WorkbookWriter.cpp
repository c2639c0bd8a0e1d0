#include "WorkbookWriter.h"
#include "Cell.h"
#include "Sheet.h"
#include "SheetData.h"
#include "SheetNames.h"
#include "platform/base/SingleText.h"
#include "platform/files/FileBeside.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

namespace {

constexpr int kMaxText = 32767; // characters in one cell

} // namespace

QString fileHeldBy(const QString &path)
{
    // A spreadsheet that has a file open leaves its lock file beside it:
    // LibreOffice ".~lock.<name>#", Excel "~$<name>".
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    const QString name = info.fileName();
    if (!info.exists())
        return QString();
    if (QFileInfo::exists(dir.filePath(QStringLiteral(".~lock.") + name + QLatin1Char('#'))) ||
        QFileInfo::exists(dir.filePath(QStringLiteral("~$") + name)))
        return QStringLiteral("文件已被其他程序（如LibreOffice或Excel）打开，请先在那个程序里关闭它，或者另指定一个文件名");
    return QString();
}

QString workbookTargetPath(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = dot >= 0 ? name.mid(dot + 1) : QString();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return path;
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return path.left(path.size() - suffix.size()) + QStringLiteral("xlsx");
    if (dot >= 0 && suffix.isEmpty()) // "x." : the dot was meant for the suffix
        return path + QStringLiteral("xlsx");
    return path + QStringLiteral(".xlsx");
}

namespace {

// A file as the user saw it when agreeing to its replacement.
struct AgreedFile {
    QString path;
    qint64 size = -1;
    QDateTime modified;

    static AgreedFile of(const QString &path)
    {
        const QFileInfo info(path);
        return {info.absoluteFilePath(), info.size(), info.lastModified()};
    }
    bool operator==(const AgreedFile &) const = default;
};

std::optional<AgreedFile> &agreedFile()
{
    static std::optional<AgreedFile> agreed;
    return agreed;
}

QMutex &agreedMutex()
{
    static QMutex mutex;
    return mutex;
}

// Whether the user agreed to replace the file at path as it stands; the yes
// is used up.
bool takeAgreement(const QString &path)
{
    QMutexLocker lock(&agreedMutex());
    std::optional<AgreedFile> &agreed = agreedFile();
    const bool yes = agreed && *agreed == AgreedFile::of(path);
    if (yes)
        agreed.reset();
    return yes;
}

} // namespace

bool takesSheets(const QString &path)
{
    try {
        existingWorkbookSheetNames(path);
        return true;
    } catch (const WorkbookError &) {
        return false;
    }
}

void agreeToReplace(const QString &target)
{
    QMutexLocker lock(&agreedMutex());
    if (target.isEmpty())
        agreedFile().reset();
    else
        agreedFile() = AgreedFile::of(target);
}

WorkbookWriter::WorkbookWriter(const QString &path, WorkbookTarget how)
    : m_target(how == WorkbookTarget::Replace ? path : workbookTargetPath(path)), m_how(how)
{
    if (path.trimmed().isEmpty() || QFileInfo(path).fileName().isEmpty())
        throw WorkbookError::writing(path, QStringLiteral("没有给出文件名"));
    const QFileInfo info(m_target);
    if (info.isDir())
        throw WorkbookError::writing(m_target, QStringLiteral("这是一个文件夹，不是文件"));
    m_extends = how == WorkbookTarget::AddSheets && info.exists();
    if (m_extends && takeAgreement(m_target)) {
        m_extends = false;
        m_how = WorkbookTarget::Replace;
    }
    if (m_extends)
        m_existing = existingWorkbookSheetNames(m_target);
}

WorkbookWriter::~WorkbookWriter() = default;

QString WorkbookWriter::addSheet(const QString &name)
{
    QStringList taken = m_existing;
    for (const SheetModel &s : m_sheets)
        taken.append(s.name);
    QString actual;
    if (name.isEmpty()) {
        actual = defaultSheetName(taken);
    } else {
        const QString problem = sheetNameProblem(name);
        if (!problem.isEmpty())
            throw WorkbookError::writing(m_target, problem);
        actual = uniqueSheetName(name, taken);
    }
    SheetModel sheet;
    sheet.name = actual;
    m_sheets.push_back(std::move(sheet));
    return actual;
}

QString WorkbookWriter::currentSheetName() const
{
    return m_sheets.empty() ? QString() : m_sheets.back().name;
}

WorkbookWriter::SheetModel &WorkbookWriter::current()
{
    if (m_sheets.empty())
        addSheet();
    return m_sheets.back();
}

void WorkbookWriter::checkPlace(int row, int col) const
{
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
        throw WorkbookError::writing(m_target, QStringLiteral("单元格位置（第 %1 行，第 %2 列）超出工作表的范围").arg(row).arg(col));
}

namespace {

// The cell of a row (kept in column order) at col, made when missing.
WorkbookWriter::CellData &cellOf(std::vector<WorkbookWriter::CellEntry> &cells, int col)
{
    // Cells are mostly written left to right.
    if (cells.empty() || cells.back().col < col) {
        cells.push_back({col, {}});
        return cells.back().data;
    }
    const auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const WorkbookWriter::CellEntry &e, int c) { return e.col < c; });
    if (it != cells.end() && it->col == col)
        return it->data;
    return cells.insert(it, {col, {}})->data;
}

WorkbookWriter::CellData *findCell(WorkbookWriter::SheetModel &sheet, int row, int col)
{
    if (size_t(row) > sheet.rows.size())
        return nullptr;
    auto &cells = sheet.rows[size_t(row - 1)];
    const auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const WorkbookWriter::CellEntry &e, int c) { return e.col < c; });
    return it != cells.end() && it->col == col ? &it->data : nullptr;
}

} // namespace

WorkbookWriter::CellData &WorkbookWriter::cellAt(int row, int col)
{
    checkPlace(row, col);
    auto &rows = current().rows;
    if (rows.size() < size_t(row))
        rows.resize(size_t(row));
    return cellOf(rows[size_t(row - 1)], col);
}

void WorkbookWriter::setCell(int row, int col, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        clearCell(row, col);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QByteArray:
        setText(row, col, value.toString());
        return;
    case QMetaType::Bool:
        setBoolean(row, col, value.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
        setNumber(row, col, value.toDouble());
        return;
    case QMetaType::Float:
        // The figure the single stands for, not its binary tail.
        setNumber(row, col, singleValue(value.toFloat()));
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const bool dateOnly = value.typeId() == QMetaType::QDate;
        const QDateTime dt = dateOnly ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
        double serial = 0;
        if (!serialOfDate(dt, serial)) {
            // No serial reads back as this date: the date goes as its text.
            setText(row, col,
                    dateOnly ? dt.date().toString(Qt::ISODate) : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            return;
        }
        setNumber(row, col, serial);
        CellData &cell = cellAt(row, col);
        if (m_styles[size_t(cell.style)].numberFormat.isEmpty()) {
            CellStyle style = m_styles[size_t(cell.style)];
            style.numberFormat = dateOnly ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("yyyy-mm-dd hh:mm:ss");
            cell.style = styleIndex(style);
        }
        return;
    }
    default:
        setText(row, col, value.toString());
    }
}

void WorkbookWriter::setText(int row, int col, const QString &text)
{
    if (text.size() > kMaxText)
        throw WorkbookError::writing(m_target, QStringLiteral("单元格 %1 的文字超过32767个字符").arg(cellName(row, col)));
    CellData &cell = cellAt(row, col);
    cell.kind = text.isEmpty() ? CellData::Kind::Empty : CellData::Kind::Text;
    cell.text = text;
    cell.number = 0;
}

void WorkbookWriter::setNumber(int row, int col, double value)
{
    if (!std::isfinite(value))
        throw WorkbookError::writing(m_target, QStringLiteral("单元格 %1 的数值无效").arg(cellName(row, col)));
    CellData &cell = cellAt(row, col);
    cell.kind = CellData::Kind::Number;
    cell.number = value;
    cell.text.clear();
}

void WorkbookWriter::setBoolean(int row, int col, bool value)
{
    CellData &cell = cellAt(row, col);
    cell.kind = CellData::Kind::Boolean;
    cell.number = value ? 1 : 0;
    cell.text.clear();
}

void WorkbookWriter::clearCell(int row, int col)
{
    checkPlace(row, col);
    if (m_sheets.empty())
        return;
    if (CellData *cell = findCell(m_sheets.back(), row, col)) {
        cell->kind = CellData::Kind::Empty;
        cell->text.clear();
    }
}

namespace {

size_t styleHash(const CellStyle &s)
{
    auto color = [](const CellColor &c) { return c ? size_t(*c) + 1 : 0; };
    auto border = [&](const CellBorder &b) { return qHashMulti(0, int(b.style), color(b.color)); };
    return qHashMulti(0, s.numberFormat, s.fontName, s.fontSize, s.bold, s.italic, int(s.hAlign), int(s.vAlign),
                      s.wrap, s.underline, s.strikeout, color(s.fontColor), color(s.fillColor), border(s.top),
                      border(s.bottom), border(s.left), border(s.right));
}

} // namespace

int WorkbookWriter::styleIndex(const CellStyle &style)
{
    if (m_styleIndex.empty())
        m_styleIndex.emplace(styleHash(m_styles.front()), 0);
    const size_t hash = styleHash(style);
    const auto [from, to] = m_styleIndex.equal_range(hash);
    for (auto it = from; it != to; ++it) {
        if (m_styles[size_t(it->second)] == style)
            return it->second;
    }
    m_styles.push_back(style);
    const int index = int(m_styles.size() - 1);
    m_styleIndex.emplace(hash, index);
    return index;
}

void WorkbookWriter::setNumberFormat(int row, int col, const QString &format)
{
    CellData &cell = cellAt(row, col);
    CellStyle style = m_styles[size_t(cell.style)];
    style.numberFormat = format;
    cell.style = styleIndex(style);
}

void WorkbookWriter::setBold(int row, int col, bool bold)
{
    CellData &cell = cellAt(row, col);
    CellStyle style = m_styles[size_t(cell.style)];
    style.bold = bold;
    cell.style = styleIndex(style);
}

void WorkbookWriter::setFont(int row, int col, const QString &name, double pointSize, bool bold)
{
    CellData &cell = cellAt(row, col);
    CellStyle style = m_styles[size_t(cell.style)];
    style.fontName = name;
    style.fontSize = pointSize;
    style.bold = bold;
    cell.style = styleIndex(style);
}

void WorkbookWriter::setStyle(int row, int col, const CellStyle &style)
{
    const int index = styleIndex(style);
    cellAt(row, col).style = index;
}

void WorkbookWriter::setRangeStyle(int firstRow, int firstCol, int lastRow, int lastCol, const CellStyle &style)
{
    checkPlace(firstRow, firstCol);
    checkPlace(lastRow, lastCol);
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c)
            setStyle(r, c, style);
    }
}

void WorkbookWriter::merge(int firstRow, int firstCol, int lastRow, int lastCol)
{
    checkPlace(firstRow, firstCol);
    checkPlace(lastRow, lastCol);
    if (lastRow < firstRow)
        std::swap(firstRow, lastRow);
    if (lastCol < firstCol)
        std::swap(firstCol, lastCol);
    if (firstRow == lastRow && firstCol == lastCol)
        return; // one cell: nothing to merge
    SheetModel &sheet = current();
    // The first merge it overlaps, in the order they were made.
    size_t overlapped = sheet.merges.size();
    for (int r = firstRow; r <= lastRow; ++r) {
        const auto it = sheet.mergesByRow.find(r);
        if (it == sheet.mergesByRow.end())
            continue;
        for (size_t i : it->second) {
            const Merge &m = sheet.merges[i];
            if (i < overlapped && firstCol <= m.lastCol && m.firstCol <= lastCol)
                overlapped = i;
        }
    }
    if (overlapped < sheet.merges.size()) {
        const Merge &m = sheet.merges[overlapped];
        throw WorkbookError::writing(m_target, QStringLiteral("合并区域 %1:%2 与 %3:%4 重叠")
                                                   .arg(cellName(firstRow, firstCol), cellName(lastRow, lastCol),
                                                        cellName(m.firstRow, m.firstCol),
                                                        cellName(m.lastRow, m.lastCol)));
    }
    for (int r = firstRow; r <= lastRow; ++r)
        sheet.mergesByRow[r].push_back(sheet.merges.size());
    sheet.merges.push_back({firstRow, firstCol, lastRow, lastCol});
}

void WorkbookWriter::setColumnWidth(int col, double width)
{
    checkPlace(1, col);
    if (!(width >= 0 && width <= 255))
        throw WorkbookError::writing(m_target, QStringLiteral("列宽 %1 超出范围（0～255）").arg(width));
    auto &widths = current().widths;
    for (auto &w : widths) {
        if (w.first == col) {
            w.second = width;
            return;
        }
    }
    widths.emplace_back(col, width);
}

void WorkbookWriter::setRowHeight(int row, double points)
{
    checkPlace(row, 1);
    if (!(points >= 0 && points <= 409))
        throw WorkbookError::writing(m_target, QStringLiteral("行高 %1 超出范围（0～409）").arg(points));
    current().heights[row] = points;
}

void WorkbookWriter::setPageSetup(const SheetPageSetup &setup)
{
    const bool paperOk = setup.paperSize >= 0 && setup.paperSize <= 255;
    const bool fitOk = setup.fitWidth >= 0 && setup.fitWidth <= 32767 && setup.fitHeight >= 0 && setup.fitHeight <= 32767;
    bool marginsOk = true;
    for (double m : {setup.leftMargin, setup.rightMargin, setup.topMargin, setup.bottomMargin})
        marginsOk = marginsOk && std::isfinite(m) && m < 50;
    if (!paperOk || !fitOk || !marginsOk)
        throw WorkbookError::writing(m_target, QStringLiteral("页面设置无效（纸张代码 %1）").arg(setup.paperSize));
    current().page = setup;
}

void WorkbookWriter::prepareMerges()
{
    for (SheetModel &sheet : m_sheets) {
        // The cells each merge covers but its top-left one, with the style
        // they take when they have none, by row. Merges never overlap.
        std::vector<std::vector<std::pair<int, int>>> covered;
        for (const Merge &m : sheet.merges) {
            const CellData *top = findCell(sheet, m.firstRow, m.firstCol);
            const int topStyle = top ? top->style : 0;
            if (covered.size() < size_t(m.lastRow))
                covered.resize(size_t(m.lastRow));
            for (int r = m.firstRow; r <= m.lastRow; ++r)
                for (int c = m.firstCol; c <= m.lastCol; ++c)
                    if (r != m.firstRow || c != m.firstCol)
                        covered[size_t(r - 1)].emplace_back(c, topStyle);
        }
        if (sheet.rows.size() < covered.size())
            sheet.rows.resize(covered.size());
        // Each row's cells and its covered ones, merged in column order in
        // one pass: a covered cell keeps no value.
        for (size_t r = 0; r < covered.size(); ++r) {
            auto &add = covered[r];
            if (add.empty())
                continue;
            std::sort(add.begin(), add.end());
            auto &cells = sheet.rows[r];
            std::vector<CellEntry> merged;
            merged.reserve(cells.size() + add.size());
            size_t i = 0;
            for (const auto &[col, style] : add) {
                while (i < cells.size() && cells[i].col < col)
                    merged.push_back(std::move(cells[i++]));
                CellEntry entry{col, {}};
                if (i < cells.size() && cells[i].col == col)
                    entry.data.style = cells[i++].data.style;
                if (entry.data.style == 0)
                    entry.data.style = style;
                merged.push_back(std::move(entry));
            }
            while (i < cells.size())
                merged.push_back(std::move(cells[i++]));
            cells = std::move(merged);
        }
    }
}

QString WorkbookWriter::save()
{
    if (m_saved)
        throw WorkbookError::writing(m_target, QStringLiteral("工作簿已经保存过"));
    if (m_sheets.empty())
        addSheet();
    prepareMerges();

    // A new workbook never replaces a file that appeared since the writer
    // was made; only WorkbookTarget::Replace does.
    const AtTarget atTarget = m_how == WorkbookTarget::Replace ? AtTarget::Replace : AtTarget::Keep;
    const QString gotThere = QStringLiteral("文件在保存前已被其他程序创建，请重新保存");
    if (!m_extends && atTarget == AtTarget::Keep && QFileInfo::exists(m_target))
        throw WorkbookError::writing(m_target, gotThere);
    const QString held = fileHeldBy(m_target);
    if (!held.isEmpty())
        throw WorkbookError::writing(m_target, held);
    const QFileInfo folder(QFileInfo(m_target).absolutePath());
    if (folder.exists() && !folder.isWritable())
        throw WorkbookError::writing(m_target, QStringLiteral("没有写入文件夹“%1”的权限")
                                                   .arg(QDir::toNativeSeparators(folder.absoluteFilePath())));
    try {
        if (m_extends) {
            appendSheetsToWorkbook(*this, m_target);
        } else {
            if (!QFileInfo(m_target).absoluteDir().exists())
                throw WorkbookError::writing(m_target, QStringLiteral("文件夹不存在"));
            writeNewWorkbook(*this, m_target, atTarget);
        }
    } catch (const std::bad_alloc &) {
        throw WorkbookError::writing(m_target, QStringLiteral("内存不足，工作簿没有写成"));
    }
    m_saved = true;
    return m_target;
}
