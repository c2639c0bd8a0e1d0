#pragma once

// The layouts of the score files that the imports read. Every import takes
// the same road (read and check the sheet, add the subjects' columns, write
// the rows in one transaction, report); a layout says only where that road
// differs: how a data row finds its student, which student columns are
// read, where the subject captions stand and what they name, and which
// tables receive the rows.

#include "ScoreFileLayout.h"

#include <QString>
#include <QStringList>

// How a data row finds the rows it is written into.
enum class RowKey {
    ClassNumber,      // class (A) and number (B) in the roll of the exam's year and grade
    GradeClassNumber, // grade name, class and number: the file mixes grades
    RoomSeat,         // room (A) and seat (B) of the exam's score rows
};

// What the captions of the subject columns stand for.
enum class CaptionMeaning {
    Mapped, // a caption of the file, mapped to a system subject through tSubsRelation
    Paper,  // a column of tABSR: a subject's paper (subject & "1" or "2") or its score
    None,   // no subject columns: the student information file
};

struct ImportLayout {
    RowKey key = RowKey::ClassNumber;
    // Student columns: name (E), sex, stream, admission number and source
    // category, and the registration code in stCodeCol (0: not read).
    bool studentColumns = true;
    int stCodeCol = ScoreFile::kStCode;
    int gradeCol = 0; // the column naming each row's grade (GradeClassNumber)
    // Where the other student fields stand (0: not in the file).
    int streamCol = ScoreFile::kStream, fromCol = ScoreFile::kFrom;
    int boardingCol = 0, ownSchoolCol = 0, photoCol = 0;
    // Subject captions of row 1, from firstCaption to lastCaption (0: to
    // the sheet's last column). Captions after lastCaption are told.
    int firstCaption = ScoreFile::kFirstSubject;
    int lastCaption = ScoreFile::kLastCaption;
    CaptionMeaning captions = CaptionMeaning::Mapped;
    // Tables written. New students (tStu, tXNCN) come with writesRoll.
    bool writesRoll = true, writesHsr = true, writesAbsr = true;
    // After the rows: every two-paper row of the exam summed into its score row.
    bool paperTotals = false;
    // The captions of the fixed columns from A on, as the program's blank
    // file has them; a sheet whose captions there belong elsewhere is refused.
    QStringList fixedCaptions = ScoreFile::fixedCaptions();
    // Where the user gets a file of this layout, and what it gives him.
    QString blankFileMenu = QStringLiteral("菜单[成绩]->[空白Excel成绩文件(不含学生信息)]");
    QString blankFileKind = QStringLiteral("空白文件");

    bool byRoom() const { return key == RowKey::RoomSeat; }
    // The roll alone: an exam's semester and type play no part.
    bool rollOnly() const { return !writesHsr && !writesAbsr; }
    // The last column of the student fields.
    int lastStudentCol() const
    {
        if (!studentColumns)
            return ScoreFile::kNum;
        int last = ScoreFile::kName;
        for (int col : {stCodeCol, streamCol, fromCol, boardingCol, ownSchoolCol, photoCol})
            last = col > last ? col : last;
        return last;
    }
    bool gradePerRow() const { return key == RowKey::GradeClassNumber; }
    // The last caption column read in a sheet of lastColumn columns.
    int lastCaptionIn(int lastColumn) const { return lastCaption > 0 ? lastCaption : lastColumn; }
};

// The plain score file: captions I to AC mapped; roll, tHSR and tABSR.
const ImportLayout &plainScoreLayout();
// The two-paper file: every caption from I on, as far as the most score
// columns one import reads, names a paper or a sum column of tABSR; roll and
// tABSR, then the totals into tHSR.
const ImportLayout &twoPaperLayout();
// Two grades sharing rooms: C names the grade; captions I to AB mapped;
// roll and tHSR only, no registration code.
const ImportLayout &twoGradeLayout();
// By room and seat: A room, B seat, captions C to W mapped; scores of
// tHSR only, nothing else.
const ImportLayout &byRoomLayout();
// The student information file: A to J (班级, 编号, 学籍号, 准考号, 姓名,
// 性别, 寄宿, 本校学籍, 类别来源, 相片地址); the roll only.
const ImportLayout &studentLayout();
