#pragma once

#include <QString>
#include <stdexcept>

// A package (a zip file of XML parts: .xlsx, .docx) that cannot be read or
// written. The message names the file and the cause in the program's
// language; the layers above say what kind of document it should have been
// by the kind.
class PackageError : public std::runtime_error {
public:
    enum class Kind {
        NotAPackage, // not a zip file at all
        Damaged,     // a zip cut short, a part missing or not XML
        Encrypted,   // parts that need a password
        OverLimit,   // past one of the reader's bounds
        Failed,      // anything else while reading (memory)
        Writing,     // the package could not be written
    };

    PackageError(Kind kind, const QString &path, const QString &detail);

    Kind kind() const { return m_kind; }
    const QString &path() const { return m_path; }
    // Damaged: what is damaged; OverLimit: what went over; otherwise the cause.
    const QString &detail() const { return m_detail; }
    // The cause without the file, e.g. "文件已损坏或不完整（缺少“word/document.xml”）".
    const QString &cause() const { return m_cause; }
    // "无法读取文件“…”：<cause>", or "无法写入文件“…”：<cause>".
    const QString &message() const { return m_message; }

private:
    Kind m_kind;
    QString m_path;
    QString m_detail;
    QString m_cause;
    QString m_message;
};
