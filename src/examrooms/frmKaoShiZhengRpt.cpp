/*
 * Prints admission cards through the shared print dialog: admissionCards gives the settings, with
 * classes in place of rooms, and the constructor sets three fonts and the print function.
 */
#include "frmKaoShiZhengRpt.h"

#include "RoomListChoices.h"

#include <QLineEdit>

namespace {

PrintoutMember admissionCards()
{
    PrintoutMember m;
    m.caption = QStringLiteral("考生考试证报表");
    m.kind = 17;
    m.classes = true;
    m.landscapeB5 = true;
    m.topBottomMargin = QStringLiteral("1");
    return m;
}

} // namespace

frmKaoShiZhengRpt::frmKaoShiZhengRpt(const Exam &mainExam, QWidget *parent)
    : KaoShiPrintDialog(mainExam, admissionCards(), parent)
{
    CanvasFont title{QStringLiteral("宋体"), 18};
    title.Bold = true;
    setTextStyle(txtMaintitle, title, Qt::black);
    setTextStyle(txtFuTitle, CanvasFont{QStringLiteral("宋体"), 12}, Qt::black);
    setTextStyle(txtbiaotou, CanvasFont{QStringLiteral("宋体"), 15}, Qt::black);
    setPrintout(rptKaoShiZheng);
}

void frmKaoShiZhengRpt::iniRptTitle()
{
    // The title is the exam, then the class part made from the chosen item in the chosen numbering
    // style, then 学生准考证.
    txtMaintitle->setText(examTextYearSemesterTypeGrade() + classTitlePart(chosenItem(), chineseNaming())
                          + QStringLiteral("学生准考证"));
}
