#include "ForeignJournal.h"
#include "Database.h"
#include "EngineLock.h"
#include "FileMarks.h"

#include "platform/base/AppError.h"
#include "platform/files/FileBeside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <openssl/evp.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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
        out = readAt(m_fd, at, int(bytes));
        return out.size() == bytes;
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

quint32 be16(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return quint32(b[0]) << 8 | quint32(b[1]);
}

// What page 1 says of its file: the commit count the program keeps in the
// application id, the engine's change counter and the page count.
struct PageOneFields {
    qint32 count = 0;
    quint32 changes = 0;
    quint32 pages = 0;
    bool walMode = false;
};

// The header bytes that tell it is read right: the page size the page has,
// the engine's fixed payload fractions, the room the key's cipher keeps at
// the end of every page.
bool headerReads(const QByteArray &plain, int pageSize, int reserve)
{
    const quint32 size = be16(plain.constData() + 16);
    return (size == quint32(pageSize) || (size == 1 && pageSize == 65536)) && plain.at(20) == char(reserve)
           && plain.mid(21, 3) == QByteArray("\x40\x20\x20", 3);
}

PageOneFields fieldsOf(const QByteArray &plain)
{
    PageOneFields f;
    f.changes = be32(plain.constData() + 24);
    f.pages = be32(plain.constData() + 28);
    f.count = qint32(be32(plain.constData() + 68));
    f.walMode = plain.at(18) == 2 || plain.at(19) == 2;
    return f;
}

} // namespace

// The engine's key of an encrypted file, to read its pages as the engine
// does: the key derived from the salt, each page's bytes decrypted with the
// page's own IV at its end (page 1's after the salt).
class PageReader {
public:
    explicit PageReader(const DbKey &key) : m_passphrase(key.m_text.toUtf8()) {}
    // The fields of page 1 (at least pageSize bytes); nothing when it
    // cannot be read with this key.
    std::optional<PageOneFields> read(const QByteArray &page, int pageSize)
    {
        if (page.size() < pageSize || pageSize < 512)
            return std::nullopt;
        if (page.startsWith(kPlainHead))
            return headerReads(page, pageSize, page.at(20)) ? std::optional(fieldsOf(page)) : std::nullopt;
        if (!keyFor(page))
            return std::nullopt;
        QByteArray plain = page.left(kSaltBytes);
        plain.resize(kHeaderRead);
        if (!decrypt(page.constData() + kSaltBytes, kHeaderRead - kSaltBytes, ivOf(page, pageSize),
                     reinterpret_cast<unsigned char *>(plain.data() + kSaltBytes))
            || !headerReads(plain, pageSize, kReserve))
            return std::nullopt;
        return fieldsOf(plain);
    }
    // What page number pgno holds, as the engine reads it: a plain file's
    // page as it is, an encrypted one's decrypted, without the room its IV
    // and checksum take (a fresh IV each time the page is written). keyPage
    // is page 1 of the same file, for its salt. Nothing when it cannot be
    // read.
    std::optional<QByteArray> content(const QByteArray &page, quint32 pgno, int pageSize, const QByteArray &keyPage)
    {
        if (page.size() != pageSize || pageSize < 512)
            return std::nullopt;
        if (keyPage.startsWith(kPlainHead))
            return page;
        if (!keyFor(keyPage))
            return std::nullopt;
        const int from = pgno == 1 ? kSaltBytes : 0;
        QByteArray plain(pageSize - kReserve - from, Qt::Uninitialized);
        if (!decrypt(page.constData() + from, int(plain.size()), ivOf(page, pageSize),
                     reinterpret_cast<unsigned char *>(plain.data())))
            return std::nullopt;
        return plain;
    }

private:
    // The engine's cipher: AES-256 in CBC mode, keys derived by
    // PBKDF2-HMAC-SHA1, a 16-byte IV and a 20-byte HMAC at the end of every
    // page, that room rounded up to whole blocks.
    static constexpr int kKdfRounds = 64000;
    static constexpr int kKeyBytes = 32;
    static constexpr int kIvBytes = 16;
    static constexpr int kReserve = 48;
    // Whole blocks past the salt holding every field read.
    static constexpr int kHeaderRead = kSaltBytes + 96;

    static QByteArray ivOf(const QByteArray &page, int pageSize) { return page.mid(pageSize - kReserve, kIvBytes); }
    bool keyFor(const QByteArray &pageOne)
    {
        if (m_passphrase.isEmpty() || pageOne.size() < kSaltBytes)
            return false;
        const QByteArray salt = pageOne.left(kSaltBytes);
        return salt == m_salt || derive(salt);
    }
    bool derive(const QByteArray &salt)
    {
        m_salt.clear();
        m_key.resize(kKeyBytes);
        if (PKCS5_PBKDF2_HMAC_SHA1(m_passphrase.constData(), int(m_passphrase.size()),
                                   reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                                   kKdfRounds, kKeyBytes, reinterpret_cast<unsigned char *>(m_key.data()))
            != 1)
            return false;
        m_salt = salt;
        return true;
    }
    bool decrypt(const char *in, int bytes, const QByteArray &iv, unsigned char *out) const
    {
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        if (!ctx)
            return false;
        int made = 0;
        const bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr,
                                           reinterpret_cast<const unsigned char *>(m_key.constData()),
                                           reinterpret_cast<const unsigned char *>(iv.constData()))
                            == 1
                        && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
                        && EVP_DecryptUpdate(ctx, out, &made, reinterpret_cast<const unsigned char *>(in), bytes) == 1
                        && made == bytes;
        EVP_CIPHER_CTX_free(ctx);
        return ok;
    }

    QByteArray m_passphrase;
    QByteArray m_salt;
    QByteArray m_key;
};

namespace {

// The count as builds that kept no mark moved it: one on, by the header's
// signed 32 bits, and from where it could not go on, 1 again. Their own
// journals, left beside a file before it was opened here, still play.
bool countFollows(qint32 count, qint32 next)
{
    return next == qint32(quint32(count) + 1) || (next == 1 && (count < 0 || count == INT_MAX));
}

// What page 1 tells of a journal: whose it is, or that it is the file's
// only if playing it changes nothing.
struct PageOneVerdict {
    JournalVerdict verdict;
    bool onlyIfItChangesNothing = false;
};

// Whether page 1 as the journal recorded it, before its commit, can be the
// file's: the file's page 1 is still that one (nothing of the commit
// written), or the one the commit wrote, one unit on with the mark of this
// journal's seed. A copy of the same school elsewhere, older, gone on or
// saved as often, has a count or a mark of its own. The engine's change
// counter tells a page 1 rewritten from one left as it was; in an encrypted
// file it is moved on from the encrypted bytes it replaces, so it tells no
// more than that.
//
// A page 1 left as recorded tells no copy from another that another
// program wrote alike (it keeps no count, and the change counters move on
// together): the journal is taken for the file's only when playing it
// changes nothing. The engine writes a commit's pages in the order of their
// numbers, page 1 first, and the program never lets a unit's pages out
// before its commit, so its own interrupted unit always is such a journal.
PageOneVerdict ownerOfPageOne(PageReader &reader, const QByteArray &recorded, const QByteArray &filePage,
                              int pageSize, quint32 seed)
{
    if (filePage.size() < kSaltBytes)
        return {unknown(QStringLiteral("读不出数据库文件的开头"))};
    if (recorded.left(kSaltBytes) != filePage.left(kSaltBytes))
        return {{JournalOwner::Foreign, {}}};
    const std::optional<PageOneFields> before = reader.read(recorded, pageSize);
    if (!before)
        return {unknown(QStringLiteral("日志里记下的第一页无法读出"))};
    const std::optional<PageOneFields> file = reader.read(filePage, pageSize);
    if (!file)
        return {unknown(QStringLiteral("读不出数据库文件的第一页"))};
    const bool plain = filePage.startsWith(kPlainHead);
    const bool rewritten = file->changes != before->changes;
    if (plain && rewritten && file->changes != before->changes + 1)
        return {{JournalOwner::Foreign, {}}};
    if (file->count == before->count) {
        if (!rewritten)
            return file->pages == before->pages
                       ? PageOneVerdict{{JournalOwner::Own, {}}, true}
                       : PageOneVerdict{unknown(QStringLiteral("文件第一页记下的页数与日志里的不同"))};
        // Another program's commit, or more than one: they keep no count.
        return {plain ? JournalVerdict{JournalOwner::Own, {}}
                      : unknown(QStringLiteral("文件的第一页是另一个程序写下的，无法与日志里的对照"))};
    }
    if (rewritten && (file->count == countAfterUnit(before->count, seed) || countFollows(before->count, file->count)))
        return {{JournalOwner::Own, {}}};
    return {{JournalOwner::Foreign, {}}};
}

} // namespace

qint32 countAfterUnit(qint32 count, quint32 seed)
{
    // 2^19 units either way still tell the later of two counts apart; one
    // copy's journal matches another's mark once in 4096.
    constexpr int kMarkBits = 12;
    constexpr quint32 kMark = (1u << kMarkBits) - 1;
    return qint32((((quint32(count) >> kMarkBits) + 1) << kMarkBits) | (seed & kMark));
}

bool journalSeed(const QString &journal, quint32 *seed, int *error)
{
    const JournalFile file(journal);
    QByteArray header;
    if (!file.isOpen() || !file.read(0, kHeaderBytes, header)) {
        *error = file.isOpen() ? EIO : file.error();
        return false;
    }
    *seed = be32(header.constData() + 12);
    return true;
}

JournalVerdict judgeJournal(const QString &journal, int fileFd, const DbKey &key)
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
    const quint32 firstSeed = be32(header.constData() + 12);
    const quint32 before = be32(header.constData() + 16);
    const quint32 sector = be32(header.constData() + 20);
    const quint32 pageSize = be32(header.constData() + 24);
    if (!powerOfTwoIn(pageSize, 512, 65536) || !powerOfTwoIn(sector, 32, 65536))
        return unknown(QStringLiteral("日志文件的开头无法读出"));
    const qint64 lockPage = kPendingByte / pageSize + 1;
    const qint64 recordBytes = qint64(pageSize) + 8;
    // The records the engine would play, page number and where its page
    // lies in the journal; page 1's first.
    std::vector<std::pair<quint32, qint64>> played;
    qint64 pageOneAt = -1;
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
            if (page == 1 && pageOneAt < 0)
                pageOneAt = next + 4;
            played.emplace_back(page, next + 4);
        }
        at = (next + sector - 1) / sector * sector;
    }
    const qint64 fileSize = ::fileSize(fileFd);
    if (pageOneAt < 0) {
        // The file is cut to its size before the change even when no page
        // is played: only a journal that changes nothing is harmless.
        if (played.empty() && fileSize == qint64(before) * pageSize)
            return {};
        return unknown(QStringLiteral("日志里没有这个文件第一页的记录"));
    }
    const QByteArray head = readHead(fileFd, int(pageSize));
    PageReader reader(key);
    QByteArray recordedOne;
    file.read(pageOneAt, pageSize, recordedOne);
    const PageOneVerdict byPageOne = ownerOfPageOne(reader, recordedOne, head, int(pageSize), firstSeed);
    if (!byPageOne.onlyIfItChangesNothing)
        return byPageOne.verdict;
    const JournalVerdict cannotTell =
        unknown(QStringLiteral("文件的第一页还是日志记下的样子，别的页却已不同：日志可能是同一所学校另一个副本的，"
                               "也可能是另一个程序没写完的"));
    if (fileSize != qint64(before) * pageSize)
        return cannotTell;
    QByteArray recorded;
    for (const auto &[page, at] : played) {
        const QByteArray filePage = readAt(fileFd, qint64(page - 1) * pageSize, int(pageSize));
        if (!file.read(at, pageSize, recorded))
            return cannotTell;
        const std::optional<QByteArray> was = reader.content(recorded, page, int(pageSize), head);
        const std::optional<QByteArray> is = reader.content(filePage, page, int(pageSize), head);
        if (!was || !is || *was != *is)
            return cannotTell;
    }
    return byPageOne.verdict;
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
QString setAsideTag()
{
    return QStringLiteral(".另一文件的日志");
}

bool moveAside(const QString &journal, QString *aside, QString *cause)
{
    const QString base = journal + setAsideTag();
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

namespace {

// Every page size the engine writes fits in this.
constexpr int kLargestPage = 65536;

// A write-ahead log the engine would read: its header's magic number and
// page size, and a frame after it.
int walPageSize(const QString &wal)
{
    const JournalFile file(wal);
    QByteArray header;
    if (!file.isOpen() || !file.read(0, 32, header))
        return 0;
    const quint32 magic = be32(header.constData());
    const quint32 pageSize = be32(header.constData() + 8);
    if ((magic & 0xfffffffe) != 0x377f0682 || !powerOfTwoIn(pageSize, 512, 65536)
        || file.size() < 32 + 24 + qint64(pageSize))
        return 0;
    return int(pageSize);
}

// A log beside a file is the file's only while the file is in the log's
// mode: the program keeps its files in the rollback mode, and a file goes
// back to it only once its log has been played in and removed. A log
// beside a file whose page 1 says rollback is another file's.
JournalVerdict judgeLog(const QString &wal, const QByteArray &head, const DbKey &key)
{
    const int pageSize = walPageSize(wal);
    if (pageSize == 0)
        return {};
    PageReader reader(key);
    const std::optional<PageOneFields> file = reader.read(head, pageSize);
    if (!file)
        return unknown(QStringLiteral("读不出数据库文件的第一页"));
    return file->walMode ? JournalVerdict{} : JournalVerdict{JournalOwner::Foreign, {}};
}

// What one journal's verdict makes of the open: the text of a journal set
// aside, or the refusal.
JournalCheck actOn(const QString &path, const QString &journal, const JournalVerdict &verdict)
{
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

bool anyJournalBeside(const QString &path)
{
    return fileIdentity(path + QStringLiteral("-journal")).valid || fileIdentity(path + QStringLiteral("-wal")).valid;
}

} // namespace

JournalCheck setAsideForeignJournal(const QString &path, const EngineLock &lock, const DbKey &key)
{
    if (!anyJournalBeside(path) || lock.writerAtWork())
        return {};
    // The engine names a file it cannot read when it opens it.
    const HeldFile file(path);
    if (file.fd() < 0)
        return {};
    const QByteArray head = readHead(file.fd(), kLargestPage);
    QStringList setAsideTexts;
    const QString journal = path + QStringLiteral("-journal");
    if (fileIdentity(journal).valid) {
        const JournalCheck check = actOn(path, journal, judgeJournal(journal, file.fd(), key));
        if (!check.refusal.isEmpty())
            return check;
        if (!check.setAside.isEmpty())
            setAsideTexts << check.setAside;
    }
    const QString wal = path + QStringLiteral("-wal");
    if (fileIdentity(wal).valid) {
        const JournalCheck check = actOn(path, wal, judgeLog(wal, head, key));
        if (!check.refusal.isEmpty())
            return check;
        if (!check.setAside.isEmpty())
            setAsideTexts << check.setAside;
    }
    return {setAsideTexts.join(QLatin1Char('\n')), {}};
}

JournalCheck setAsideForeignJournal(const QString &path, int waitMs, const DbKey &key)
{
    // Nothing to judge, and no lock to wait for, in the common case.
    if (!anyJournalBeside(path))
        return {};
    const EngineLock lock(path, EngineLock::Read, waitMs);
    if (!lock.failure().isEmpty())
        return {};
    return setAsideForeignJournal(path, lock, key);
}

bool isSetAsideJournal(const QString &fileName)
{
    // "<file>-journal.另一文件的日志", then "(2)" and on.
    static const QRegularExpression aside(QStringLiteral("-(journal|wal)%1(\\(\\d+\\))?$")
                                              .arg(QRegularExpression::escape(setAsideTag())));
    return aside.match(fileName).hasMatch();
}

QStringList takeSetAsideJournals()
{
    SetAside &all = setAside();
    const std::lock_guard<std::mutex> guard(all.mutex);
    return std::exchange(all.texts, {});
}
