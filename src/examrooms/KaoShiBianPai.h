#pragma once

#include "BianPaiRun.h"
#include "KaoShiPaiLie.h"

#include "core/Exam.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

// The arrangement engine: seats one grade's roll into the rooms of one exam.
//
// Every entry procedure checks that the exam and grade have rooms (without
// any it shows the message and gives false, changing nothing), then rebuilds
// the arrangement of the exam and grade from the roll, seats the students in
// ascending room number and writes it all in one unit of work. A failure
// throws DbError and leaves both tables as they were. Progress runs from 0 to
// 100 and ends at 0.
//
// continuous: seat numbers run on from room to room (and group to group)
// instead of starting at 1 in every room. makeZkh: admission numbers are
// made from room and seat (kaoShiZkh) instead of kept from the roll.
//
// Class groups ("1,2,5|3,6|4") seat the grade group after group, each group
// beginning in a room no earlier group used. A group takes exactly the
// students of the classes it lists; a class listed twice goes with the last
// group that lists it; a class in no group gets no room. A student without
// a class, stored as Null or as 0, is of class 0.
// Menu: 考试管理 → 考场编排... (mnu_KaoShiBianPai), through frmKaoShiBianPai.

// In class, then number order.
bool bianPaiByNum(const Exam &exam, bool continuous, bool makeZkh, const Progress &progress);
// Group by group, each group's classes interleaved by number.
bool bianPaiByNumFenZu(const Exam &exam, bool continuous, bool makeZkh, const QString &groups,
                       const Progress &progress);

// By grade rank in the score exam, over the plain total of the subjects
// (fillZongFenMingci); students without a rank there come first.
bool bianPaiByScore(const Exam &exam, bool continuous, bool makeZkh, const Exam &scoreExam,
                    const QStringList &subjects, const Progress &progress);
bool bianPaiByScoreFenZu(const Exam &exam, bool continuous, bool makeZkh, const Exam &scoreExam,
                         const QStringList &subjects, const QString &groups, const Progress &progress);

// First the students of grade rank n or better, best first; then the other
// ranked students in the order of orderText (" stName " when empty, " cls ",
// " num ", " cls,num " or "stname, cls,num "; any other text throws DbError
// before anything is read), going on in the same room and seat count.
// Students without a rank get no room.
struct QianNBianPai {
    bool continuous = false;
    bool makeZkh = false;
    Exam scoreExam;       // the exam whose totals rank the grade
    QStringList subjects; // the total's subjects
    qint16 n = 0;         // rank n or better sits first
    QString orderText;    // the order of the others
};
bool bianPaiQianN(const Exam &exam, const QianNBianPai &how, const Progress &progress = {});
bool bianPaiQianNFenZu(const Exam &exam, const QianNBianPai &how, const QString &groups,
                       const Progress &progress = {});

// Two grades in the rooms of the main grade (exam's grade), so that
// neighbours belong to different grades. Every row carries the main grade
// as GradeID and the student's own grade as Grade. The second grade's roll
// is that of secondScore's school year and grade; each grade is ranked in
// its own score exam over its own subjects. Each grade sits in class and
// number order, or by rank when byRank is set; a grade that runs out leaves
// its places empty, and the other grade never takes them. The two rolls
// stay apart by the roll they came from, so a grade paired with itself
// from another school year still seats every student once.
//
// JianGe: odd desk columns of every room (1st, 3rd, ...) hold the main
// grade, even ones the second grade. The other: odd seat positions of
// every room the main grade, even ones the second grade. The seat counter
// counts every seat of a room, both grades alike.
struct TwoGradeBianPai {
    Exam mainScore;   // the main grade's score exam
    Exam secondScore; // the second grade's score exam and roll
    QStringList mainSubjects;
    QStringList secondSubjects;
    bool continuous = false;
    bool makeZkh = false;
    bool byRank = false; // each grade by rank, not class and number
};
bool bianPaiTwoGradeJianGe(const Exam &exam, const TwoGradeBianPai &how, const Progress &progress = {});
bool bianPaiTwoGrade(const Exam &exam, const TwoGradeBianPai &how, const Progress &progress = {});

// The steps of the shared arrangement. rows[0, mainCount) are the main
// grade's roll, the rest the second grade's.
size_t copyTwoGradeStudents(BianPaiRun &run, const QString &secondYear, qint16 secondGcode, double span);
void bianPaiTwoGradeByCol(BianPaiRun &run, size_t mainCount, bool byRank);
void bianPaiTwoGradeBySeat(BianPaiRun &run, size_t mainCount, bool byRank);

// By the admission-number scheme: district (1-2), school (3-4), subject
// code (5-6) and seat digits (7-9) of the students' own admission numbers,
// which are kept. The students are grouped by subject code (bmh; "0" for a
// number shorter than 6), codes compared as text, up or down; each group
// starts in a room no earlier group took, its seats from 1. Within a group
// the total in scoreExam (byScore) decides before the seat number (bySeat);
// a student without a total comes first going up and last going down.
// seatFromZkh puts the seat digits into num; without it they fill only a
// num the roll left empty.
struct ZkhBianPai {
    bool bySeat = false;         // within a group, by the seat number
    bool byScore = false;        // within a group, by the total first
    bool seatAscending = false;
    bool scoreAscending = false;
    QStringList subjects;        // the total's subjects
    bool continuous = false;     // seat numbers run on from room to room
    bool seatFromZkh = false;
    bool codesAscending = false; // the order of the subject-code groups
    Exam scoreExam;              // the exam whose totals order a group
};
bool bianPaiByZkh(const Exam &exam, const ZkhBianPai &how, const Progress &progress = {});
// One subject-code group from the first room no earlier group took.
void bianPaiOneBmh(BianPaiRun &run, const std::vector<size_t> &group, std::vector<char> &taken);
// The subject code of an admission number: characters 5 and 6, "0" for a
// missing number or one shorter than 6.
QString bmhOfZkh(const QVariant &zkh);
// The number of a student under the scheme: the leading number of
// characters 7 to 9 of a number of at least 9 characters, when seatFromZkh
// or when the roll has none; num otherwise.
QVariant numOfZkh(const QVariant &zkh, const QVariant &num, bool seatFromZkh);

// Writes the admission numbers of an arrangement into the roll: every roll
// row of the year and grade takes the non-empty zkh of the first
// arrangement row (by the student's own grade) of its ID. One unit of work;
// false when no roll row was written. The rights of every class of the
// roll are asked before the arrangement runs.
bool writeZkhToXncn(const QString &year, const QString &xueqi, const QString &testt, const QString &grade);

// The steps the methods share.

// Totals and grade ranks of the score exam, copied into the rows by student
// ID. The total is the plain sum of the subjects' scores (no coefficients; a
// blank adds nothing, a text without a number such as "缺考" counts 0; empty
// names, total fields and names without a score column add nothing). Ranks
// 1, 2, 2, 4 go over the score rows that have a class, own-school or not
// (the arrangement offers no student scope); any other row keeps the rank
// it holds. Nothing is written to the score rows. The first score row of an
// ID supplies the values; a student without one keeps none. The progress
// goes from its value over span, row by row, while below 100.
void fillZongFenMingci(const Exam &scoreExam, const QStringList &subjects, std::vector<BianPaiRow> &rows,
                       BianPaiProgress &progress, double span);

// One group of a grouped run: seats the students of classes in rooms no
// earlier group took (by rank, or by number then class), and takes every
// room it filled or ended in. seat is the run's seat counter.
void bianPaiOneFenZu(BianPaiRun &run, const QVector<qint16> &classes, std::vector<char> &taken, qint32 &seat,
                     bool byRank);
// The same for the top-N method: its members of rank n or better by rank,
// then its other ranked members in the order given.
void bianPaiQianNOneFenZu(BianPaiRun &run, const QVector<qint16> &classes, std::vector<char> &taken,
                          qint32 &seat, qint16 n, BianPaiOrder order);

// The classes of each group: the classes a group lists, less those that a
// later group lists again.
std::vector<QVector<qint16>> bianPaiGroups(const QString &groups);
// The class a student's groups are read by: a student without a class,
// stored as Null or as 0, is in the group that lists class 0.
qint16 bianPaiGroupClass(const QVariant &cls);

// What the user is told after an arrangement of the exam ran: "考室编排成功!"
// when every student has a room; else how many have none and why, each
// cause with its own remedy: classes no group lists (groups: the class
// groups the run used, null without groups), students without a rank in a
// method that seats only ranked ones (rankedOnly), and students the rooms
// ran out for, the only ones told to add rooms.
QString bianPaiDoneMessage(const Exam &exam, const QString *groups, bool rankedOnly);
