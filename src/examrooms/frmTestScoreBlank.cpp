/*
 * Prints score sheets with empty subject columns, one room at a time, on the general report
 * dialog. blankSheetParts chooses the parts the dialog is built with, the constructor adjusts its
 * boxes and column limits and sets the job, and iniRptTitle composes the title from the exam boxes
 * and the chosen room.
 */
#include "frmTestScoreBlank.h"

#include "RoomListChoices.h"
#include "RoomListDefaults.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

KaoShiDialogParts blankSheetParts()
{
    KaoShiDialogParts p;
    p.fields = {QStringLiteral("准考号"), QStringLiteral("姓名")};
    p.subjectsInFields = true;
    p.frameWidth = true;
    return p;
}

} // namespace

frmTestScoreBlank::frmTestScoreBlank(const Exam &mainExam, QWidget *parent)
    : KaoShiRptDialog(mainExam, blankSheetParts(), parent)
{
    setWindowTitle(QStringLiteral("考试成绩空表(按考室分页)"));
    Tag = QStringLiteral("14");
    previewCaption = QStringLiteral("考试成绩空表(按考室分页)"); // kind 14 is the room list's
    columnsZeroAs = 1;
    columnsAtMost = 2;
    columnsCapped = true;
    mainTab->setTabText(1, QStringLiteral("班级名称"));
    txtYejiaoheight->setText(QStringLiteral("1.5"));
    txtFooter->clear();
    // The room settings are read inside the function, so a run takes the choices as they stand
    // then and not as they were when the dialog was built.
    setJob({[this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
                rptTestScoreBlank(r, s, roomSettings(), p);
            },
            {}});
}

void frmTestScoreBlank::iniRptTitle()
{
    txtMaintitle->setText(roomTitleBase(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                                        cmbNj->currentText())
                          + roomTitlePart(chosenItem(), Optcls[0]->isChecked()) + QStringLiteral("成绩空表"));
}
