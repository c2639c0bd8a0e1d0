#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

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
    // Keeps what is pending.
    void keep();
    // Keeps what is pending when more was written since, else removes it.
    void settle();
    bool pending() const { return !m_rows.empty(); }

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
};
