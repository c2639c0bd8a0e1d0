#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class Recordset;

// Default rows that a dialog shows for what is not set up yet (an exam's
// rooms, a grade's weights, ranking conditions or subject limits), so that
// its grid edits them as rows. Nothing is written until the user confirms:
// hold() keeps the writer, and a grid shows what it would add as rows held
// in memory (showIn); store() runs the writer and commits, with the user's
// first command or stored grid edit. Leaving writes and removes nothing,
// and no unit stays open while the dialog waits, so another copy of the
// program on the same file never waits for this one and never loses rows
// it took for stored: until then it sees nothing set up.
class PendingDefaults {
public:
    PendingDefaults();
    ~PendingDefaults();
    PendingDefaults(const PendingDefaults &) = delete;
    PendingDefaults &operator=(const PendingDefaults &) = delete;

    // Drops what is held and holds write: it is run by showIn() in a unit
    // that is taken back, and by every store(), so it adds only what is
    // missing: the rows may be stored already, by an earlier store or by
    // another copy, or taken back with the unit the store joined. key names
    // the fields that tell the rows of the shown table apart (exam and room,
    // grade and subject): a row shown is the stored row of its key, whoever
    // stored it. A key without fields, or with a blank one, is a fault of
    // the program: refused with std::logic_error in every build, and what
    // is held stays.
    void hold(std::function<void()> write, QStringList key);
    bool held() const { return bool(m_held->write); }
    // Shows in rs, in its own order, the rows of its table the held writer
    // would add; a write through rs stores them first, in its unit, and
    // then goes to the stored row of the shown row's key.
    void showIn(Recordset &rs);
    // Runs the held writer in a unit (within the caller's, if any), which
    // stores the defaults with the user's command.
    void store();
    // Drops what is held, writing nothing; the sets showing it show its
    // rows as deleted once they write.
    void settle();

    // A default row this refuses is never stored: store() takes it back in
    // its unit (a row of a subject outside the user's rights, which the
    // user's work must not leave behind). Empty: every row is stored.
    std::function<bool(const QString &table, long long rowid)> mayKeep;

private:
    struct Held {
        std::function<void()> write;
        QStringList key;
    };
    // Shared with the record sets showing the rows, which may outlive this.
    std::shared_ptr<Held> m_held = std::make_shared<Held>();
    static void storeHeld(Held &held, const std::function<bool(const QString &, long long)> &mayKeep);
};
