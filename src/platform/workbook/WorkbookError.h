#pragma once

#include "platform/base/AppError.h"

#include <QString>

class PackageError;
class QFileDevice;

// Why a file could not be opened or read, in the user's words; the
// system's own text goes to the log.
QString fileCause(const QFileDevice &file);

// A spreadsheet file that cannot be read or written. The message names the
// file and the cause in the program's language; what() carries it in UTF-8.
class WorkbookError : public AppError {
public:
    WorkbookError(const QString &path, const QString &message, const QString &cause);

    // "无法读取Excel文件“…”：<cause>"
    static WorkbookError reading(const QString &path, const QString &cause);
    // "无法写入Excel文件“…”：<cause>"
    static WorkbookError writing(const QString &path, const QString &cause);
    // A file past one of the readers' limits: what went over, e.g.
    // "“xl/workbook.xml”中的XML元素超过100万个".
    static WorkbookError overLimit(const QString &path, const QString &what);
    // A package that failed, told as a workbook: reading, or writing when
    // the package was being written or was to be extended.
    static WorkbookError fromPackage(const PackageError &e, bool writing = false);

    const QString &path() const { return m_path; }

private:
    QString m_path;
};
