#include "ImportLayout.h"

const ImportLayout &plainScoreLayout()
{
    static const ImportLayout layout;
    return layout;
}

const ImportLayout &twoPaperLayout()
{
    static const ImportLayout layout = [] {
        ImportLayout l;
        l.lastCaption = 0;
        l.captions = CaptionMeaning::Paper;
        l.writesHsr = false;
        l.paperTotals = true;
        return l;
    }();
    return layout;
}

const ImportLayout &twoGradeLayout()
{
    static const ImportLayout layout = [] {
        ImportLayout l;
        l.key = RowKey::GradeClassNumber;
        l.stCodeCol = 0;
        l.gradeCol = 3; // C 年级
        l.lastCaption = 28; // AB
        l.writesAbsr = false;
        return l;
    }();
    return layout;
}

const ImportLayout &byRoomLayout()
{
    static const ImportLayout layout = [] {
        ImportLayout l;
        l.key = RowKey::RoomSeat;
        l.studentColumns = false;
        l.stCodeCol = 0;
        l.firstCaption = 3; // C
        l.lastCaption = 23; // W
        l.writesRoll = false;
        l.writesAbsr = false;
        return l;
    }();
    return layout;
}

const ImportLayout &studentLayout()
{
    static const ImportLayout layout = [] {
        ImportLayout l;
        l.streamCol = 0;
        l.boardingCol = 7;  // G 寄宿
        l.ownSchoolCol = 8; // H 本校学籍
        l.fromCol = 9;      // I 类别来源
        l.photoCol = 10;    // J 相片地址
        l.firstCaption = 0;
        l.lastCaption = 0;
        l.captions = CaptionMeaning::None;
        l.writesHsr = false;
        l.writesAbsr = false;
        return l;
    }();
    return layout;
}
