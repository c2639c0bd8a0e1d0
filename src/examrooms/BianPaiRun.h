#pragma once

#include "core/Exam.h"
#include "platform/ui/Progress.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>
#include <vector>

// The working state of one arrangement. A run reads the rooms and the roster
// once, seats the students in memory and writes the arrangement in one unit
// of work: the old rows of the exam and grade go and the new ones land
// together, or nothing changes.
// Menu: 考试管理 → 考场编排... (mnu_KaoShiBianPai), through frmKaoShiBianPai.

// The progress bar as a run drives it; the last value set can be read back.
class BianPaiProgress {
public:
    explicit BianPaiProgress(const Progress &progress) : m_progress(progress) {}
    void set(double value)
    {
        m_value = value;
        m_progress.setValue(value);
    }
    double value() const { return m_value; }

private:
    Progress m_progress;
    double m_value = 0;
};

struct BianPaiRoom {
    qint32 index = 0;   // room number
    QVariant diDian;    // location; null when the room has none
    qint32 capacity = 0;
    QString layout;     // desk layout as stored; empty counts as "7,7,8,8"
};

// One student's arrangement row, as it will be written.
struct BianPaiRow {
    // From the roster; a field the roster leaves empty holds the table default.
    QVariant id, cls, num, stCode, bmh, zkh, stName, stSex, jisu, benxiao, stfrom, like;
    qint32 grade = 0; // the student's own grade code
    // The seat; empty while the student has no room.
    std::optional<qint32> kaoShiIndex;
    QVariant kaoShiDiDian;
    std::optional<qint32> ksNum;
    // Total and grade rank in the score exam of the by-score methods.
    std::optional<float> zongFen;
    std::optional<qint32> mingci;
};

// How the students are walked.
enum class BianPaiOrder {
    ClsNum,      // class, then number: the roster order
    NumCls,      // number, then class: a group's classes interleaved
    Rank,        // grade rank in the score exam
    Name,        // the order texts of the top-N rest
    Cls,
    Num,
    NameClsNum,
};

class BianPaiRun {
public:
    BianPaiRun(const Exam &exam, bool continuous, bool makeZkh, const Progress &progress);

    // The room check: reads the exam's rooms of the grade in ascending number.
    // Without any room it shows the message and gives false; nothing is
    // changed then.
    bool checkRooms();
    // Reads the grade's roll of the school year into rows, the progress going
    // from `from` over `span` row by row.
    void refill(double from, double span);
    // Adds the roll of another school year and grade (the second grade of
    // a shared arrangement) after the rows already read; each row's own
    // grade is gcode.
    void appendRoster(const QString &year, qint16 gcode, double from, double span);
    // Replaces the arrangement of the exam and grade by rows, in one unit of
    // work; freeRooms also clears every room mark of the exam and grade.
    void write(bool freeRooms);

    // Positions in rows of the students that pass `keep`, in the walk order;
    // equal keys keep the roster's order.
    template <typename Keep>
    std::vector<size_t> ordered(BianPaiOrder order, Keep keep) const
    {
        std::vector<size_t> out;
        for (size_t i = 0; i < rows.size(); ++i)
            if (keep(rows[i]))
                out.push_back(i);
        sortRows(out, order);
        return out;
    }
    std::vector<size_t> ordered(BianPaiOrder order) const
    {
        return ordered(order, [](const BianPaiRow &) { return true; });
    }

    Exam exam;
    bool continuous = false; // seat numbers run on from room to room
    bool makeZkh = false;    // admission numbers made from room and seat
    BianPaiProgress progress;
    // The rooms that take students, in ascending number. A room without a
    // number takes nobody: no list could find a student seated there.
    std::vector<BianPaiRoom> rooms;
    std::vector<BianPaiRow> rows; // in the roster's order

private:
    void sortRows(std::vector<size_t> &positions, BianPaiOrder order) const;
};

// Where the seating stands: the rooms it may fill (positions in
// BianPaiRun::rooms), the current one, how many sit in it, the next seat.
struct SeatCursor {
    std::vector<size_t> rooms;
    size_t at = 0;
    qint32 seated = 0;
    qint32 seat = 1;

    bool exhausted() const { return at >= rooms.size(); }
    size_t room() const { return rooms[at]; }
};

// Every room of the run.
SeatCursor allRooms(const BianPaiRun &run);
// The rooms no earlier group has taken.
SeatCursor freeRooms(const BianPaiRun &run, const std::vector<char> &taken);

// Seats the rows at the positions given, in that order, from where the
// cursor stands; stops when no room is left. A room is full when the
// students seated in it reach its seats (so a room of 0 seats takes one).
// With taken, every room left full is marked in it.
void seatRows(BianPaiRun &run, const std::vector<size_t> &positions, SeatCursor &cursor,
              std::vector<char> *taken = nullptr);

// The walk order of a top-N rest: " stName " (also for the empty text),
// " cls ", " num ", " cls,num " or "stname, cls,num ". Any other text throws
// DbError.
BianPaiOrder bianPaiOrderOf(const QString &orderText);
