#pragma once

#include "Database.h"

#include <functional>

// A unit that is always taken back: what is written in it is only looked
// at (the defaults a dialog shows before the user stores them, what a
// store would add before the part the user may keep is stored). Nothing
// written in it outlives it, so the owner of the connection may lift for
// its span what it keeps in the connection (the rights guard's TEMP
// triggers, which the taking back restores with the rest).
class TakenBackUnit {
public:
    explicit TakenBackUnit(Database &db);
    ~TakenBackUnit();
    TakenBackUnit(const TakenBackUnit &) = delete;
    TakenBackUnit &operator=(const TakenBackUnit &) = delete;

    // Told at the start of each such unit, inside it.
    using Hook = std::function<void(Database &)>;
    static void setHook(Hook hook);

private:
    Transaction m_unit;
};
