#pragma once

#include "db/ProgramKey.h"

#include <QString>

// The program's key for the tools and the tests, which open the files they
// build or inspect themselves (generated schools, fixtures, the kill test's
// survivors). The program never includes this: its own opens hold the key
// as db/ProgramKey.h allows.
struct FixtureKey {
    static const DbKey &key()
    {
        static const ProgramKey held;
        return held;
    }
    // The key as text, for the engine's own shell.
    static QString text() { return ProgramKey::text(); }
};
