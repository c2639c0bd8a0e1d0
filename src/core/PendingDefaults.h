#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class Recordset;

// Default rows that a dialog makes for what is not set up yet (a grade's
// ranking conditions, its weights, an exam's rooms), so that its grid edits
// them as stored rows. They are written at once in a short unit of work: no
// unit stays open while the dialog waits for the user, so another copy of
// the program on the same file never waits for this one. Leaving the dialog
// without doing anything else removes them again, in another short unit,
// so opening and closing a dialog changes nothing. They stay for good by
// keep(), or by settle() as soon as anything besides them was written on
// this connection (an edited row, a command of the dialog): the user's work
// is never undone with the defaults. A default row that has changed since
// it was written (another copy edited it) is never removed.
//
// Held defaults (hold) are the other way, for dialogs whose defaults another
// copy may use (an exam's rooms): nothing is written until the user
// confirms. hold() runs the writer in a unit and takes it back, keeping the
// rows it added in memory for a grid to show (showIn); store() runs the
// writer again and commits, at the user's first command or stored grid edit.
// Leaving writes and removes nothing, so a second copy never loses rows it
// took for stored: until then it sees nothing set up.
class PendingDefaults {
public:
    PendingDefaults();
    ~PendingDefaults();
    PendingDefaults(const PendingDefaults &) = delete;
    PendingDefaults &operator=(const PendingDefaults &) = delete;

    // Settles what is pending, then runs write in a unit of its own and
    // commits it; the rows it added are pending. When it changed or deleted
    // rows too, what it did cannot be taken back whole and is kept.
    void write(const std::function<void()> &write);
    // Keeps what is pending; stores what is held.
    void keep();
    // Keeps what is pending when more was written since, else removes it.
    // Forgets what is held, writing nothing.
    void settle();
    bool pending() const { return !m_rows.empty() || held(); }

    // Drops what is held, runs write in a unit and takes it back: the rows it
    // added are held. write is run again by store(), so it decides there
    // whether they are still wanted (another copy may have set them up).
    void hold(std::function<void()> write);
    bool held() const { return bool(m_held->write); }
    // Shows the held rows of rs's table in rs; a write through rs stores
    // them first, in its unit.
    void showIn(Recordset &rs);
    // Runs the held writer in a unit (within the caller's, if any), which
    // stores the defaults with the user's command.
    void store();

    // A default row this refuses is never kept: keep() and settle() remove
    // it all the same (a row of a subject outside the user's rights, which
    // the user's work must not leave behind). Empty: every row may stay.
    std::function<bool(const QString &table, long long rowid)> mayKeep;

private:
    struct Row {
        QString table;
        long long rowid = 0;
        QVariantList values; // as written
    };
    // Removes the rows given that are as written; kept: only those mayKeep refuses.
    void remove(const std::vector<Row> &rows, bool kept);

    std::vector<Row> m_rows;
    long long m_written = 0;

    struct Held {
        std::function<void()> write;
        struct Shown {
            QString table;
            QStringList fields;
            QVariantList values;
        };
        std::vector<Shown> rows;
        // The rowids store() gave the rows of each table, in the order written.
        std::vector<std::pair<QString, std::vector<long long>>> stored;
    };
    // Shared with the record sets showing the rows, which may outlive this.
    std::shared_ptr<Held> m_held = std::make_shared<Held>();
    static void storeHeld(Held &held, const std::function<bool(const QString &, long long)> &mayKeep);
};
