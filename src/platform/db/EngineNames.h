#pragma once

#include <QString>

// The files the engine makes beside a database file X, each known to it by
// name alone: the rollback journal "X-journal", the write-ahead log "X-wal"
// and its index "X-shm", and the super-journal "X-mjHHHHHH9HH" (H a
// hexadecimal digit) of a commit that spans attached files. Whatever file
// stands at such a name, the engine takes it for its own when it opens X:
// plays it into X, writes log frames into it, or deletes it.

// X when path is the name of one of those files of X (letter case aside, as
// a stick or Windows reads names); empty for any other name. Nothing is
// looked at on disk.
QString engineFileOwner(const QString &path);
