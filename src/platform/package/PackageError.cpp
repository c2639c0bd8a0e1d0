#include "PackageError.h"

#include <QDir>

namespace {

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
    case PackageError::Kind::Failed:
    case PackageError::Kind::Writing:
        break;
    }
    return specifics;
}

QString messageOf(PackageError::Kind kind, const QString &path, const QString &specifics)
{
    return (kind == PackageError::Kind::Writing ? QStringLiteral("无法写入文件“%1”：%2")
                                                : QStringLiteral("无法读取文件“%1”：%2"))
        .arg(QDir::toNativeSeparators(path), causeOf(kind, specifics));
}

} // namespace

PackageError::PackageError(Kind kind, const QString &path, const QString &specifics)
    : AppError(messageOf(kind, path, specifics), causeOf(kind, specifics), QString()), m_kind(kind), m_path(path),
      m_specifics(specifics)
{
}
