#pragma once

#include "platform/base/AppError.h"

#include <QString>

// A package (a zip file of XML parts: .xlsx, .docx) that cannot be read or
// written. message() names the file and the cause in the program's
// language, e.g. "无法读取文件“…”：文件已损坏或不完整（缺少“word/document.xml”）";
// the layers above tell it by kind in words of their own documents.
// The causes the libraries give, in the user's words: a libzip error code
// (with the system's error code behind it, 0 when there is none), a pugixml
// parse status. The library's own English text goes to the log only.
QString zipCause(int zipErrorCode, const QString &libraryText, int systemCode = 0);
QString xmlCause(int parseStatus, const QString &libraryText);

class PackageError : public AppError {
public:
    enum class Kind {
        NotAPackage, // not a zip file at all
        Damaged,     // a zip cut short, a part missing or not XML
        Encrypted,   // parts that need a password
        OverLimit,   // past one of the reader's bounds
        Failed,      // anything else while reading (memory)
        Writing,     // the package could not be written
    };

    PackageError(Kind kind, const QString &path, const QString &specifics);

    Kind kind() const { return m_kind; }
    const QString &path() const { return m_path; }
    // Damaged: what is damaged; OverLimit: what went over; Encrypted: the
    // part; otherwise the cause itself.
    const QString &specifics() const { return m_specifics; }

private:
    Kind m_kind;
    QString m_path;
    QString m_specifics;
};
