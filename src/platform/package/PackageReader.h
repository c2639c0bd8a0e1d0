#pragma once

// A package (a zip file of XML parts: .xlsx, .docx) opened for reading.
// Entry names are given without the leading "/" and found without regard
// to case, as the package format wants. Every failure throws PackageError.

#include "PackageLimits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct zip;
typedef struct zip zip_t;

class PackageReader {
public:
    // Opens a package held in memory; path is only used in messages.
    PackageReader(const QString &path, const QByteArray &bytes, const PackageLimits::Bounds &limits = {});
    ~PackageReader();
    PackageReader(const PackageReader &) = delete;
    PackageReader &operator=(const PackageReader &) = delete;

    const QString &path() const { return m_path; }
    const PackageLimits::Bounds &limits() const { return m_limits; }

    // The index of a part; -1 when absent.
    qint64 find(const QString &part) const;
    bool has(const QString &part) const { return find(part) >= 0; }
    // Every entry, in the order of the zip's directory.
    QStringList partNames() const;
    // The whole part; throws when it is missing, damaged or unpacks to more
    // than maxBytes (-1: the bound for a part parsed as one tree).
    QByteArray read(const QString &part, qint64 maxBytes = -1) const;
    zip_t *handle() const { return m_zip; }

    [[noreturn]] void fail(const QString &cause) const;
    [[noreturn]] void damaged(const QString &detail) const;
    [[noreturn]] void overLimit(const QString &what) const;

private:
    QString m_path;
    QByteArray m_bytes;
    PackageLimits::Bounds m_limits;
    zip_t *m_zip = nullptr;
};

// Reads a part in pieces (a large sheet never sits in memory whole). A part
// that unpacks to more than maxBytes in all (-1: the bound for a streamed
// part) throws PackageError.
class PackagePartStream {
public:
    PackagePartStream(const PackageReader &package, const QString &part, qint64 maxBytes = -1);
    ~PackagePartStream();
    PackagePartStream(const PackagePartStream &) = delete;
    PackagePartStream &operator=(const PackagePartStream &) = delete;

    // Appends up to max bytes to buffer; false at the end of the part.
    bool readMore(QByteArray &buffer, qint64 max);
    [[noreturn]] void overLimit() const;

private:
    const PackageReader &m_package;
    QString m_part;
    qint64 m_maxBytes = 0;
    qint64 m_total = 0;
    struct zip_file *m_file = nullptr;
};
