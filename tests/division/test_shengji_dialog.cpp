/*
 * Drives the promotion dialog through its combo boxes and buttons and checks both the message
 * texts and the roll. One dialog passes through a refusal, a promotion, a restore and a failed
 * promotion, so each step starts from the roll the previous one left.
 */
#include "DivisionFixture.h"
#include "QtApp.h"
#include "division/frmShengjiDic.h"
#include "platform/ui/Messages.h"

#include <QComboBox>

namespace {

struct ShengjiDialog : DivisionFixture {
    UiRecorder ui;
};

TEST_F(ShengjiDialog, PromotesRefusesAndRestoresWithTheTextsTheUserSees)
{
    qtApp();
    const int sg = getGcode(souGrade);
    for (int id = 1; id <= 3; ++id)
        insert(QStringLiteral("tXNCN"), {{"Year", souYear}, {"Grade", sg}, {"ID", id}, {"cls", 1}, {"num", id}});
    // Student 8 is the target's roll before the promotion. The promotion replaces this row, and
    // the restore must bring it back.
    addRoll(8, {{"cls", 2}});
    gDB.exec(QStringLiteral("INSERT INTO TXL(XLName) VALUES (?),(?)"), {souYear, year});
    frmShengjiDic dialog;
    // Both years start equal: refused.
    dialog.CmbDesNj->setCurrentText(grade);
    dialog.CmbSouNJ->setCurrentText(souGrade);
    dialog.CmbDesXl->setCurrentText(year);
    dialog.CmbSouXL->setCurrentText(year);
    dialog.CmdShengji_Click();
    // Exactly one message means the refusal came before any confirmation question; no answer has
    // been queued yet.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("同一学年下不能进行升级!\r\n(不同学年间才可以进行升级)"));

    dialog.CmbSouXL->setCurrentText(souYear);
    // The recorder answers the confirmation with this queued Yes.
    ui.answers = {MsgResult::Yes};
    dialog.CmdShengji_Click();
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("(2023~2024学年初一年) 升级为\r\n(2024~2025学年初二年)成功操作！"));
    EXPECT_EQ(roll(), QStringList({"1:1:1", "2:1:2", "3:1:3"}));

    ui.answers = {MsgResult::Yes};
    dialog.cmdRestore_Click();
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("您以经成功恢复 [ 2024~2025学年初二年] \r\n分班前最近一次的学生信息!"));
    EXPECT_EQ(roll(), QStringList({"8:2:"}));

    // An empty source: the error, nothing changed.
    dialog.CmbSouNJ->setCurrentText(QStringLiteral("初三年"));
    ui.answers = {MsgResult::Yes};
    dialog.CmdShengji_Click();
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("源(2023~2024学年初三年 )无学生信息,不能升级,操作失败!"));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(roll(), QStringList({"8:2:"}));
}

} // namespace
