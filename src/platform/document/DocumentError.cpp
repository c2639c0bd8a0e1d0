/*
 * Builds the error for a Word file that cannot be written, showing the path with native
 * separators; a package error hands on its specifics, or its cause when those are empty.
 */
#include "DocumentError.h"

#include "platform/package/PackageError.h"

#include <QDir>

DocumentError::DocumentError(const QString &path, const QString &cause)
    : AppError(QStringLiteral("无法写入Word文件“%1”：%2").arg(QDir::toNativeSeparators(path), cause), cause, QString()),
      m_path(path)
{
}

DocumentError DocumentError::writing(const QString &path, const QString &cause)
{
    return DocumentError(path, cause);
}

DocumentError DocumentError::fromPackage(const PackageError &e)
{
    return DocumentError(e.path(), e.specifics().isEmpty() ? e.cause() : e.specifics());
}
