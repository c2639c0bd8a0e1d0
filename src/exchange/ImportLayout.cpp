#include "ImportLayout.h"
#include "ScoreSheetReader.h"

const ImportLayout &plainScoreLayout()
{
    static const ImportLayout layout;
    return layout;
}

const ImportLayout &twoPaperLayout()
{
    static const ImportLayout layout = [] {
        ImportLayout l;
        // A sheet may hold captions out to its last column: they are read
        // no further than one import can take.
        l.lastCaption = ScoreFile::kFirstSubject + kMaxScoreColumns - 1;
        l.captions = CaptionMeaning::Paper;
        l.blankFileMenu = QStringLiteral("菜单[成绩]->[空白Excel成绩文件AB卷(不含学生信息)]");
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
        l.fixedCaptions[l.gradeCol - 1] = QStringLiteral("年级");
        l.blankFileMenu = QStringLiteral("菜单[成绩]->[双年级考场合并Excel成绩文件格式]中的[生成]");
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
        l.fixedCaptions = QStringList{QStringLiteral("考场"), QStringLiteral("座位号")};
        // The blank file by room of 考试管理 lists class and number: the file
        // by room and seat comes from the export of the entry by room.
        l.blankFileMenu = QStringLiteral("菜单[成绩]->[按考室导入导出Excel成绩]中的[导出]");
        l.blankFileKind = QStringLiteral("文件");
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
        l.fixedCaptions = QStringList{QStringLiteral("班级"), QStringLiteral("编号"),   QStringLiteral("学籍号"),
                                      QStringLiteral("准考号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                      QStringLiteral("寄宿"),   QStringLiteral("本校学籍"), QStringLiteral("类别来源"),
                                      QStringLiteral("相片地址")};
        l.blankFileMenu = QStringLiteral("菜单[名单]->[Excel学生信息格式]中的[生成]");
        return l;
    }();
    return layout;
}
