/*
 * Opens a workbook file and hands out its sheets. open() checks the file, reads it whole, picks
 * the source for .xlsx or .xls by the first bytes and not by the file's extension, and takes the
 * sheet names from it. Cells are asked for later, when sheet() calls loadSheet() with a position
 * in that list of names. Failures found here are thrown as WorkbookError with the path.
 */
#include "WorkbookReader.h"
#include "BookSource.h"
#include "WorkbookLimits.h"

#include <QFile>
#include <QFileInfo>

namespace {

const char kZipMagic[] = "PK\x03\x04";
const char kOle2Magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

} // namespace

WorkbookReader::WorkbookReader(WorkbookReader &&) noexcept = default;
WorkbookReader &WorkbookReader::operator=(WorkbookReader &&) noexcept = default;
WorkbookReader::~WorkbookReader() = default;

WorkbookReader WorkbookReader::open(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw WorkbookError::reading(path, QStringLiteral("文件不存在"));
    if (info.isDir())
        throw WorkbookError::reading(path, QStringLiteral("这是一个文件夹，不是文件"));
    // Checked before reading, so that a file far too large is not loaded into memory first.
    if (info.size() > WorkbookLimits::kFileBytes)
        throw WorkbookError::overLimit(path, QStringLiteral("文件超过%1").arg(WorkbookLimits::bytesText(WorkbookLimits::kFileBytes)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError::reading(path, fileCause(file));
    const QByteArray bytes = file.readAll();
    // readAll() returns just bytes, also when it stops early, so the error state has to tell a
    // failed read from a complete one.
    if (file.error() != QFileDevice::NoError)
        throw WorkbookError::reading(path, fileCause(file));
    file.close();
    // Has to come before the signatures are compared: any array starts with an empty one, so an
    // empty file would otherwise be reported as cut short.
    if (bytes.isEmpty())
        throw WorkbookError::reading(path, QStringLiteral("文件是空的"));
    // The file may have grown since its size was asked for, so the bytes really read are measured
    // too.
    if (bytes.size() > WorkbookLimits::kFileBytes)
        throw WorkbookError::overLimit(path, QStringLiteral("文件超过%1").arg(WorkbookLimits::bytesText(WorkbookLimits::kFileBytes)));

    WorkbookReader reader;
    reader.m_path = path;
    if (bytes.startsWith(kZipMagic)) {
        reader.m_format = Format::Xlsx;
        reader.m_source = openXlsxBook(path, bytes);
    } else if (bytes.startsWith(QByteArray(kOle2Magic, 8))) {
        reader.m_format = Format::Xls;
        reader.m_source = openXlsBook(path, bytes);
    } else if (bytes.size() < 8 && (QByteArray(kOle2Magic, 8).startsWith(bytes) ||
                                    QByteArray(kZipMagic).startsWith(bytes))) {
        // A file under 8 bytes that matches the beginning of a signature, such as the first 3
        // bytes of the zip one, is told as cut short and not as a foreign file.
        throw WorkbookError::reading(path, QStringLiteral("文件已损坏或不完整（文件过短）"));
    } else {
        throw WorkbookError::reading(path, QStringLiteral("文件不是Excel工作簿（.xlsx 或 .xls），可能是文本文件或网页"));
    }
    reader.m_names = reader.m_source->sheetNames();
    return reader;
}

int WorkbookReader::indexOf(const QString &name) const
{
    // The first match wins, and "sheet1" finds "Sheet1".
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Sheet WorkbookReader::sheet(const QString &name) const
{
    const int index = indexOf(name);
    if (index < 0)
        throw WorkbookError::reading(m_path, QStringLiteral("工作簿中没有名为“%1”的工作表").arg(name));
    return sheet(index);
}

Sheet WorkbookReader::sheet(int index) const
{
    // The index counts from 0 but the message from 1: index 3 in a book of three sheets is
    // reported as sheet 4.
    if (index < 0 || index >= m_names.size())
        throw WorkbookError::reading(m_path, QStringLiteral("工作簿中没有第 %1 个工作表").arg(index + 1));
    return Sheet(m_source->loadSheet(index));
}
