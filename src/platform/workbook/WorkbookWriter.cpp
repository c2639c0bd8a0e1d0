#include "WorkbookWriter.h"
#include "Sheet.h"
#include "SheetData.h"
#include "SheetNames.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kMaxText = 32767; // characters in one cell

double dateSerial(const QDateTime &dt)
{
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), dt.timeSpec());
    return double(base.msecsTo(dt)) / 86400000.0;
}

} // namespace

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

WorkbookWriter::WorkbookWriter(const QString &path) : m_target(workbookTargetPath(path))
{
    if (path.isEmpty() || QFileInfo(path).fileName().isEmpty())
        throw WorkbookError::writing(path, QStringLiteral("没有给出文件名"));
    const QFileInfo info(m_target);
    if (info.isDir())
        throw WorkbookError::writing(m_target, QStringLiteral("这是一个文件夹，不是文件"));
    m_extends = info.exists();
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

WorkbookWriter::CellData &WorkbookWriter::cellAt(int row, int col)
{
    checkPlace(row, col);
    auto &rows = current().rows;
    if (rows.size() < size_t(row))
        rows.resize(size_t(row));
    auto &cells = rows[size_t(row - 1)];
    if (cells.size() < size_t(col))
        cells.resize(size_t(col));
    return cells[size_t(col - 1)];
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
    case QMetaType::Float:
        setNumber(row, col, value.toDouble());
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const bool dateOnly = value.typeId() == QMetaType::QDate;
        const QDateTime dt = dateOnly ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
        setNumber(row, col, dateSerial(dt));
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
    auto &rows = m_sheets.back().rows;
    if (size_t(row) <= rows.size() && size_t(col) <= rows[size_t(row - 1)].size()) {
        CellData &cell = rows[size_t(row - 1)][size_t(col - 1)];
        cell.kind = CellData::Kind::Empty;
        cell.text.clear();
    }
}

int WorkbookWriter::styleIndex(const CellStyle &style)
{
    for (size_t i = 0; i < m_styles.size(); ++i) {
        if (m_styles[i] == style)
            return int(i);
    }
    m_styles.push_back(style);
    return int(m_styles.size() - 1);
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
    for (const Merge &m : sheet.merges) {
        if (firstRow <= m.lastRow && m.firstRow <= lastRow && firstCol <= m.lastCol && m.firstCol <= lastCol)
            throw WorkbookError::writing(m_target, QStringLiteral("合并区域 %1:%2 与 %3:%4 重叠")
                                                       .arg(cellName(firstRow, firstCol), cellName(lastRow, lastCol),
                                                            cellName(m.firstRow, m.firstCol),
                                                            cellName(m.lastRow, m.lastCol)));
    }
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

void WorkbookWriter::prepareMerges()
{
    for (SheetModel &sheet : m_sheets) {
        for (const Merge &m : sheet.merges) {
            const int topStyle = [&] {
                if (sheet.rows.size() < size_t(m.firstRow) || sheet.rows[size_t(m.firstRow - 1)].size() < size_t(m.firstCol))
                    return 0;
                return sheet.rows[size_t(m.firstRow - 1)][size_t(m.firstCol - 1)].style;
            }();
            for (int r = m.firstRow; r <= m.lastRow; ++r) {
                if (sheet.rows.size() < size_t(r))
                    sheet.rows.resize(size_t(r));
                auto &cells = sheet.rows[size_t(r - 1)];
                if (cells.size() < size_t(m.lastCol))
                    cells.resize(size_t(m.lastCol));
                for (int c = m.firstCol; c <= m.lastCol; ++c) {
                    if (r == m.firstRow && c == m.firstCol)
                        continue;
                    CellData &cell = cells[size_t(c - 1)];
                    cell.kind = CellData::Kind::Empty;
                    cell.text.clear();
                    if (cell.style == 0)
                        cell.style = topStyle;
                }
            }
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

    if (!m_extends && QFileInfo::exists(m_target))
        throw WorkbookError::writing(m_target, QStringLiteral("文件在保存前已被其他程序创建，请重新保存"));
    if (m_extends) {
        appendSheetsToWorkbook(*this, m_target);
    } else {
        // Written beside the target and moved into place only when complete.
        const QFileInfo info(m_target);
        QDir folder = info.absoluteDir();
        if (!folder.exists())
            throw WorkbookError::writing(m_target, QStringLiteral("文件夹不存在"));
        QTemporaryFile temp(folder.filePath(QStringLiteral(".~") + info.fileName() + QStringLiteral(".XXXXXX")));
        if (!temp.open())
            throw WorkbookError::writing(m_target, QStringLiteral("无法在文件夹中创建文件（%1）").arg(temp.errorString()));
        temp.close();
        writeNewWorkbook(*this, temp.fileName(), m_target);
        if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
            throw WorkbookError::writing(m_target, QStringLiteral("无法把写好的文件放到目标位置"));
        temp.setAutoRemove(false);
        // QTemporaryFile creates its file readable by the owner only.
        QFile::setPermissions(m_target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    m_saved = true;
    return m_target;
}
