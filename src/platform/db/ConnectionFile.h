#pragma once

#include "FileMarks.h"
#include "FileWatch.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <limits>
#include <memory>

struct sqlite3;

class CommitWrites;
class DbKey;

// What the program knows of the file one connection holds, beside the
// connection: which file it is (the mark's descriptor, its identity and
// first bytes), who else opened it (the watch), the commit count, the
// look at it before, inside and after each commit, and the copy kept when
// the connection holds the last one. LOCKS.md says how these hold
// together with the engine's locks.
//
// Every look goes through the mark's descriptor or takes none (stat):
// opening and closing another would drop the engine's locks.
class ConnectionFile {
public:
    // A file opened without a mark yet (a new one) is marked at attach().
    ConnectionFile();
    ~ConnectionFile();
    ConnectionFile(const ConnectionFile &) = delete;
    ConnectionFile &operator=(const ConnectionFile &) = delete;

    // Marked before the engine opens it, so that the file marked is the
    // file opened unless the path changed between the two, which attach()
    // finds.
    void mark(const QString &path);
    // Once the engine has the file at path open on handle (which stays the
    // caller's): false when the path names another file than the one
    // marked. Reads the file's first bytes and starts the watch.
    bool attach(sqlite3 *handle, const QString &path, int busyTimeoutMs);
    // The count the file holds as it opens; read again at the first unit
    // when it cannot be read now.
    void readCountAtOpen();
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

    // The engine would play another file's journal into this one: one is
    // set aside; one whose file cannot be told refuses the open (throws).
    static void judgeJournalBeside(const QString &path, int waitMs, const DbKey &key);

    const FileIdentity &identity() const { return m_opened; }
    // The mark's descriptor, -1 when there is none.
    int fd() const;

    // Whether the path now names another file than the one opened, or the
    // same file with another file's content; error as fileIdentity gives it.
    bool fileReplaced(int *error) const;
    // Throws DbError (the moved-file words) when the file was lost under a
    // commit, or the path no longer holds it: then the last copy is kept
    // first and named. inUnit: the caller holds a unit, and with it the
    // engine's lock.
    void requireSameFile(bool inUnit) const;

    // Cuts bytes past the file's last page (appended, or a file doubled),
    // which no unit writes and the look after a commit would take for
    // another program's; under the engine's exclusive lock, once opened,
    // and not while this process holds the engine's lock from outside.
    void bringToPages();

    // The file's commit count: kept in the header's application id, moved
    // on by every unit of this program that changes the file, inside that
    // unit. It never goes back, so an older copy of the same school put in
    // place (same inode, same salt) shows itself by a smaller count.
    qint64 readCommitCount() const;
    // The count runs round the header's signed 32 bits: which of two is the
    // later is told by their distance, from any value a file holds. Its low
    // bits mark the unit that wrote it (countAfterUnit).
    static constexpr qint64 kNoCount = std::numeric_limits<qint64>::min();
    static bool countBehind(qint64 count, qint64 than);

    // An outermost unit, from its start under the write lock to the look
    // after its COMMIT. beginUnit() refuses a file whose count went back,
    // or that another program turned to another journal mode (its units
    // would live beside the file), and notes what the file was.
    void beginUnit();
    struct Commit {
        qint64 count = -1; // committed, unchanged when nothing was written
        qint64 size = -1;  // the file's length once committed, -1 unknown
        bool wrote = false;
        QByteArray head; // the file's first bytes as the unit began
        FileWatchMark watch; // what the watch had told as the unit began
    };
    // Just before COMMIT: the file's first bytes as the unit found them,
    // and the count moved on when the unit changed the file.
    Commit beforeCommit();
    // Throws the moved-file words when the file's first bytes are no longer
    // head (empty: not known): the connection writes nothing into the file
    // before its commit, so they changed by another program's hand.
    void requireHeadUnchanged(const QByteArray &head) const;
    FileWatchMark watchMark() const;
    // The engine's writes of the commit, noted for the look after it (none
    // when the unit wrote nothing).
    CommitWrites noteWrites(const Commit &commit) const;
    // Just after COMMIT: whether the path still holds the file committed.
    // Where it does not, keeps what can be kept, refuses every later write
    // and throws the words for the user.
    void afterCommit(const Commit &commit, const FileWatchMark &watchMark, const CommitWrites &writes);

    // The let go of the connection (close, another open, the end of the
    // program): a last copy is kept and named through the let-go hook;
    // never throws.
    void letGo(bool inUnit) const;

    // Where the data of a commit is kept when the path no longer held the
    // file and no copy can be made beside the path (the folder gone).
    static void setKeptCopyFolder(const QString &folder);
    // Told with the words for the user when a connection, letting its file
    // go, kept it in a copy. Process-wide.
    using LetGoHook = std::function<void(const QString &words)>;
    static void setLetGoHook(LetGoHook hook);
    // True while the layer runs its own bookkeeping statement in a unit.
    static bool ownBookkeeping();

private:
    void requireCountNotBack();
    void requireOwnJournalMode() const;
    // The size expected is worked out from the file's length and pages at
    // the unit's start: the engine cuts a file only when it lost pages.
    qint64 advanceCommitCount(qint64 changesAtStart, int schemaAtStart, qint64 lengthAtStart, qint64 pagesAtStart,
                              qint64 *size);
    qint64 pageCount() const;
    int schemaCookie() const;
    void verifyCommitted(const Commit &commit, const FileWatchMark &watchMark, const CommitWrites &writes);
    // Where the file is not at its path any more and this connection holds
    // the last copy: copies it out, once; the words naming it, or saying
    // that it could not be kept. Empty when there was nothing to keep.
    QString keepLastCopy(bool inUnit) const;
    // A copy of the file still open on the mark's descriptor (unlinked or
    // moved away); its path, or empty with the cause in *cause.
    QString keepCommittedCopy(QString *cause) const;
    // Whether every page of the file reads as this file's, from the file.
    bool pagesStillRead() const;

    sqlite3 *m_db = nullptr;
    int m_busyTimeoutMs = 0;
    QString m_path;
    // This copy's mark on the file, and the file opened.
    std::unique_ptr<FileMark> m_mark;
    FileIdentity m_opened;
    // The first bytes of the file opened, as they were once it had been read
    // (a new file: once it had been written): an encrypted file's salt,
    // made with the file and kept for its life, so another file copied over
    // it in place tells itself apart though its device and inode stay.
    mutable QByteArray m_header;
    // How much of a file's beginning tells it apart: in an encrypted file
    // the salt its keys are made from, in a plain one the engine's format
    // name.
    static constexpr int kHeaderSize = 16;
    qint64 m_commitCount = kNoCount; // as last seen or committed here
    // Who opens the file while the engine commits to it: only another
    // program does (a copy over it in place, a cut).
    std::unique_ptr<FileWatch> m_watch;
    // The first bytes of the file as the outer unit found them under its
    // write lock, and the pages the connection had written by then. No
    // other copy writes the file while the unit holds that lock, so bytes
    // that changed without a page of ours written were put there by
    // something that takes no lock: a copy of the same school (same salt)
    // over the file in place.
    struct UnitStart {
        QByteArray head;
        // What the unit had changed when it began: whether it changed the
        // file at all is told by these at its end.
        qint64 changes = 0;
        int schema = -1;
        // The file's length and pages: what its length should be once the
        // unit is committed follows from them.
        qint64 length = -1;
        qint64 pages = -1;
        // No other copy writes the file while the unit holds its lock, nor
        // does the engine before the commit: a write the watch tells from
        // here on, other than the engine's in its commit, is another
        // program's.
        FileWatchMark watch;
    } m_unitStart;
    // Set once the file was lost under a commit: every later write is
    // refused until the database is opened again.
    bool m_lostUnderCommit = false;
    // A deleted file is kept once, when the loss is found or at the close:
    // the words that name the copy, told again as the connection lets go
    // (the look that made it may have been a refusal nobody showed).
    mutable QString m_keptAfterLoss;
};
