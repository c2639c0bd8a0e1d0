/*
 * Describes and runs the printing of a room's door sign: doorSign fills the settings the shared
 * dialog is built from, the constructor then sets the fonts and the print function, and
 * iniRptTitle writes the exam into the main title.
 */
#include "frmKaoShiMenQian.h"

#include <QLineEdit>

namespace {

PrintoutMember doorSign()
{
    PrintoutMember m;
    m.caption = QStringLiteral("打印考室门签");
    m.previewCaption = QStringLiteral("考室门签"); // kind 15 is the desk labels'
    m.landscapeB5 = true;
    m.topBottomMargin = QStringLiteral("3");
    m.roomNamingTab = true;
    m.zkhBox = false; // the sign names the room only
    return m;
}

} // namespace

frmKaoShiMenQian::frmKaoShiMenQian(const Exam &mainExam, QWidget *parent)
    : KaoShiPrintDialog(mainExam, doorSign(), parent)
{
    setTextStyle(txtMaintitle, CanvasFont{QStringLiteral("楷体_GB2312"), 24}, Qt::black);
    // Bold has to be set before the font is passed to setTextStyle.
    CanvasFont sign{QStringLiteral("楷体_GB2312"), 72};
    sign.Bold = true;
    setTextStyle(txtbiaotou, sign, Qt::black);
    setPrintout(rptKaoShiMenQian);
}

void frmKaoShiMenQian::iniRptTitle()
{
    txtMaintitle->setText(examTextYearSemesterGradeType());
}
