#pragma once

#include "platform/db/Database.h"

// The key of every score database file. Only the classes named below can
// make one, so a door that would open a user's database or backup without
// its check cannot even be compiled: it goes through openDatabaseFile
// (shell/DbCopies.h), which holds the key after the check. Each of the others
// opens a copy being judged or a file the program has just built.
class ProgramKey final : public DbKey {
private:
    ProgramKey();
    // shell/DbCopies.cpp: the judged open; the copy being judged and the
    // file judged in place, read only; the new copy a backup checks.
    friend class CheckedOpen;
    // shell/FilePlacing.cpp: the copy, settled once before it is judged.
    friend class CopySettling;
    // db/CreateDB.cpp: the file being built.
    friend class CreateDB;
    // shell/ExportMdb.cpp: the exported file being built and its check.
    friend class ExportBuilding;
    // sheet/SkinWindows.cpp: the skin check's stand-in, a file it has just built.
    friend class SkinStandIn;
    // shell/OutputTargets.cpp: whether a file an output is pointed at is a
    // school's database, opened read only.
    friend class SchoolFileProbe;
    // tools/FixtureKey.h: the tools and the tests, which open the files they
    // build themselves; never part of the program.
    friend struct FixtureKey;

    // The key as text, for the engine's own shell in tests of the file format.
    static QString text();
};
