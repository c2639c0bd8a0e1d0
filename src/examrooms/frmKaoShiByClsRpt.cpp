/*
 * Sets up the by-class room list on top of KaoShiRptDialog. byClassParts() tells the base which
 * controls and field lists to offer, the constructor then gives the window its caption, tag, empty
 * footer and print job, and iniRptTitle() composes the heading from the current choices.
 */
#include "frmKaoShiByClsRpt.h"

#include "RoomListChoices.h"
#include "RoomListDefaults.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

KaoShiDialogParts byClassParts()
{
    KaoShiDialogParts p;
    p.classes = true;
    p.fields = classListFields();
    p.sortItems = classListFields();
    p.sortCurrent = QStringLiteral("编号");
    return p;
}

} // namespace

frmKaoShiByClsRpt::frmKaoShiByClsRpt(const Exam &mainExam, QWidget *parent)
    : KaoShiRptDialog(mainExam, byClassParts(), parent)
{
    setWindowTitle(QStringLiteral("考室安排表(按班级分页)"));
    Tag = QStringLiteral("13");
    txtFooter->clear();
    // The job calls roomSettings() when it runs, not here, so settings changed after construction
    // still count.
    setJob({[this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
                rptKaoShiByCls(r, s, roomSettings(), p);
            },
            {}});
}

void frmKaoShiByClsRpt::iniRptTitle()
{
    txtMaintitle->setText(roomTitleBase(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                                        cmbNj->currentText())
                          + classTitlePart(chosenItem(), Optcls[0]->isChecked()) + QStringLiteral("考室编排表"));
}
