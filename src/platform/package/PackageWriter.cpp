/*
 * Collects parts in memory and writes them as a zip, to a file with save or to a byte array with
 * bytes. Both open an archive of their own and hand it to addParts, which goes through the base's
 * entries in order, puts set parts in place of those they replace, copies the rest, appends the
 * new parts and closes the archive. libzip reads the sources only at zip_close, so m_parts and the
 * base must stay unchanged until addParts returns. When it fails, the archive is still open and
 * the caller discards it.
 */
#include "PackageWriter.h"
#include "PackageError.h"
#include "PackageReader.h"
#include "PackageXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

PackageWriter::PackageWriter() = default;

// The base is pointed to, not owned. m_baseNames keeps its directory order, so a position in the
// list is the entry index addParts copies from.
PackageWriter::PackageWriter(const PackageReader &base) : m_base(&base), m_baseNames(base.partNames()) {}

qsizetype PackageWriter::indexOf(const QString &name) const
{
    for (size_t i = 0; i < m_parts.size(); ++i) {
        if (m_parts[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return qsizetype(i);
    }
    return -1;
}

// Setting a part again replaces its bytes but keeps its first name and place: "word/a.xml"
// followed by "Word/A.xml" leaves one part, named "word/a.xml".
void PackageWriter::setPart(const QString &name, const QByteArray &bytes)
{
    const qsizetype i = indexOf(name);
    if (i >= 0)
        m_parts[size_t(i)].bytes = bytes;
    else
        m_parts.push_back({name, bytes});
}

void PackageWriter::setPart(const QString &name, const pugi::xml_document &doc)
{
    setPart(name, saveXml(doc));
}

bool PackageWriter::has(const QString &name) const
{
    return indexOf(name) >= 0 || m_baseNames.contains(name, Qt::CaseInsensitive);
}

namespace {

// Parts this large are packed at the fastest level: a grade's sheet or
// document runs to tens of megabytes, where the default level costs several
// times as long for a file a third smaller.
constexpr zip_uint64_t kFastPackingBytes = 1 << 20;

// The errno behind a libzip error, 0 when the error is not the system's.
int systemCodeOf(zip_error_t *error)
{
    // A libzip error can also carry a zlib code in the same field, which must not be read as an
    // errno.
    return zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
}

} // namespace

QString PackageWriter::addParts(zip_t *za) const
{
    // Reads the error za holds at the moment of the call, so it has to run before za is discarded.
    auto cause = [&](const QString &what) {
        return QStringLiteral("%1：%2").arg(what, zipCause(zip_error_code_zip(zip_get_error(za)),
                                                           QString::fromUtf8(zip_strerror(za)),
                                                           systemCodeOf(zip_get_error(za))));
    };
    auto addBytes = [&](const Part &part) {
        // The bytes live in m_parts until zip_close has read them.
        const zip_uint64_t size = zip_uint64_t(part.bytes.size());
        zip_source_t *source = zip_source_buffer(za, part.bytes.constData(), size, 0);
        const zip_int64_t index =
            source ? zip_file_add(za, part.name.toUtf8().constData(), source, ZIP_FL_ENC_GUESS) : -1;
        // zip_file_add takes over the source only when it succeeds, so after a failure it is freed
        // here. Without an overwrite flag, a name already in the archive counts as a failure too.
        if (index < 0) {
            if (source)
                zip_source_free(source);
            return false;
        }
        // Level 1 is the fastest and 0 means the library's default: a part of 1048576 bytes gets
        // level 1, one a byte shorter gets the default.
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, size >= kFastPackingBytes ? 1 : 0);
        return true;
    };

    // Marks the set parts that took a base entry's place, so the second loop does not add them
    // again. With base parts a and b, and b and c set, the first loop copies a and writes the new
    // b, and the second adds only c.
    std::vector<bool> written(m_parts.size(), false);
    for (qsizetype i = 0; i < m_baseNames.size(); ++i) {
        const QString &name = m_baseNames[i];
        const qsizetype set = indexOf(name);
        if (set >= 0) {
            // The part takes the base entry's place but is written under the name given to
            // setPart, which may differ in case.
            if (!addBytes(m_parts[size_t(set)]))
                return cause(QStringLiteral("无法写入“%1”").arg(name));
            written[size_t(set)] = true;
            continue;
        }
        // Taken over as stored: no unpacking, no packing again.
        zip_source_t *source = zip_source_zip(za, m_base->handle(), zip_uint64_t(i), 0, 0, -1);
        // The name is passed on as raw bytes, since a trip through QString could alter one that is
        // not UTF-8.
        const char *raw = zip_get_name(m_base->handle(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!source || !raw || zip_file_add(za, raw, source, ZIP_FL_ENC_GUESS) < 0) {
            if (source)
                zip_source_free(source);
            return cause(QStringLiteral("无法复制“%1”").arg(name));
        }
    }
    for (size_t i = 0; i < m_parts.size(); ++i) {
        if (!written[i] && !addBytes(m_parts[i]))
            return cause(QStringLiteral("无法写入“%1”").arg(m_parts[i].name));
    }
    // The packing and writing happen here, so a full disk may show up only now. Success frees za;
    // failure leaves it open, which lets cause still read its error.
    if (zip_close(za) != 0)
        return cause(QStringLiteral("保存失败"));
    return QString();
}

void PackageWriter::save(const QString &target, AtTarget atTarget) const
{
    auto fail = [&](const QString &cause) { return PackageError(PackageError::Kind::Writing, target, cause); };
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        throw fail(QStringLiteral("文件夹不存在"));
    if (info.isDir())
        throw fail(QStringLiteral("这是一个文件夹，不是文件"));
    // libzip writes no file for an archive without entries, so there would be nothing to put in
    // place.
    if (m_baseNames.isEmpty() && m_parts.empty())
        throw fail(QStringLiteral("文档中没有内容"));

    FileBeside file(target);
    int code = 0;
    // ZIP_EXCL makes the open fail if something already exists at the temporary path, so no other
    // file is written over.
    zip_t *za = zip_open(QFile::encodeName(file.path()).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!za) {
        // zip_error_init_with_code takes the system's part from errno.
        zip_error_t error;
        // Nothing that may change errno can go between zip_open and this call.
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        const int system = systemCodeOf(&error);
        zip_error_fini(&error);
        throw fail(QStringLiteral("无法创建文件：") + zipCause(code, text, system));
    }
    const QString failed = addParts(za);
    if (!failed.isEmpty()) {
        zip_discard(za);
        throw fail(failed);
    }

    QString cause;
    // The archive is closed by now, so the file is complete before it moves. With Keep, a target
    // that exists after a failure is taken as the reason for it.
    if (!file.putInPlace(&cause, atTarget))
        throw fail(atTarget == AtTarget::Keep && QFileInfo::exists(target)
                       ? QStringLiteral("文件在保存前已被其他程序创建，请重新保存")
                       : QStringLiteral("无法把写好的文件放到目标位置（%1）").arg(cause));
}

QByteArray PackageWriter::bytes() const
{
    auto fail = [](const QString &cause) {
        return PackageError(PackageError::Kind::Writing, QStringLiteral("内存中的文档"), cause);
    };
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!buffer)
        throw fail(QStringLiteral("内存不足"));
    zip_error_init(&error);
    zip_t *za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!za) {
        // No archive took the source over, so this is its only release.
        zip_source_free(buffer);
        throw fail(QStringLiteral("内存不足"));
    }
    // Kept past zip_close, which writes into it, so that it can be read.
    zip_source_keep(buffer);
    const QString failed = addParts(za);
    if (!failed.isEmpty()) {
        zip_discard(za);
        // Releases the reference taken by zip_source_keep; zip_discard has already dropped the
        // archive's own.
        zip_source_free(buffer);
        throw fail(failed);
    }
    QByteArray out;
    zip_stat_t st;
    // After zip_close the buffer holds the finished zip, which is read back in one call. A failed
    // stat or open leaves out empty and a short read clears it, so each of them ends in the throw
    // below.
    if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
        out.resize(qsizetype(st.size));
        const zip_int64_t got = zip_source_read(buffer, out.data(), st.size);
        zip_source_close(buffer);
        if (got != zip_int64_t(st.size))
            out.clear();
    }
    zip_source_free(buffer);
    if (out.isEmpty())
        throw fail(QStringLiteral("无法读回写好的压缩包"));
    return out;
}
