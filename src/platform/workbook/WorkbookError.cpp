/*
 * Puts failures with workbook files into the user's words. The named constructors reading() and
 * writing() build the full message around a cause and also pass the cause on by itself, so that it
 * can be told again in another message. overLimit() goes through reading(), and fromPackage() maps
 * the kinds of a package error onto these.
 */
#include "WorkbookError.h"
#include "platform/package/PackageError.h"

#include <QDir>
#include <QFileDevice>

// Reads the file's present error state, so call it after the failure and before another operation
// on the file can change that state. Each call also writes a line to the log.
QString fileCause(const QFileDevice &file)
{
    QString cause;
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        cause = QStringLiteral("没有读取这个文件的权限");
        break;
    case QFileDevice::OpenError:
        cause = QStringLiteral("文件无法打开（可能正被其他程序使用）");
        break;
    case QFileDevice::ReadError:
        cause = QStringLiteral("读取文件时出错（磁盘或网络可能有问题）");
        break;
    case QFileDevice::ResourceError:
        cause = QStringLiteral("系统资源不足，文件无法读取");
        break;
    default:
        cause = QStringLiteral("文件无法读取");
        break;
    }
    // The system's text is English: the log keeps it, the user reads the cause.
    qCInfo(appLog, "%s: %s", qUtf8Printable(cause), qUtf8Printable(file.errorString()));
    return cause;
}

WorkbookError::WorkbookError(const QString &path, const QString &message, const QString &cause)
    : AppError(message, cause, QString()), m_path(path)
{
}

WorkbookError WorkbookError::reading(const QString &path, const QString &cause)
{
    // Path and cause are filled in by one call of arg(). In two calls, a path holding "%2", which
    // a file name may, would have the cause put into it.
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

WorkbookError WorkbookError::fromPackage(const PackageError &e, bool writing)
{
    QString cause;
    switch (e.kind()) {
    case PackageError::Kind::NotAPackage:
        cause = QStringLiteral("文件不是Excel工作簿（.xlsx 或 .xls）");
        break;
    case PackageError::Kind::Encrypted:
        cause = QStringLiteral("工作簿设有密码保护（已加密），请先在Excel中取消密码");
        break;
    case PackageError::Kind::OverLimit:
        // An error of reading can be returned as it is. For writing, the error is built just to
        // take its cause, which has the sentence about the limit added, and the last line puts
        // that under the heading for writing.
        if (!writing)
            return overLimit(e.path(), e.specifics());
        cause = overLimit(e.path(), e.specifics()).cause();
        break;
    case PackageError::Kind::Writing:
        // A failure to write is told as one whatever the writing argument says.
        return WorkbookError::writing(e.path(), e.cause());
    case PackageError::Kind::Damaged:
    case PackageError::Kind::Failed:
        cause = e.cause();
        break;
    }
    return writing ? WorkbookError::writing(e.path(), cause) : reading(e.path(), cause);
}
