/*
 * Sets up the first by-room list on top of KaoShiRptDialog. byRoomParts() is handed to the base
 * before the constructor body runs, which then fills in caption, tag, footer height, grade legend
 * and print job; iniRptTitle() rebuilds the heading from the current choices.
 */
#include "frmKaoShiByKSRpt.h"

#include "RoomListChoices.h"
#include "RoomListDefaults.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

KaoShiDialogParts byRoomParts()
{
    KaoShiDialogParts p;
    p.allRooms = true;
    p.fields = roomListFields();
    p.sortItems = roomListSortKeys();
    p.sortCurrent = QStringLiteral("座位");
    return p;
}

} // namespace

frmKaoShiByKSRpt::frmKaoShiByKSRpt(const Exam &mainExam, QWidget *parent)
    : KaoShiRptDialog(mainExam, byRoomParts(), parent)
{
    setWindowTitle(QStringLiteral("考室安排表(按考室分页)---样式①"));
    Tag = QStringLiteral("14");
    txtYejiaoheight->setText(QStringLiteral("1.5"));
    txtFooter->setPlainText(gradeCodeLegend());
    // Capturing this lets the job read the controls at run time, so the dialog must outlive it.
    setJob({[this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
                rptKaoShiByKS(r, s, roomSettings(), p);
            },
            {}});
}

void frmKaoShiByKSRpt::iniRptTitle()
{
    txtMaintitle->setText(roomTitleBase(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                                        cmbNj->currentText())
                          + roomTitlePart(chosenItem(), Optcls[0]->isChecked()) + QStringLiteral("编排表"));
}
