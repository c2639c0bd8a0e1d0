/*
 * Opens a zip held in memory through libzip and unpacks its parts, reporting failures to open or
 * unpack as a PackageError of the fitting kind. find turns a part name into an entry index;
 * PackagePartStream opens that entry and unpacks it in pieces, counting the bytes against a limit.
 * read is such a stream run to its end into one buffer. A stream refers to its reader and uses its
 * zip handle, so the reader must outlive it.
 */
#include "PackageReader.h"
#include "PackageError.h"

#include <algorithm>
#include <zip.h>

namespace {

QString zipMessage(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

PackageReader::PackageReader(const QString &path, const QByteArray &bytes, const PackageLimits::Bounds &limits)
    : m_path(path), m_bytes(bytes), m_limits(limits)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes in our ownership: libzip reads them in place, so m_bytes must stay
    // unchanged while m_zip is open.
    zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        fail(QStringLiteral("内存不足"));
    }
    m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_zip) {
        const int code = zip_error_code_zip(&error);
        // A failed open leaves the source with us, while a successful one hands it to m_zip. The
        // destructor does not run when a constructor throws, so all is released before the throws
        // below.
        zip_source_free(source);
        zip_error_fini(&error);
        // A file that begins like a zip but has no directory was cut short.
        if (code == ZIP_ER_NOZIP && !m_bytes.startsWith("PK"))
            throw PackageError(PackageError::Kind::NotAPackage, m_path, QString());
        if (code == ZIP_ER_NOZIP)
            damaged(QStringLiteral("压缩包不完整"));
        damaged(QStringLiteral("压缩包无法打开：") + zipCause(code, zipMessage(code)));
    }
    zip_error_fini(&error);
}

PackageReader::~PackageReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

void PackageReader::fail(const QString &cause) const
{
    throw PackageError(PackageError::Kind::Failed, m_path, cause);
}

void PackageReader::damaged(const QString &detail) const
{
    throw PackageError(PackageError::Kind::Damaged, m_path, detail);
}

void PackageReader::overLimit(const QString &what) const
{
    throw PackageError(PackageError::Kind::OverLimit, m_path, what);
}

qint64 PackageReader::find(const QString &part) const
{
    if (part.isEmpty())
        return -1;
    return zip_name_locate(m_zip, part.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

// Position i in the list is also entry index i in the zip. PackageWriter copies entries by that
// index, so nothing may be skipped or sorted here.
QStringList PackageReader::partNames() const
{
    QStringList names;
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        names.append(QString::fromUtf8(zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS)));
    return names;
}

QByteArray PackageReader::read(const QString &part, qint64 maxBytes) const
{
    QByteArray data;
    PackagePartStream stream(*this, part, maxBytes < 0 ? m_limits.treePartBytes : maxBytes);
    // Each call appends at most 1 MB, so the buffer grows with what is really unpacked and not
    // with the size the directory claims.
    while (stream.readMore(data, 1 << 20)) {
    }
    return data;
}

PackagePartStream::PackagePartStream(const PackageReader &package, const QString &part, qint64 maxBytes)
    : m_package(package), m_part(part), m_maxBytes(maxBytes < 0 ? package.limits().streamedPartBytes : maxBytes)
{
    const qint64 index = package.find(part);
    if (index < 0)
        package.damaged(QStringLiteral("缺少“%1”").arg(part));
    zip_stat_t st;
    zip_stat_init(&st);
    // These checks come before the entry is opened, so a part that admits to being too large is
    // refused without unpacking. When the directory gives no such data, they are passed over and
    // opening or reading decides.
    const bool known = zip_stat_index(package.handle(), zip_uint64_t(index), 0, &st) == 0;
    // The size the directory gives may be false; the reading counts too.
    if (known && (st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(m_maxBytes))
        overLimit();
    if (known && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw PackageError(PackageError::Kind::Encrypted, package.path(), part);
    m_file = zip_fopen_index(package.handle(), zip_uint64_t(index), 0);
    if (!m_file)
        package.damaged(QStringLiteral("“%1”无法解压：%2")
                            .arg(part, zipCause(zip_error_code_zip(zip_get_error(package.handle())),
                                                QString::fromUtf8(zip_strerror(package.handle())))));
}

PackagePartStream::~PackagePartStream()
{
    if (m_file)
        zip_fclose(m_file);
}

// With a limit of 100 and 90 bytes read, a request for 64 is cut to 11. If 10 arrive, the total is
// exactly 100 and the next call asks for 1 byte, gets none and returns false; if 11 arrive, the
// total is 101 and it throws. max must be positive, as 0 would be reported as over the limit.
bool PackagePartStream::readMore(QByteArray &buffer, qint64 max)
{
    // One byte past the limit tells a part that is too large.
    max = std::min(max, m_maxBytes - m_total + 1);
    if (max <= 0)
        overLimit();
    const qsizetype old = buffer.size();
    buffer.resize(old + max);
    const zip_int64_t n = zip_fread(m_file, buffer.data() + old, zip_uint64_t(max));
    if (n < 0) {
        // Takes back the room added for this read, so that buffer holds no unfilled bytes when the
        // exception leaves.
        buffer.resize(old);
        m_package.damaged(QStringLiteral("“%1”无法解压：%2")
                              .arg(m_part, zipCause(zip_error_code_zip(zip_file_get_error(m_file)),
                                                    QString::fromUtf8(zip_file_strerror(m_file)))));
    }
    buffer.resize(old + n);
    m_total += n;
    if (m_total > m_maxBytes)
        overLimit();
    return n > 0;
}

void PackagePartStream::overLimit() const
{
    m_package.overLimit(QStringLiteral("“%1”解压后超过%2").arg(m_part, PackageLimits::bytesText(m_maxBytes)));
}
