#pragma once

#include "platform/base/AppError.h"

#include <QString>

class PackageError;

// A document that cannot be written; the message names the file and the
// cause.
class DocumentError : public AppError {
public:
    DocumentError(const QString &path, const QString &cause);
    // "无法写入Word文件“…”：<cause>"
    static DocumentError writing(const QString &path, const QString &cause);
    static DocumentError fromPackage(const PackageError &e);

    const QString &path() const { return m_path; }

private:
    QString m_path;
};
