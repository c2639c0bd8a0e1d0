#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class DbKey;
class EngineLock;

// The engine plays the rollback journal that a crash left beside a file
// ("X.mdb-journal") into whatever file next opens under that name. When a
// sync tool or a restore put another file at that name in the middle of a
// commit, the journal is that other file's: played, it writes another
// school's pages into this one.
//
// Whose journal it is shows in page 1: every commit journals page 1 for
// its change counter before the journal is synced. An encrypted file begins
// with the salt made with it, never changed, and every copy of the file
// keeps it: the salt tells another school, the header read with the key
// (the commit count, the change counter, the page count) tells another
// copy of the same school, older or gone on. A write-ahead log beside a
// file in the rollback mode is another file's too.
//
// Two copies of one school that each saved as often hold the same count:
// the field that keeps it holds the units in its high bits and, in its low
// bits, a mark of the unit's own journal, the seed the engine draws for the
// checksums of every journal it begins. The journal of this file's
// interrupted unit names the mark its commit writes; another copy's unit
// drew another seed. Before its commit wrote page 1, an interrupted unit
// has written nothing (page 1 is written first, and the program keeps a
// unit's pages until its commit): its journal puts back only what is there.
// A journal whose pages differ from the file's while page 1 is as it
// recorded is another copy's, one that another program wrote alike, or a
// unit of another program's that let pages out early; which, cannot be
// told, and the file is not opened.

// The commit count's field after a unit that changed the file, whose
// journal began with seed: one unit on, running round the field's bits from
// any value it held.
qint32 countAfterUnit(qint32 count, quint32 seed);
// The seed in the header of the journal at path; false, with errno in
// *error, when it cannot be read.
bool journalSeed(const QString &journal, quint32 *seed, int *error);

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
// checksums; a record that fails its checksum ends the play) and compares
// its record of page 1 with page 1 of the database file open on fileFd,
// both read with key: the journal is the file's only when the file's page 1
// is the one its commit wrote, or still the one it recorded and every page
// it would play is still as recorded (so playing it changes nothing).
JournalVerdict judgeJournal(const QString &journal, int fileFd, const DbKey &key);

struct JournalCheck {
    // A journal set aside: which file, which journal and its new name, in
    // the user's words.
    QString setAside;
    // The file must not be opened: its journal cannot be judged, or is
    // another file's and could not be moved. Why, in the user's words.
    QString refusal;
};

// Judges the journal and the log beside the database file at path, read
// with the file's key, under lock (the
// engine's lock on path, Read or Write, held by the caller), and renames one
// that is another file's to a name the engine never looks for, beside it.
// A journal of a writer at work is that writer's and is left alone. The
// file's first bytes are read through the process's one descriptor of it.
JournalCheck setAsideForeignJournal(const QString &path, const EngineLock &lock, const DbKey &key);
// The same under the engine's Read lock taken here, waited for at most
// waitMs. While another program commits past that, its journal is its own.
JournalCheck setAsideForeignJournal(const QString &path, int waitMs, const DbKey &key);

// Whether fileName is one a journal or log was set aside under.
bool isSetAsideJournal(const QString &fileName);

// The texts of the journals set aside in this process since the last call,
// each once, for the door that opened or copied the file to show.
QStringList takeSetAsideJournals();
