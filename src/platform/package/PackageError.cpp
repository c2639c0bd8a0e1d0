/*
 * Turns failure kinds and library error codes into the Chinese sentences the user reads. zipCause
 * and xmlCause map a libzip code or a pugixml parse status to a cause and log the library's own
 * text on the way. Such a cause can become the specifics of a PackageError, whose constructor
 * wraps it twice: causeOf adds the words for the kind, then messageOf adds the path and whether
 * reading or writing failed.
 */
#include "PackageError.h"
#include "platform/files/FileBeside.h"

#include <QDir>

#include <pugixml.hpp>
#include <zip.h>

namespace {

// The library's text is English: the log keeps it, the user reads the cause.
QString withDetail(const QString &cause, const QString &libraryText)
{
    if (!libraryText.isEmpty())
        qCInfo(appLog, "%s: %s", qUtf8Printable(cause), qUtf8Printable(libraryText));
    return cause;
}

// NotAPackage and Encrypted have fixed sentences, so specifics given with them stay out of the
// message; the part name passed with Encrypted is reached through specifics() alone.
QString causeOf(PackageError::Kind kind, const QString &specifics)
{
    switch (kind) {
    case PackageError::Kind::NotAPackage:
        return QStringLiteral("文件不是Office文档（不是压缩包格式）");
    case PackageError::Kind::Damaged:
        return QStringLiteral("文件已损坏或不完整（%1）").arg(specifics);
    case PackageError::Kind::Encrypted:
        return QStringLiteral("文件设有密码保护（已加密），请先取消密码");
    case PackageError::Kind::OverLimit:
        return specifics + QStringLiteral("，超出了本程序读取文件的限度（文件可能已损坏）");
    // For these two kinds the caller's text is the whole cause. With no default label, a compiler
    // can warn here when a new Kind is left out.
    case PackageError::Kind::Failed:
    case PackageError::Kind::Writing:
        break;
    }
    return specifics;
}

QString messageOf(PackageError::Kind kind, const QString &path, const QString &specifics)
{
    // One arg call fills both places in a single pass, so a path such as "a%2.xlsx" keeps its "%2"
    // instead of having the cause put into it.
    return (kind == PackageError::Kind::Writing ? QStringLiteral("无法写入文件“%1”：%2")
                                                : QStringLiteral("无法读取文件“%1”：%2"))
        .arg(QDir::toNativeSeparators(path), causeOf(kind, specifics));
}

} // namespace

QString zipCause(int code, const QString &libraryText, int systemCode)
{
    QString cause;
    switch (code) {
    case ZIP_ER_CRC:
        cause = QStringLiteral("数据校验出错，文件内容已损坏");
        break;
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        cause = QStringLiteral("压缩的数据已损坏，无法解压");
        break;
    case ZIP_ER_COMPNOTSUPP:
        cause = QStringLiteral("使用了本程序不支持的压缩方式");
        break;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        cause = QStringLiteral("内容已加密，本程序无法读取");
        break;
    case ZIP_ER_NOZIP:
        cause = QStringLiteral("不是压缩包格式");
        break;
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
        cause = QStringLiteral("压缩包的结构已损坏或不完整");
        break;
    case ZIP_ER_MULTIDISK:
        cause = QStringLiteral("分卷压缩包，本程序不能读取");
        break;
    case ZIP_ER_MEMORY:
        cause = QStringLiteral("内存不足");
        break;
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        cause = QStringLiteral("读取文件时出错");
        break;
    case ZIP_ER_OPEN:
    case ZIP_ER_TMPOPEN:
        // A system code of 0 means the system gave no reason, so the brackets are left out. The
        // write errors below then name the likely reasons instead.
        cause = systemCode ? QStringLiteral("文件无法打开或创建（%1）").arg(systemCause(systemCode))
                           : QStringLiteral("文件无法打开或创建");
        break;
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE:
        cause = systemCode ? QStringLiteral("写入文件时出错（%1）").arg(systemCause(systemCode))
                           : QStringLiteral("写入文件时出错（磁盘可能已满或没有写入权限）");
        break;
    case ZIP_ER_EXISTS:
        cause = QStringLiteral("文件已存在");
        break;
    // Codes not listed share this sentence, so the logged library text is what tells them apart.
    default:
        cause = QStringLiteral("压缩包处理出错");
        break;
    }
    return withDetail(cause, libraryText);
}

QString xmlCause(int status, const QString &libraryText)
{
    QString cause;
    switch (status) {
    case pugi::status_end_element_mismatch:
        cause = QStringLiteral("开始标记与结束标记不配对");
        break;
    case pugi::status_unrecognized_tag:
    case pugi::status_bad_start_element:
    case pugi::status_bad_end_element:
    case pugi::status_bad_attribute:
        cause = QStringLiteral("标记的写法不对");
        break;
    case pugi::status_no_document_element:
        cause = QStringLiteral("没有内容");
        break;
    case pugi::status_out_of_memory:
        cause = QStringLiteral("内存不足");
        break;
    default:
        cause = QStringLiteral("格式不对");
        break;
    }
    return withDetail(cause, libraryText);
}

// Both texts are built from the parameters because the base class is initialized before m_kind,
// m_path and m_specifics.
PackageError::PackageError(Kind kind, const QString &path, const QString &specifics)
    : AppError(messageOf(kind, path, specifics), causeOf(kind, specifics), QString()), m_kind(kind), m_path(path),
      m_specifics(specifics)
{
}
