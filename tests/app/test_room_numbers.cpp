// Every room number the room parameters store can be arranged into and
// reached again when scores come in by room and seat.

#include "sheet/SheetFixture.h"

#include "core/ExamKey.h"
#include "entry/ScoreByRoom.h"
#include "examrooms/KaoShiBianPai.h"
#include "examrooms/KaoShiCanShu.h"
#include "exchange/ImportEntry.h"
#include "exchange/ImportLayout.h"
#include "exchange/ScoreImport.h"
#include "platform/workbook/WorkbookReader.h"
#include "platform/workbook/WorkbookWriter.h"

namespace {

struct RoomNumbers : SheetFixture {};

} // namespace

// The top rooms, 997 to 999, are seated, get their score rows and take a
// workbook of scores by room and seat.
TEST_F(RoomNumbers, TheTopRoomsTakeScoresByRoom)
{
    UiRecorder ui;
    const QString xueqi = QStringLiteral("上学期"), testt = QStringLiteral("期中考"), grade = QStringLiteral("初一年");
    const Exam exam = Exam::of(year, xueqi, testt, grade);
    createDefaultRooms(year, xueqi, testt, 3, 997, getGcode(grade));
    // Rooms of one desk, so that the grade reaches the last one.
    gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET KaoShiPaiLie='1' WHERE TestT=?"), {testt});
    ASSERT_TRUE(bianPaiByNum(exam, false, true, {}));
    ASSERT_TRUE(genKSScoreRows(year, xueqi, testt, grade, {}));

    WorkbookWriter w(folder.file(QStringLiteral("按考场.xlsx")), WorkbookTarget::Replace);
    w.addSheet(QStringLiteral("成绩"));
    const std::vector<QVariantList> rows = {{QStringLiteral("考场"), QStringLiteral("座位号"), QStringLiteral("语文")},
                                            {997, 1, 81},
                                            {998, 1, 82},
                                            {999, 1, 83}};
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            w.setCell(int(r) + 1, c + 1, rows[r][c]);
    const QString book = w.save();
    storeSubjectMapping(WorkbookReader::open(book), QStringLiteral("成绩"), byRoomLayout());
    const ImportResult r = importScoresByKSNum(exam, book, QStringLiteral("成绩"), 1000);
    EXPECT_EQ(r.rowsImported, 3);
    EXPECT_TRUE(r.refused.empty()) << qPrintable(importReportText(r));
    const auto score = [&](int room, int seat) {
        return scalar(
                   QStringLiteral("SELECT [语文] FROM tHSR WHERE Year=? AND XueQi=? AND TestT=? AND KS=? AND KSNum=?"),
                   {year, xueqi, testt, room, seat})
            .toString();
    };
    EXPECT_EQ(score(997, 1), QStringLiteral("81"));
    EXPECT_EQ(score(998, 1), QStringLiteral("82"));
    EXPECT_EQ(score(999, 1), QStringLiteral("83"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT zkh FROM tKaoShiBianPai WHERE KaoShiIndex=999 AND KSNum=1")).toString(),
              QStringLiteral("999001"));
}
