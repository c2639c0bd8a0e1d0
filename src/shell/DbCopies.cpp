#include "DbCopies.h"
#include "DbLayoutCheck.h"
#include "db/CreateDB.h"
#include "FilePlacing.h"
#include "OpenDB.h"
#include "PathFiles.h"
#include "Paths.h"

#include "db/Globals.h"
#include "db/ProgramKey.h"
#include "platform/db/Database.h"
#include "platform/db/ForeignJournal.h"
#include "platform/files/FileBeside.h"
#include "platform/files/WrittenPath.h"
#include "platform/db/EngineErrors.h"
#include "platform/ui/Messages.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

// The program's key, for the judged open and the copies this file judges.
class CheckedOpen {
public:
    static ProgramKey key() { return ProgramKey(); }
};

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The engine's failure in the user's words, its own text as detail.
QString sqliteMessage(sqlite3 *db)
{
    return db ? engineError(sqlite3_extended_errcode(db), engineText(db), 0).message() : QStringLiteral("内存不足");
}

} // namespace

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // One file where a write at either lands: through a link, or under a
    // name a stick reads in another letter case (where a file system lends
    // each name a number of its own, the number cannot tell).
    const QString wa = writtenPath(a).file;
    if (!wa.isEmpty() && wa == writtenPath(b).file)
        return true;
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) {
        // Device and inode: one file under two names (a hard link, or a
        // drive that ignores letter case) is still one file.
        struct stat sa, sb;
        if (::stat(QFile::encodeName(fa.absoluteFilePath()).constData(), &sa) == 0
            && ::stat(QFile::encodeName(fb.absoluteFilePath()).constData(), &sb) == 0)
            return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    }
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

QString workingDatabasePath()
{
    QString fullPath, fileName;
    try {
        getDBPath(fullPath, fileName);
    } catch (const PathFileError &e) {
        // No working database recorded: nothing to compare with.
        logPassed(e, "working database path not read");
        return {};
    }
    return resolveNoCase(fullPath);
}

WorkingDatabase rememberWorkingDatabase()
{
    WorkingDatabase kept;
    try {
        getDBPath(kept.path, kept.name);
    } catch (const PathFileError &e) {
        // The open database, if any, stands in for the record below.
        logPassed(e, "working database path not read");
    }
    kept.open = gDB.isOpen();
    if (kept.path.isEmpty() && kept.open) {
        kept.path = gDB.path();
        kept.name = fileTitle(kept.path);
    }
    return kept;
}

bool isWorkingDatabase(const QString &path)
{
    return sameFile(path, workingDatabasePath()) || (gDB.isOpen() && sameFile(path, gDB.path()));
}

QString freeFileName(const QString &folder, const QString &title)
{
    if (!existsNoCase(folder, title))
        return title;
    const QFileInfo info(title);
    const QString base = info.suffix().isEmpty() ? title : info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2;; ++n) {
        const QString name = QStringLiteral("%1(%2)%3").arg(base, QString::number(n), suffix);
        if (!existsNoCase(folder, name))
            return name;
    }
}

namespace {

// An integrity line that names a value against its column's rule rather
// than a damaged page: the layout check names its cause.
bool ruleLine(const QString &line)
{
    return line.startsWith(QLatin1String("NULL value in "))
           || line.startsWith(QLatin1String("CHECK constraint failed"));
}

// What the engine's check found, in the user's words; its own lines go to
// the log.
QString damageInWords(const QStringList &verdict)
{
    static const QRegularExpression page(QStringLiteral("Page (\\d+)"));
    static const QRegularExpression index(QStringLiteral("index (\\S+)"));
    static const QRegularExpression nullValue(QStringLiteral("^NULL value in ([^.]+)\\.(.+)$"));
    for (const QString &line : verdict)
        qCWarning(appLog, "integrity check: %s", qUtf8Printable(line));
    const QString first = verdict.value(0);
    if (const auto m = nullValue.match(first); m.hasMatch())
        return QStringLiteral("数据表“%1”的字段“%2”中有不允许的空值").arg(m.captured(1), m.captured(2));
    if (ruleLine(first))
        return QStringLiteral("数据表中存有不符合字段规则的值");
    if (first.contains(QLatin1String("missing from index")) || first.contains(QLatin1String("wrong # of entries")))
        if (const auto m = index.match(first); m.hasMatch())
            return QStringLiteral("索引“%1”与它的数据表不一致").arg(m.captured(1));
    if (const auto m = page.match(first); m.hasMatch())
        return QStringLiteral("第 %1 页的数据无法读出或互相矛盾").arg(m.captured(1));
    return QStringLiteral("文件中的数据页互相矛盾");
}

QString damagedText(const QString &shownPath, const QString &cause)
{
    return QStringLiteral("数据库文件“%1”已损坏（没有通过完整性检查）：%2").arg(native(shownPath), cause);
}

// The engine's own text (English) to the log, the cause to the user.
QString causeOf(const DbError &e)
{
    if (!e.detail().isEmpty())
        qCWarning(appLog, "database check: %s", qUtf8Printable(e.detail()));
    return e.cause();
}

// The engine's check on the open probe: empty when it passes; lines that
// only name values against a rule are left to the layout check, in rules.
QString pageProblem(Database &probe, const QString &path, const QString &shownPath, PageCheck check, QStringList *rules)
{
    const auto verdictOf = [&probe](PageCheck c) {
        QStringList lines;
        for (const QVariantList &r : probe.rows(c == PageCheck::Quick ? QStringLiteral("PRAGMA quick_check")
                                                                      : QStringLiteral("PRAGMA integrity_check")))
            lines << r.value(0).toString();
        return lines;
    };
    QStringList verdict;
    try {
        verdict = verdictOf(check);
    } catch (const DbError &e) {
        // A page that fails its checksum stops the full check, which reads
        // the rows through their indexes; the quick check goes page by page
        // and names it. One damaged file is told one cause at every door,
        // start-up's quick check included.
        try {
            if (check == PageCheck::Integrity)
                verdict = verdictOf(PageCheck::Quick);
        } catch (const DbError &quick) {
            logPassed(quick, "quick check after the full check stopped");
        }
        if (verdict.isEmpty() || verdict == QStringList{QStringLiteral("ok")})
            return damagedText(shownPath, causeOf(e).replace(path, native(shownPath)));
    }
    if (verdict == QStringList{QStringLiteral("ok")})
        return {};
    QStringList damage;
    for (const QString &line : verdict)
        (ruleLine(line) ? *rules : damage) << line;
    if (damage.isEmpty())
        return {};
    return damagedText(shownPath, damageInWords(damage));
}

// The engine's emptiness: it takes an empty file for an empty database.
QString emptyFileProblem(const QString &path, const QString &shownPath)
{
    const QFileInfo info(path);
    if (info.isFile() && info.size() == 0)
        return QStringLiteral("数据库文件“%1”是空文件（0 字节），里面没有数据").arg(native(shownPath));
    return {};
}

// The file judged where it lies, read only: no upgrade can be tried, so an
// older layout is refused as unchecked.
QString problemInPlace(const QString &path, PageCheck check, const QString &noCopy, const EngineLock &lock)
{
    const QString unchecked = QStringLiteral("无法检查数据库文件“%1”：%2").arg(native(path), noCopy);
    if (const QStringList journals = lock.writerAtWork() ? QStringList() : journalFiles(path); !journals.isEmpty())
        return unchecked
               + QStringLiteral("\n文件旁有未写完的日志文件“%1”，没有检查过的文件不能打开。请腾出空间后再试。")
                     .arg(native(journals.front()));
    try {
        Database probe;
        probe.openReadOnly(path, CheckedOpen::key());
        QStringList rules;
        if (QString why = pageProblem(probe, path, path, check, &rules); !why.isEmpty())
            return why;
        std::vector<layoutcheck::ColumnCheck> checks;
        if (const QString why = layoutcheck::layoutProblemOf(probe, path, &checks); !why.isEmpty()) {
            if (!coreTablesProblem(probe, path).isEmpty())
                return why;
            return unchecked + QStringLiteral("\n文件需要先在副本上升级才能检查。请腾出空间后再试。");
        }
        if (const QString why = layoutcheck::storedValueProblem(probe, checks); !why.isEmpty())
            return QStringLiteral("数据库文件“%1”不是本程序的数据库格式：%2").arg(native(path), why);
        if (!rules.isEmpty())
            return damagedText(path, damageInWords(rules));
        return {};
    } catch (const DbError &e) {
        return unchecked + QLatin1Char('\n') + causeOf(e);
    }
}

// How long a check waits for another program's commit to end before it
// copies the file: as long as the engine waits for one.
constexpr int kLockWaitMs = Database::kDefaultBusyTimeoutMs;

// A file another program changed while it was judged is judged again with
// the file held, so that the writer waits for the check: only when the first
// check took no longer than this, well inside the time a writer waits.
constexpr qint64 kHeldCheckMs = Database::kDefaultBusyTimeoutMs / 4;

// Numbers per file in a stamp; the last two are the change time, which no
// program can set back (a file rewritten in place with its modification
// time restored still shows), and which a rename sets.
constexpr qsizetype kStampFields = 7;
constexpr qsizetype kChangeFields = 2;

// The identity of a file and of the journal a crash left beside it (not
// a writer's at work, which is no part of the state): device, inode, size,
// modification and change time. Empty when there is no file.
QList<qint64> fileStamp(const QString &path, const EngineLock &lock)
{
    QList<qint64> stamp;
    for (const QString &f : QStringList{path} + (lock.writerAtWork() ? QStringList() : journalFiles(path))) {
        struct stat st = {};
        if (::stat(QFile::encodeName(f).constData(), &st) != 0)
            return {};
        stamp << qint64(st.st_dev) << qint64(st.st_ino) << qint64(st.st_size) << qint64(st.st_mtim.tv_sec)
              << qint64(st.st_mtim.tv_nsec) << qint64(st.st_ctim.tv_sec) << qint64(st.st_ctim.tv_nsec);
    }
    return stamp;
}

// The stamp of the file as one state of it, under the engine's shared lock;
// empty when no state could be had.
QList<qint64> stateStamp(const QString &path)
{
    const EngineLock lock(path, EngineLock::Read, kLockWaitMs);
    return lock.failure().isEmpty() ? fileStamp(path, lock) : QList<qint64>();
}

QString changedDuringCheck(const QString &path)
{
    return QStringLiteral("数据库文件“%1”在检查期间被其他程序改动了，请稍后再试").arg(native(path));
}

// A stamp without its change times: what a move leaves as it was.
QList<qint64> withoutChangeTime(const QList<qint64> &stamp)
{
    QList<qint64> kept;
    for (qsizetype i = 0; i < stamp.size(); ++i)
        if (i % kStampFields < kStampFields - kChangeFields)
            kept << stamp[i];
    return kept;
}

} // namespace

// Makes the tokens of files found sound.
class FileJudge {
public:
    static JudgedFile judged(const QString &path, PageCheck check, const QList<qint64> &stamp)
    {
        JudgedFile file;
        file.m_path = path;
        file.m_check = check;
        file.m_stamp = stamp;
        return file;
    }
    static bool standsAsJudged(const JudgedFile &file, const QList<qint64> &now)
    {
        return !file.m_stamp.isEmpty() && now == file.m_stamp;
    }
};

JudgedFile JudgedFile::movedTo(const QString &path) const
{
    JudgedFile moved = *this;
    moved.m_path = path;
    // Device, inode, size and modification time as judged: the file the
    // move put there. Anything else keeps the old stamp and is judged again.
    if (const QList<qint64> now = stateStamp(path);
        !now.isEmpty() && !m_stamp.isEmpty() && withoutChangeTime(now) == withoutChangeTime(m_stamp))
        moved.m_stamp = now;
    return moved;
}

bool JudgedFile::unchanged() const
{
    return !m_path.isEmpty() && !m_stamp.isEmpty() && stateStamp(m_path) == m_stamp;
}

QString soundDatabaseProblem(const QString &path, const QString &shownPath, PageCheck check)
{
    const auto named = [&](QString text) {
        return text.replace(path, native(shownPath)).replace(native(path), native(shownPath));
    };
    if (QString empty = emptyFileProblem(path, shownPath); !empty.isEmpty())
        return empty;
    try {
        Database probe;
        probe.open(path, CheckedOpen::key());
        QStringList rules;
        if (const QString why = pageProblem(probe, path, shownPath, check, &rules); !why.isEmpty())
            return why;
        if (const QString why = upgradedLayoutProblem(probe, path); !why.isEmpty())
            return named(why);
        // Values against a rule in a layout that is the program's own.
        if (!rules.isEmpty())
            return damagedText(shownPath, damageInWords(rules));
        return {};
    } catch (const DbError &e) {
        return named(causeOf(e));
    }
}

namespace {

// Copies path to copy as one state of it: under the engine's shared lock,
// released before the copy is judged, so that a program writing the file
// waits only for the copy. stamp (when given) is the file's as copied.
bool copyOneState(const QString &path, const QString &copy, QString *why, QList<qint64> *stamp = nullptr,
                  const EngineLock *held = nullptr)
{
    std::optional<EngineLock> own;
    if (!held)
        own.emplace(path, EngineLock::Read, kLockWaitMs);
    const EngineLock &lock = held ? *held : *own;
    if (!lock.failure().isEmpty()) {
        if (why)
            *why = QStringLiteral("无法检查数据库文件“%1”：%2").arg(native(path), lock.failure());
        return false;
    }
    const bool copied = copyWithJournals(path, copy, why, lock);
    // After the copy: a journal it set aside is no part of the state copied.
    if (stamp)
        *stamp = fileStamp(path, lock);
    return copied;
}

// A refusal carries the journals set aside on the way to it; a file that
// passes leaves them to the open that follows, which tells them.
QString withSetAside(const QString &why)
{
    if (why.isEmpty())
        return why;
    const QStringList setAside = takeSetAsideJournals();
    return setAside.isEmpty() ? why : why + QLatin1Char('\n') + setAside.join(QLatin1Char('\n'));
}

QString copiedProblem(const QString &path, const QString &copy, PageCheck check, JudgedFile *judgedCopy)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("数据库文件“%1”不存在").arg(native(path));
    if (QString unreadable = unreadableFileProblem(path); !unreadable.isEmpty())
        return unreadable;
    QString why;
    if (!copyOneState(path, copy, &why))
        return why;
    why = soundDatabaseProblem(copy, path, check);
    if (why.isEmpty() && judgedCopy)
        *judgedCopy = FileJudge::judged(copy, check, stateStamp(copy));
    return why;
}

} // namespace

JournalCheck setAsideForeignJournals(const QString &path, const EngineLock &lock)
{
    return setAsideForeignJournal(path, lock, CheckedOpen::key());
}

void tellSetAsideJournals()
{
    if (const QStringList setAside = takeSetAsideJournals(); !setAside.isEmpty())
        msgInfo(setAside.join(QLatin1Char('\n')));
}

QString copiedDatabaseProblem(const QString &path, const QString &copy, PageCheck check, JudgedFile *judgedCopy)
{
    return withSetAside(copiedProblem(path, copy, check, judgedCopy));
}

namespace {

// One state of the file at path judged on a copy (in the program's
// DataBases, under a name that start-up removes should the program be ended
// while it checks; else in a temporary folder; else in place, read only,
// with the lock held throughout). stamp is the file's as it was judged;
// empty when no state of it could be had.
QString judgeOneState(const QString &path, PageCheck check, QList<qint64> &stamp, const EngineLock *held)
{
    QString noCopy;
    const QString databases = appFile(QStringLiteral("DataBases"));
    if (QFileInfo(databases).isWritable()) {
        const QString copy = nameBeside(joinPath(databases, QStringLiteral("checked.mdb")), QStringLiteral("copying"));
        if (copyOneState(path, copy, &noCopy, &stamp, held)) {
            const QString why = soundDatabaseProblem(copy, path, check);
            removeDatabaseFile(copy);
            return why;
        }
        if (stamp.isEmpty())
            return noCopy;
    }
    const QTemporaryDir folder;
    if (folder.isValid()) {
        const QString copy = folder.filePath(QStringLiteral("checked.mdb"));
        QString cause;
        if (copyOneState(path, copy, &cause, &stamp, held))
            return soundDatabaseProblem(copy, path, check);
        if (stamp.isEmpty())
            return cause;
        if (noCopy.isEmpty())
            noCopy = cause;
    } else if (noCopy.isEmpty()) {
        noCopy = folder.errorString();
    }
    qCWarning(appLog, "no copy to check %s: %s", qUtf8Printable(path), qUtf8Printable(noCopy));
    std::optional<EngineLock> own;
    if (!held)
        own.emplace(path, EngineLock::Read, kLockWaitMs);
    const EngineLock &lock = held ? *held : *own;
    if (!lock.failure().isEmpty())
        return QStringLiteral("无法检查数据库文件“%1”：%2").arg(native(path), lock.failure());
    stamp = fileStamp(path, lock);
    return problemInPlace(path, check, noCopy, lock);
}

} // namespace

namespace {

// Opens the file at path in db while lock holds it: the connection begins
// on the state the lock shows. An upgrade of the file's forms that the lock
// keeps from being written waits for a later open, as when another copy of
// the program holds the file.
bool openHeld(Database &db, const QString &path, EngineLock &lock, QString *why)
{
    // A journal a crash left is taken back as the file opens, which needs
    // the file to itself; no writer is at work then (it would hold its lock).
    if (!lock.writerAtWork() && !journalFiles(path).isEmpty())
        lock.release();
    try {
        db.open(path, CheckedOpen::key());
        // Bytes past the last page are cut with the file to the connection,
        // which this lock keeps from it.
        lock.release();
        db.bringToPages();
        return true;
    } catch (const DbError &e) {
        db.close();
        if (why)
            *why = e.message();
        return false;
    }
}

// Judges the file at path and, when db is given, opens it: the verdict is
// always on the state that stands when it is given (and opened), never on
// one another program has written over since. The first check runs on a
// copy with the file free, so that a program writing it waits only for the
// copy; a file changed meanwhile is judged once more with the file held
// throughout, which a writer waits for.
QString judgeFile(const QString &path, PageCheck check, JudgedFile *judged, Database *db)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("数据库文件“%1”不存在").arg(native(path));
    // A file that may not be read is told so, not as a copy that failed.
    if (QString unreadable = unreadableFileProblem(path); !unreadable.isEmpty())
        return unreadable;
    if (QString empty = emptyFileProblem(path, path); !empty.isEmpty())
        return empty;
    // Before the copies: a journal that cannot be judged is told as such,
    // not as a copy that failed.
    if (const JournalCheck journal = setAsideForeignJournal(path, kLockWaitMs, CheckedOpen::key()); !journal.refusal.isEmpty())
        return journal.refusal;
    QElapsedTimer timer;
    timer.start();
    QList<qint64> stamp;
    QString why = judgeOneState(path, check, stamp, nullptr);
    if (stamp.isEmpty())
        return why;
    const qint64 took = timer.elapsed();
    EngineLock lock(path, EngineLock::Read, kLockWaitMs);
    if (!lock.failure().isEmpty())
        return QStringLiteral("无法检查数据库文件“%1”：%2").arg(native(path), lock.failure());
    if (fileStamp(path, lock) != stamp) {
        // Not when the check is long: the writer must not wait near its own
        // limit.
        if (took > kHeldCheckMs)
            return changedDuringCheck(path);
        why = judgeOneState(path, check, stamp, &lock);
    }
    if (!why.isEmpty())
        return why;
    if (judged)
        *judged = FileJudge::judged(path, check, stamp);
    if (db && !openHeld(*db, path, lock, &why))
        return why;
    return {};
}

} // namespace

QString outsideDatabaseProblem(const QString &path, PageCheck check, JudgedFile *judged)
{
    return withSetAside(judgeFile(path, check, judged, nullptr));
}

namespace {

// Opens a file the check found sound, unless it changed since: then it is
// judged again, as it stands now. The problem met, empty when it is open.
QString openJudged(Database &db, const JudgedFile &file)
{
    if (file.path().isEmpty())
        return QStringLiteral("数据库文件没有经过检查");
    {
        EngineLock lock(file.path(), EngineLock::Read, kLockWaitMs);
        if (!lock.failure().isEmpty())
            return QStringLiteral("无法打开数据库文件“%1”：%2").arg(native(file.path()), lock.failure());
        if (FileJudge::standsAsJudged(file, fileStamp(file.path(), lock))) {
            QString why;
            openHeld(db, file.path(), lock, &why);
            return why;
        }
    }
    return judgeFile(file.path(), file.check(), nullptr, &db);
}

// The journals set aside on the way are told once the file is open, or
// with the refusal.
bool toldOpen(const QString &problem, QString *why)
{
    if (problem.isEmpty())
        tellSetAsideJournals();
    const QString said = withSetAside(problem);
    if (why)
        *why = said;
    return problem.isEmpty();
}

} // namespace

bool openDatabaseFile(Database &db, const QString &path, QString *why, PageCheck check)
{
    db.close();
    return toldOpen(judgeFile(path, check, nullptr, &db), why);
}

bool openDatabaseFile(Database &db, const JudgedFile &file, QString *why)
{
    db.close();
    return toldOpen(openJudged(db, file), why);
}

void openToLook(Database &db, const QString &path)
{
    db.openReadOnly(path, CheckedOpen::key());
}

QString buildingName(const QString &target)
{
    return nameBeside(target, QStringLiteral("copying"));
}

bool copyDatabase(Database &source, const QString &target, QString *why, bool *busy)
{
    auto fail = [&](const QString &cause, bool heldElsewhere) {
        if (why)
            *why = cause;
        if (busy)
            *busy = heldElsewhere;
        return false;
    };
    if (busy)
        *busy = false;
    if (!source.isOpen())
        return fail(QStringLiteral("数据库没有打开"), false);
    // A copy taken inside a write transaction would hold unfinished work.
    if (!sqlite3_get_autocommit(source.handle()))
        return fail(QStringLiteral("数据库正在写入数据，请稍后再复制"), false);
    if (QFileInfo::exists(target))
        return fail(QStringLiteral("文件“%1”已存在").arg(native(target)), false);

    int pageSize = 4096;
    try {
        pageSize = source.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    } catch (const DbError &e) {
        return fail(e.message(), false);
    }

    sqlite3 *dest = nullptr;
    const QByteArray path = target.toUtf8();
    int rc = sqlite3_open_v2(path.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QString cause;
    bool heldElsewhere = false;
    if (rc == SQLITE_OK) {
        // Same key and page size as the source: the pages are copied as they are.
        CheckedOpen::key().keyHandle(dest);
        makeCommitsDurable(dest);
        const QByteArray pragma = "PRAGMA cipher_page_size=" + QByteArray::number(pageSize);
        rc = sqlite3_exec(dest, pragma.constData(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source.handle(), "main");
        if (!backup) {
            rc = sqlite3_errcode(dest);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finish = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = finish;
        }
        heldElsewhere = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
    }
    // A write the disk refused is told by the system's cause (a full disk,
    // a size limit, a read-only disk), not as the engine's "disk I/O error".
    const auto causeAt = [&](sqlite3 *db) {
        switch (sqlite3_errcode(db) & 0xff) {
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM: {
            qint64 needed = 0;
            try {
                needed = source.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() * pageSize;
            } catch (const DbError &e) {
                logPassed(e, "size of the copy not read");
            }
            qCWarning(appLog, "copy to %s: %s", qUtf8Printable(target), qUtf8Printable(engineText(db)));
            // The engine finds a full disk by a short write, which sets
            // no system error.
            const int error = sqlite3_system_errno(db);
            return writeFailureCause(error == 0 && (sqlite3_errcode(db) & 0xff) == SQLITE_FULL ? ENOSPC : error,
                                     target, needed);
        }
        default: return sqliteMessage(db);
        }
    };
    if (rc != SQLITE_OK)
        cause = causeAt(dest);
    if (sqlite3_close(dest) != SQLITE_OK) {
        if (cause.isEmpty())
            cause = causeAt(dest);
        sqlite3_close_v2(dest);
    }
    // The copy's own name is ours, not the user's: its folder is named.
    const QString cannot = QStringLiteral("无法把数据库复制到文件夹“%1”中：").arg(native(folderOf(target)));
    if (rc != SQLITE_OK || !cause.isEmpty()) {
        removeDatabaseFile(target);
        return fail(cannot + cause, heldElsewhere);
    }

    // The copy must open with the program's key and hold what the source holds.
    try {
        Database check;
        check.open(target, CheckedOpen::key());
        if (check.tables() != source.tables())
            throw DbError(QStringLiteral("复制出的文件与原数据库的数据表不一致"));
    } catch (const DbError &e) {
        removeDatabaseFile(target);
        return fail(cannot + e.cause(), false);
    }
    return true;
}

void reopenDatabase(const WorkingDatabase &kept)
{
    QString why;
    if (!kept.path.isEmpty()) {
        try {
            saveDBPath(kept.path, kept.name);
        } catch (const PathFileError &e) {
            why = e.message();
        }
    }
    // No database was open: there is none to come back to.
    if (!kept.open || kept.path.isEmpty()) {
        gDB.close();
        if (!why.isEmpty())
            msgError(why);
        return;
    }
    if (why.isEmpty()) {
        if (OpenDB(&why))
            return;
    } else {
        // The path file still names the other file: open the previous one directly.
        QString cause;
        if (openScoreDatabase(resolveNoCase(kept.path), &cause)) {
            msgError(why);
            return;
        }
        why += QLatin1Char('\n') + cause;
    }
    msgError(QStringLiteral("无法重新打开原来的数据库：\n") + why);
}
