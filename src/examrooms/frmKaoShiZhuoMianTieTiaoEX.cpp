/*
 * Prints the second form of desk labels; it differs from the first in caption and print function,
 * while the title is put together in the same way from exam and room.
 */
#include "frmKaoShiZhuoMianTieTiaoEX.h"

#include "RoomListChoices.h"

#include <QLineEdit>

namespace {

PrintoutMember smallDeskLabels()
{
    PrintoutMember m;
    m.caption = QStringLiteral("考室桌面贴条(方式②)");
    return m;
}

} // namespace

frmKaoShiZhuoMianTieTiaoEX::frmKaoShiZhuoMianTieTiaoEX(const Exam &mainExam, QWidget *parent)
    : KaoShiPrintDialog(mainExam, smallDeskLabels(), parent)
{
    setPrintout(rptZhuoMianTieTiaoEx);
}

void frmKaoShiZhuoMianTieTiaoEX::iniRptTitle()
{
    txtMaintitle->setText(examTextYearSemesterTypeGrade() + roomTitlePart(chosenItem(), chineseNaming())
                          + QStringLiteral("编排表"));
}
