#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class EngineLock;

// The engine plays the rollback journal that a crash left beside a file
// ("X.mdb-journal") into whatever file next opens under that name. When a
// sync tool or a restore put another file at that name in the middle of a
// commit, the journal is that other file's: played, it writes another
// school's pages into this one.
//
// Whose journal it is shows in page 1. An encrypted file begins with the
// salt made with it, never changed, and the engine writes page 1 into the
// journal encrypted, with that same salt in front, before the journal is
// synced: every commit journals page 1 for its change counter.

enum class JournalOwner {
    None,    // no journal the engine would play anything from
    Own,     // written by the file beside it: the engine plays it
    Foreign, // written by another file
    Unknown, // played, it would change the file, but whose it is cannot be told
};

struct JournalVerdict {
    JournalOwner owner = JournalOwner::None;
    QString why; // Unknown: why not, in the user's words
};

// Walks the journal at journal as the engine plays it (headers, records,
// checksums; a record that fails its checksum ends the play) up to its
// record of page 1, and compares that page's first bytes with head, the
// first bytes of the database file (fileSize bytes long). A plain file's
// head is the engine's format name in every file: it tells nothing.
JournalVerdict judgeJournal(const QString &journal, const QByteArray &head, qint64 fileSize);

struct JournalCheck {
    // A journal set aside: which file, which journal and its new name, in
    // the user's words.
    QString setAside;
    // The file must not be opened: its journal cannot be judged, or is
    // another file's and could not be moved. Why, in the user's words.
    QString refusal;
};

// Judges the journal beside the database file at path, under lock (the
// engine's lock on path, Read or Write, held by the caller), and renames one
// that is another file's to a name the engine never looks for, beside it.
// A journal of a writer at work is that writer's and is left alone. The
// file's first bytes are read through the process's one descriptor of it.
JournalCheck setAsideForeignJournal(const QString &path, const EngineLock &lock);
// The same under the engine's Read lock taken here, waited for at most
// waitMs. While another program commits past that, its journal is its own.
JournalCheck setAsideForeignJournal(const QString &path, int waitMs);

// The texts of the journals set aside in this process since the last call,
// each once, for the door that opened or copied the file to show.
QStringList takeSetAsideJournals();
