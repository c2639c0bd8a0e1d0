/*
 * Sets up the second by-room list on top of KaoShiRptDialog, the one style here with two
 * renderers. styleTwoParts() chooses the base's controls, the constructor sets the column limits,
 * texts and print job, and that job picks the renderer by the column count in force when it runs.
 */
#include "frmKaoShiByKSRptEX.h"

#include "RoomListChoices.h"
#include "RoomListDefaults.h"

#include "core/ScoreText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

KaoShiDialogParts styleTwoParts()
{
    KaoShiDialogParts p;
    p.fields = roomListFields();
    p.sortItems = roomListSortKeys();
    p.sortCurrent = QStringLiteral("座位");
    p.frameWidth = true;
    p.sOrderCaption = QStringLiteral("座位为S走向排列");
    return p;
}

} // namespace

frmKaoShiByKSRptEX::frmKaoShiByKSRptEX(const Exam &mainExam, QWidget *parent)
    : KaoShiRptDialog(mainExam, styleTwoParts(), parent)
{
    setWindowTitle(QStringLiteral("考室安排表(按考室分页)---样式②"));
    Tag = QStringLiteral("14");
    columnsZeroAs = 1;
    columnsAtMost = 2;
    columnsCapped = true;
    txtCols->setText(QStringLiteral("2"));
    txtYejiaoheight->setText(QStringLiteral("1.5"));
    txtFooter->setPlainText(gradeCodeLegend());
    CanvasFont title;
    title.Size = 12;
    setTextStyle(txtMaintitle, title, Qt::black);
    setJob({[this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
                // The settings are read once, so the branch and the renderer see the same column
                // count: 1 goes to the single-column renderer, and another value, such as the
                // initial 2, to the one for several columns.
                const RoomListSettings room = roomSettings();
                if (room.columns == 1)
                    rptKaoShiByKSEx(r, s, room, p);
                else
                    rptKaoShiByKSExCols(r, s, room, p);
            },
            {}});
}

void frmKaoShiByKSRptEX::iniRptTitle()
{
    txtMaintitle->setText(roomTitleBase(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                                        cmbNj->currentText())
                          + roomTitlePart(chosenItem(), Optcls[0]->isChecked()) + QStringLiteral("编排表"));
}
