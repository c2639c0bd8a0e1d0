/*
 * Prints the seating chart of one room through the shared print dialog. The print function leaves
 * its result in m_chart, and makeReport wraps the base run to turn that result into a subtitle and
 * a message.
 */
#include "frmKaoShiPaiLieRpt.h"

#include "core/Selections.h"
#include "platform/ui/Messages.h"

#include <QLineEdit>

namespace {

PrintoutMember seatingChart()
{
    PrintoutMember m;
    m.caption = QStringLiteral("考室座位安排表");
    m.kind = 16;
    m.sOrder = true;
    m.arabicNaming = true;
    m.thickFrame = false;
    m.saveAsCaption = QStringLiteral("另存报表");
    return m;
}

} // namespace

frmKaoShiPaiLieRpt::frmKaoShiPaiLieRpt(const Exam &mainExam, QWidget *parent)
    : KaoShiPrintDialog(mainExam, seatingChart(), parent)
{
    // The result is kept in a member because makeReport needs it after the print function has
    // returned.
    setPrintout([this](ReportCanvas &r, const RptSettings &s, const RoomListSettings &room, const Progress &p) {
        m_chart = rptKaoShiPaiLie(r, s, room, p);
    });
}

void frmKaoShiPaiLieRpt::iniRptTitle()
{
    QString room;
    // With nothing chosen the number stays empty and the title reads 第()考室座位安排表.
    if (!chosenItem().isEmpty())
        room = chineseNaming() ? getChineseNum(chosenRoom()) : twoDigitRoom(chosenRoom());
    txtMaintitle->setText(examTextYearSemesterGradeType() + QStringLiteral("   第(") + room
                          + QStringLiteral(")考室座位安排表"));
}

bool frmKaoShiPaiLieRpt::makeReport(bool omitFrameShape)
{
    // Cleared first, so that a run cannot show the heading or the students of the one before.
    m_chart = {};
    if (!KaoShiPrintDialog::makeReport(omitFrameShape))
        return false;
    if (!m_chart.heading.isEmpty())
        txtFuTitle->setText(m_chart.heading);
    if (!m_chart.withoutDesk.isEmpty())
        msgInfo(withoutDeskMessage(chosenRoom(), m_chart.withoutDesk));
    return true;
}
