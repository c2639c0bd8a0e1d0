#pragma once

#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

// The division engine: divisions of a grade's roll, seat numbering,
// promotion and restore. Plain procedures over gDB, each one unit of work:
// a failure throws DbError and leaves every table as it was.
// Menu: 分班 → 通用分班, 文理分班 and 升级分班 (mnu_generalDiC, mnu_WenliDic,
//   mnu_ShengjiDic).

// What a run was asked to do, besides its destination and source.
struct DicOptions {
    QStringList subjects;    // the total is their plain sum, in memory (the science total of an arts/science run)
    QStringList subjectsEx;  // arts/science runs: the arts total
    QStringList allSubjects; // arts/science runs: every subject, whose scores the division rows copy
    int seatMethod = 0;      // 0: by sex, then total; otherwise by total only
    bool boysFirst = true;   // seat method 0 only
    bool includeOthers = false; // 寄读生 are dealt and numbered too
};

struct DicSource {
    QString year, xueqi, grade, testt;
};

// What a completed run leaves for its message.
struct DicOutcome {
    int dealt = 0;
    int unreached = 0; // roll students without a division row: kept, no class
    int unplaced = 0;  // division rows that the run gave no class (others left out, no stream)
};

// Balance division over classes 1..classCount (at least 1).
bool balanceDic(const QString &desYear, const QString &desGrade, const DicSource &source, const DicOptions &options,
                int classCount, const Progress &progress = {}, DicOutcome *outcome = nullptr);

// Two-speed division: the best go to firstClasses, the rest to otherClasses;
// each list holds at least one class.
bool progressDic(const QString &desYear, const QString &desGrade, const DicSource &source, const DicOptions &options,
                 const QVector<qint16> &firstClasses, const QVector<qint16> &otherClasses,
                 const Progress &progress = {}, DicOutcome *outcome = nullptr);

// Arts/science runs: the science (LiKe) rows are dealt over their classes
// by the science total, the arts rows over theirs by the arts total; the
// division rows carry LiKe, bs and every subject's score. Each stream needs
// a class, and in a two-speed run a first-progress and an other class.
bool wenliBalanceDic(const QString &desYear, const QString &desGrade, const DicSource &source,
                     const DicOptions &options, const QVector<qint16> &likeClasses,
                     const QVector<qint16> &wenkeClasses, const Progress &progress = {},
                     DicOutcome *outcome = nullptr);
struct WenliClasses {
    QVector<qint16> likeFirst, likeOther;   // science: first-progress and other classes
    QVector<qint16> wenkeFirst, wenkeOther; // arts: the same
};
bool wenliProgressDic(const QString &desYear, const QString &desGrade, const DicSource &source,
                      const DicOptions &options, const WenliClasses &classes, const Progress &progress = {},
                      DicOutcome *outcome = nullptr);

// Exchanges the class numbers a and b in the roll and in the division rows
// of a year and grade, as one unit; every other row stays as it was.
void swapClsLabels(const QString &year, const QString &grade, qint16 a, qint16 b);

// The class of each of rowCount rows dealt in S order over classes.
QVector<qint16> dealClsSnake(const QVector<qint16> &classes, int rowCount, bool fromFirst);

// How many of rowCount rows go into the first-progress classes.
int firstJinduCount(int rowCount, int firstCount, int otherCount);

// A row as seats are numbered: sex and total, in storage order.
struct SeatRow {
    QVariant sex;
    double total = 0;
    int num = 0; // out
};
// Numbers rows 1, 2, ... in seat order; equal keys keep storage order.
void numberSeats(std::vector<SeatRow *> &rows, int seatMethod, bool boysFirst);

// Renumbers the ticked classes of the division rows and copies their seats
// into the roll by student ID. Returns how many roll rows got a seat.
int renumberSeats(const QString &year, const QString &grade, const QVector<qint16> &classes, int seatMethod,
                  bool boysFirst, const Progress &progress = {});

// Copies num of the division rows of the given classes (all when empty) into
// the first roll row of the same student ID. Returns the rows written.
int copyNumById(const QString &year, int gcode, const QVector<qint16> &classes);

// Appends the division rows of a destination to its (emptied) roll. Fields
// only the roll holds come from the backup by student ID (and LiKe and bs
// when carryStreams); backed-up students without a division row are
// appended as they were, without class and seat. Returns how many those are.
int copyDicToXncn(const QString &year, const QString &grade, bool carryStreams);

// Records and reads the parameters of the last run of a destination.
struct DicTLists {
    QString subs, subsEx, likeClss, wenkeClss; // "+" before every subject or class
};
void saveDicT(const QString &desYear, const QString &desGrade, const DicSource &source, const DicTLists &lists,
              bool wenli);
// The kind of the run ("文理分班" or "通用分班"), its lists into lists;
// empty, and empty lists, when the destination has no record.
QString readDicT(const QString &desYear, const QString &desGrade, DicTLists &lists);

// "+语文+数学"
QString dicSubjectText(const QStringList &subjects);
// "+1班+3班+5班"
QString dicClassText(const QVector<qint16> &classes);

// Promotion of a roll into another year and grade; false for an empty source.
bool shengjiXncn(const QString &desYear, const QString &desGrade, const QString &souYear, const QString &souGrade);
// Puts the saved roll back; false when there is none.
bool restoreXncn(const QString &year, const QString &grade, const QString &backupYear, const QString &backupGrade);

// The semester and exam type of the division rows.
QString dicXueqi();
QString dicTestt();

// Whether a run's source is the destination's own division rows, which it
// deals in place instead of replacing them by a copy.
bool dicSourceIsOwn(const QString &desYear, const QString &desGrade, const DicSource &source);

// The subjects whose scores a run writes or removes, in the order of the
// subject table: those that hold a score in the copied columns of the
// source rows, and those that hold anything in the division rows the copy
// replaces. None when the run deals its own division rows, whose scores it
// leaves as they are.
QStringList dicScoreSubjects(const QString &desYear, const QString &desGrade, const DicSource &source,
                             const QStringList &copied);
