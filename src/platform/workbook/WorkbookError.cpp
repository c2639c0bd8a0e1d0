#include "WorkbookError.h"

#include <QDir>

WorkbookError::WorkbookError(const QString &path, const QString &message, const QString &cause)
    : AppError(message, cause, QString()), m_path(path)
{
}

WorkbookError WorkbookError::reading(const QString &path, const QString &cause)
{
    return WorkbookError(path,
                         QStringLiteral("无法读取Excel文件“%1”：%2").arg(QDir::toNativeSeparators(path), cause),
                         cause);
}

WorkbookError WorkbookError::writing(const QString &path, const QString &cause)
{
    return WorkbookError(path,
                         QStringLiteral("无法写入Excel文件“%1”：%2").arg(QDir::toNativeSeparators(path), cause),
                         cause);
}

WorkbookError WorkbookError::overLimit(const QString &path, const QString &what)
{
    return reading(path, what + QStringLiteral("，超出了本程序读取Excel文件的限度（文件可能已损坏，或不是正常的Excel文件）"));
}
