/*
 * Prints desk labels through the shared dialog with its default settings except the caption; the
 * title joins the exam, the part for the chosen room and 编排表.
 */
#include "frmKaoShiZhuoMianTieTiao.h"

#include "RoomListChoices.h"

#include <QLineEdit>

namespace {

PrintoutMember deskLabels()
{
    PrintoutMember m;
    m.caption = QStringLiteral("考室桌面贴条(方式①)");
    return m;
}

} // namespace

frmKaoShiZhuoMianTieTiao::frmKaoShiZhuoMianTieTiao(const Exam &mainExam, QWidget *parent)
    : KaoShiPrintDialog(mainExam, deskLabels(), parent)
{
    setPrintout(rptZhuoMianTieTiao);
}

void frmKaoShiZhuoMianTieTiao::iniRptTitle()
{
    txtMaintitle->setText(examTextYearSemesterTypeGrade() + roomTitlePart(chosenItem(), chineseNaming())
                          + QStringLiteral("编排表"));
}
