#include "ForeignJournal.h"
#include "EngineLock.h"
#include "FileMarks.h"

#include "platform/base/AppError.h"
#include "platform/files/FileBeside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The engine's layout of a rollback journal: a header of one sector
// (magic, record count, checksum seed, pages before the change, sector
// size, page size, big-endian), then records of page number, page and
// checksum. Every sync of a change that spills starts a new header on the
// next sector boundary.
constexpr char kMagic[8] = {'\xd9', '\xd5', '\x05', '\xf9', '\x20', '\xa1', '\x63', '\xd7'};
constexpr qint64 kHeaderBytes = 28;
constexpr quint32 kCountToEnd = 0xffffffff; // written without syncs: records fill the rest
// The page the engine's lock bytes lie in is never journaled.
constexpr qint64 kPendingByte = 0x40000000;
// What tells an encrypted file apart: its salt.
constexpr int kSaltBytes = 16;
const QByteArray kPlainHead("SQLite format 3\0", kSaltBytes);

quint32 be32(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

bool powerOfTwoIn(quint32 v, quint32 low, quint32 high)
{
    return v >= low && v <= high && (v & (v - 1)) == 0;
}

// The engine's checksum of a record: its seed plus every 200th byte of the
// page, from the end.
quint32 recordSum(const char *page, int pageSize, quint32 seed)
{
    for (int i = pageSize - 200; i > 0; i -= 200)
        seed += static_cast<unsigned char>(page[i]);
    return seed;
}

// Read with a descriptor of its own: the journal is no database file, and
// the engine holds no lock on it.
class JournalFile {
public:
    explicit JournalFile(const QString &path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        struct stat st = {};
        if (m_fd < 0)
            m_error = errno;
        else if (::fstat(m_fd, &st) == 0)
            m_size = st.st_size;
    }
    ~JournalFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    JournalFile(const JournalFile &) = delete;
    JournalFile &operator=(const JournalFile &) = delete;
    bool isOpen() const { return m_fd >= 0; }
    int error() const { return m_error; }
    qint64 size() const { return m_size; }
    // Exactly bytes bytes from at into out; false when the file ends first.
    bool read(qint64 at, qint64 bytes, QByteArray &out) const
    {
        if (at < 0 || bytes > m_size - at)
            return false;
        out.resize(bytes);
        for (qint64 got = 0; got < bytes;) {
            const ssize_t n = ::pread(m_fd, out.data() + got, size_t(bytes - got), off_t(at + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            got += n;
        }
        return true;
    }

private:
    int m_fd = -1;
    int m_error = 0;
    qint64 m_size = 0;
};

JournalVerdict unknown(const QString &why)
{
    return {JournalOwner::Unknown, why};
}

JournalVerdict ownerOfPageOne(const QByteArray &recorded, const QByteArray &head)
{
    if (head.size() < kSaltBytes)
        return unknown(QStringLiteral("读不出数据库文件的开头"));
    if (recorded.left(kSaltBytes) != head.left(kSaltBytes))
        return {JournalOwner::Foreign, {}};
    if (head.left(kSaltBytes) == kPlainHead)
        return unknown(QStringLiteral("这个文件没有加密，日志里记下的第一页与它无从比较"));
    return {JournalOwner::Own, {}};
}

} // namespace

JournalVerdict judgeJournal(const QString &journal, const QByteArray &head, qint64 fileSize)
{
    const JournalFile file(journal);
    if (!file.isOpen()) {
        // Gone since it was seen: the commit that wrote it ended.
        if (file.error() == ENOENT)
            return {};
        return unknown(QStringLiteral("无法读取日志文件：") + systemCause(file.error()));
    }
    QByteArray header;
    // A first byte of 0 is no journal to the engine; one without the magic
    // number it only removes.
    if (!file.read(0, kHeaderBytes, header) || header.front() == 0 || !header.startsWith(QByteArray(kMagic, 8)))
        return {};
    const quint32 before = be32(header.constData() + 16);
    const quint32 sector = be32(header.constData() + 20);
    const quint32 pageSize = be32(header.constData() + 24);
    if (!powerOfTwoIn(pageSize, 512, 65536) || !powerOfTwoIn(sector, 32, 65536))
        return unknown(QStringLiteral("日志文件的开头无法读出"));
    const qint64 lockPage = kPendingByte / pageSize + 1;
    const qint64 recordBytes = qint64(pageSize) + 8;
    bool plays = false;
    QByteArray record;
    bool ended = false;
    for (qint64 at = 0; !ended && file.read(at, kHeaderBytes, header) && header.startsWith(QByteArray(kMagic, 8));) {
        qint64 count = be32(header.constData() + 8);
        const quint32 seed = be32(header.constData() + 12);
        qint64 next = at + sector;
        if (count == kCountToEnd)
            count = (file.size() - next) / recordBytes;
        for (qint64 i = 0; i < count; ++i, next += recordBytes) {
            if (!file.read(next, recordBytes, record)) {
                ended = true;
                break;
            }
            const quint32 page = be32(record.constData());
            // Where the engine stops playing.
            if (page == 0 || page == lockPage
                || recordSum(record.constData() + 4, int(pageSize), seed) != be32(record.constData() + 4 + pageSize)) {
                ended = true;
                break;
            }
            // Pages the change added are cut off, not played.
            if (page > before)
                continue;
            if (page == 1)
                return ownerOfPageOne(record.mid(4, kSaltBytes), head);
            plays = true;
        }
        at = (next + sector - 1) / sector * sector;
    }
    // The file is cut to its size before the change even when no page is
    // played: only a journal that changes nothing is harmless.
    if (!plays && fileSize == qint64(before) * pageSize)
        return {};
    return unknown(QStringLiteral("日志里没有这个文件第一页的记录"));
}

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

struct SetAside {
    std::mutex mutex;
    QStringList texts;
};

SetAside &setAside()
{
    static SetAside *const all = new SetAside;
    return *all;
}

// Renames journal beside itself under a name the engine never looks for
// (it looks for "-journal", "-wal", "-shm" and "-mj" after the file's
// name), never over a file already there.
bool moveAside(const QString &journal, QString *aside, QString *cause)
{
    const QString base = journal + QStringLiteral(".另一文件的日志");
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : QStringLiteral("%1(%2)").arg(base).arg(n);
        if (QFileInfo::exists(name))
            continue;
        if (moveIntoPlace(journal, name, cause, AtTarget::Keep)) {
            *aside = name;
            return true;
        }
        if (!QFileInfo::exists(name))
            return false;
    }
    *cause = QStringLiteral("文件夹里已有太多同名的日志文件");
    return false;
}

QString undecidedText(const QString &path, const QString &journal, const QString &why)
{
    return QStringLiteral("数据库文件“%1”旁有一次中断的写入留下的日志文件“%2”，无法判断它是否属于这个文件（%3）。"
                          "它若是另一个数据库文件的，用在这个文件上就会把这个文件写坏，所以文件没有打开，也没有改动。"
                          "如果日志属于这个文件，请用写下它的程序再打开一次这个文件；否则请把日志文件移到别的文件夹后再试。")
        .arg(native(path), native(journal), why);
}

QString foreignText(const QString &path, const QString &journal)
{
    return QStringLiteral("数据库文件“%1”旁的日志文件“%2”不属于这个文件：它是另一个数据库文件写入时中断留下的。")
        .arg(native(path), native(journal));
}

} // namespace

JournalCheck setAsideForeignJournal(const QString &path, const EngineLock &lock)
{
    const QString journal = path + QStringLiteral("-journal");
    if (!fileIdentity(journal).valid || lock.writerAtWork())
        return {};
    // The engine names a file it cannot read when it opens it.
    const HeldFile file(path);
    if (file.fd() < 0)
        return {};
    const JournalVerdict verdict = judgeJournal(journal, readHead(file.fd(), kSaltBytes), fileSize(file.fd()));
    if (verdict.owner == JournalOwner::Unknown)
        return {{}, undecidedText(path, journal, verdict.why)};
    if (verdict.owner != JournalOwner::Foreign)
        return {};
    QString aside, cause;
    if (!moveAside(journal, &aside, &cause))
        return {{}, foreignText(path, journal)
                        + QStringLiteral("它无法改名移开（%1），所以文件没有打开，也没有改动。请把它移到别的文件夹后再试。")
                              .arg(cause)};
    const QString text = foreignText(path, journal)
                         + QStringLiteral("它没有用在这个文件上，已改名为“%1”，留在同一个文件夹中。").arg(native(aside));
    qCWarning(appLog, "journal of another file set aside: %s", qUtf8Printable(aside));
    SetAside &all = setAside();
    const std::lock_guard<std::mutex> guard(all.mutex);
    all.texts << text;
    return {text, {}};
}

JournalCheck setAsideForeignJournal(const QString &path, int waitMs)
{
    // Nothing to judge, and no lock to wait for, in the common case.
    if (!fileIdentity(path + QStringLiteral("-journal")).valid)
        return {};
    const EngineLock lock(path, EngineLock::Read, waitMs);
    if (!lock.failure().isEmpty())
        return {};
    return setAsideForeignJournal(path, lock);
}

QStringList takeSetAsideJournals()
{
    SetAside &all = setAside();
    const std::lock_guard<std::mutex> guard(all.mutex);
    return std::exchange(all.texts, {});
}
