#pragma once

#include <functional>
#include <memory>

class Transaction;

// Default rows that a dialog makes for what is not set up yet (a grade's
// ranking conditions, its weights, an exam's rooms). They are written in a
// unit of work that stays open while the dialog shows them, so its grid
// edits them as stored rows; leaving the dialog without doing anything else
// undoes them, so opening and closing a dialog changes nothing. The unit is
// kept by keep(), or by settle() as soon as anything besides the defaults
// was written in it (an edited row, a command of the dialog): the user's
// work is never undone with the defaults.
class PendingDefaults {
public:
    PendingDefaults();
    ~PendingDefaults();
    PendingDefaults(const PendingDefaults &) = delete;
    PendingDefaults &operator=(const PendingDefaults &) = delete;

    // Settles what is pending, then runs write in a unit that stays open;
    // no unit stays open when write wrote nothing.
    void write(const std::function<void()> &write);
    // Stores what is pending.
    void keep();
    // Stores what is pending when more was written since, else undoes it.
    void settle();
    bool pending() const { return m_unit != nullptr; }

private:
    std::unique_ptr<Transaction> m_unit;
    long long m_written = 0;
};
