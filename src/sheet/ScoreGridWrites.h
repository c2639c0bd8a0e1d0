#pragma once

#include "platform/grid/RecordsetModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class WriteRights;

// The one way the score grid's tools (paste, the fills, replace) write
// cells. Exam keys and the id are never written, 性别 and 文理科 take only
// their list's texts, 班级 and 编号 a whole number, subject columns a score
// read whole by the number boxes' rule (full-width digits and blanks around
// it allowed). A cell is left as it is, and listed, when its row's class or
// its subject is outside the user's rights (and so is a class changed to
// one outside them), when its column is locked, when its text is no score
// ("缺考", a name, "-5", "12abc"), when its score is above the full mark and
// when a 姓名 is given blanks only (studentNameRefusal): a many-cell write
// replaces a stored value only with one the user gave for that cell, never
// with a number cleaned out of a text. A cell that already
// holds the value is not written. A row goes back to the student's record
// and roll through its grid's row writer (RecordsetModel::writeWithRow),
// with the student fields written; a row the grid would not store (a class
// or number given below 1) keeps what it holds and is named by its place.
// All rows in one transaction: on a failure no row keeps anything.

struct GridCellWrite {
    int row = -1;
    int column = -1;
    QString text;
};

// What a writer left alone for the user's rights: how many cells (or rows)
// and what lies outside the rights ("3班", "数学", "初一年").
struct RightsLeftAlone {
    int count = 0;
    QStringList outside;
    // One cell (or row) left, for what lies outside.
    void note(const QString &what) { note(QStringList{what}); }
    void note(const QStringList &what);
    // The refusal naming what is outside, and the count; empty when nothing
    // was left.
    QString message(const QString &unit = QStringLiteral("个单元格")) const;
};

struct GridWriteOutcome {
    int written = 0;          // cells written, each one changed
    RightsLeftAlone rights;   // cells outside the user's rights, not written
    QStringList aboveFullMark; // "3班 5号 张三 语文 “150”" for each score above the full mark, not written
    QStringList locked;        // the same for each cell of a locked column, not written
    QStringList notScore;      // "3班 5号 张三 语文 “缺考”" for each text that is no score, not written
    QStringList refused;       // the editor's refusal of each class or number it would not take, not written
    QStringList rowsLeft;      // "3班 5号 张三：" and why, for each row the grid would not store, not written
    QString error;            // why nothing was written; empty on success
    // The engine committed the rows, and the file was found moved or
    // written over just after: error says where they went, the rows do not
    // stay as they were.
    bool committedAway = false;
    bool ok() const { return error.isEmpty(); }
    // Whether any cell the user gave was left as it was.
    bool leftAlone() const
    {
        return rights.count > 0 || !aboveFullMark.isEmpty() || !locked.isEmpty() || !notScore.isEmpty()
               || !refused.isEmpty() || !rowsLeft.isEmpty();
    }
};

// A score given for a cell (pasted, filled, replaced), read whole by the
// number boxes' rule: its stored form ("85" for " ８５ "), the empty text for
// an empty or blank text, nothing for a text that is no score ("缺考", "-5",
// "12abc", "1e3").
std::optional<QString> givenScore(const QString &text);

// How the writers' messages name a row: "3班 5号 张三"; a student without a
// class (none, or 0) by his number and name: "5号 张三".
QString scoreRowName(const RecordsetModel &grid, int row);
// How the writers' messages name a cell: "3班 5号 张三 语文"; with the text
// that is no score: "3班 5号 张三 语文 “缺考”".
QString scoreCellName(const RecordsetModel &grid, int row, const QString &column);
QString notScoreCellName(const RecordsetModel &grid, int row, const QString &subject, const QString &text);
QString notScoreCellName(const QString &cell, const QString &text);

// emptyClears: an empty text empties a subject or code cell, and so do
// blanks a subject cell (replace); otherwise they leave the cell.
// rowRefusal: why the grid would not store a row as it now stands (the
// check the grid asks when a row is left); such a row keeps what it holds
// and is listed by its place, and the other rows are written.
GridWriteOutcome writeScoreGridCells(RecordsetModel &grid, const QList<GridCellWrite> &writes, const QString &year,
                                     const QString &grade, bool emptyClears = false,
                                     const std::function<QString(int row)> &rowRefusal = {});

// The message after a tool that left cells outside the user's rights
// alone: the refusal naming what is outside, and how many were left.
QString rightsLeftAloneMessage(const QStringList &outside, int count, const QString &unit = QStringLiteral("个单元格"));

// The message after a tool that left scores above the full mark as they were.
QString aboveFullMarkListMessage(const QStringList &cells);

// The message after a fill: how many cells it wrote.
QString filledMessage(int written);

// The message after a tool that left the cells of locked columns alone.
QString lockedListMessage(const QStringList &cells);

// The message after a tool that left cells whose text is no score alone.
QString notScoreListMessage(const QStringList &cells);

// The message after a tool that left rows the grid would not store.
QString rowListMessage(const QStringList &rows);

// Everything a write left alone, in one message, ended by written (how
// many cells the tool wrote); empty when every cell was written.
QString leftAloneListMessage(const GridWriteOutcome &out, const QString &written);

// Clipboard text as cells: lines end at CR LF or a lone LF, cells at a tab;
// no line after a final line break.
QVector<QStringList> clipboardTable(const QString &text);

// A number as typing gives it: the shortest text that reads back as the
// same single-precision value (10.3, not 10.299999).
QString shortNumberText(double value);

// Whether a cell's text is the number searched for (班级, 编号).
bool scoreMatches(const QString &text, double value);

// The sound files that speak a value, found in folder without regard to
// case: QK for an empty cell, else one per character with point for the
// decimal point. A character without a file gives an empty entry (the beep).
QStringList scoreSoundFiles(const QString &folder, const QString &text);

// Whether a row of a score grid (the main grid, the two-paper grid) lies
// outside the user's rights, to be shown locked: its class as stored; a
// stored row without a class is the user's only where the grade's students
// without a class are, and a new row has no class until one is typed.
bool scoreRowOutsideRights(const RecordsetModel &model, int row, int clsColumn, const WriteRights &rights,
                           const QString &grade);

// Why a row of a score grid (the main grid, the two-paper grid) may not be
// stored: without a class and a number, or past the rights: its class as
// stored and as typed, the grade given (empty: not asked) and the subject
// of each column typed into (subjectOf: empty for a column of none).
QString scoreRowStoreRefusal(const RecordsetModel &model, int row, int clsColumn, int numColumn,
                             const WriteRights &rights, const QString &grade,
                             const std::function<QString(int column)> &subjectOf);
