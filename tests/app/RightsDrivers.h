#pragma once

// The rights table of the command registry and the drivers that run its
// writers as a user would: every command is a writer, a reader or the
// administrator's, and each writer names the doors it drives (its own
// dialog's buttons, its sub-dialogs, its grids' lines). The rights tests
// run them as the three teachers, with the doors' own checks and without.

#include "RightsTableFixture.h"

#include <QString>

#include <functional>
#include <map>
#include <vector>

class QWidget;
class StatsRangePanel;
class addOrDelSub;

// The test build's switch of every door's own rights question (defined with
// doorRightsChecksOff in test_rights_guard.cpp).
extern bool gDoorChecksOff;

// Sets the switch for a scope, and puts it back on every way out.
class DoorChecksOff {
public:
    explicit DoorChecksOff(bool off) : m_was(gDoorChecksOff) { gDoorChecksOff = off; }
    ~DoorChecksOff() { gDoorChecksOff = m_was; }
    DoorChecksOff(const DoorChecksOff &) = delete;
    DoorChecksOff &operator=(const DoorChecksOff &) = delete;

private:
    bool m_was;
};

using Driver = std::function<void(RightsTable &, const QString &grade)>;

// One door of a writer, driven on a grade; prepare, when given, runs first
// as the administrator (the data the door needs: an arrangement, a second
// exam, another school year).
struct Writer {
    const char *door;
    Driver drive;
    Driver prepare = nullptr;
};

enum class Kind {
    Writes,        // asks the rights question; driven here or by the test named
    ReadsOnly,     // stores nothing the rights cover
    Administrator, // acts on the whole database or file
};

struct Entry {
    Kind kind;
    const char *why;
    std::vector<Writer> writers = {};
    // Its dialog shows a door to a stored statistics range or subject
    // column, walked by walkCommand.
    bool walked = false;
};

const std::map<QString, Entry> &rightsTable();
const Entry *entryOf(const QString &command);

// The doors of a dialog to what is stored for everyone: the statistics
// range panels (应用, and 定义 with the class top-X dialog's 应用) and the
// subject dialog (增加, 应用).
struct Doors {
    QList<StatsRangePanel *> panels;
    addOrDelSub *subjects = nullptr;
    bool any() const { return !panels.isEmpty() || subjects; }
};
Doors doorsOf(QWidget *dialog);
// Every subject and class ticked, or the first chosen in a single list.
void tickEverything(QWidget *dialog);
// The command opened from the main window on the grade, its doors walked.
void walkCommand(RightsTable &t, const QString &command, const QString &grade);
