/*
 * Turns one PrintoutMember into a ready dialog on KaoShiRptDialog. printoutParts picks the
 * optional controls while the base is being constructed; the constructor body then overwrites
 * captions, margins and column limits the base has already set, so it depends on running second.
 * The exam texts, the room and the naming are read from the controls at each call, nothing is
 * cached. setPrintout hands the frame a job that collects the room settings itself.
 */
#include "KaoShiPrintDialog.h"

#include "core/ScoreText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

KaoShiDialogParts printoutParts(const PrintoutMember &m)
{
    KaoShiDialogParts p;
    p.classes = m.classes;
    p.frameWidth = true;
    p.zkhBox = m.zkhBox;
    p.fixedColumns = true;
    if (m.sOrder)
        p.sOrderCaption = QStringLiteral("座位排列按S走向");
    return p;
}

} // namespace

KaoShiPrintDialog::KaoShiPrintDialog(const Exam &mainExam, const PrintoutMember &member, QWidget *parent)
    : KaoShiRptDialog(mainExam, printoutParts(member), parent)
{
    setWindowTitle(member.caption);
    Tag = QString::number(member.kind);
    previewCaption = member.previewCaption;
    // The column box is disabled here, yet its text still passes checkRptSelection: with these
    // limits 0 becomes 1, and 3 is lowered to 2 instead of being refused.
    columnsZeroAs = 1;
    columnsAtMost = 2;
    columnsCapped = true;
    if (member.landscapeB5)
        start.paperName = QStringLiteral("B5(18.2 x 25.7厘米)");
    txtTop->setText(member.topBottomMargin);
    txtBottom->setText(member.topBottomMargin);
    txtYejiaoheight->setText(QStringLiteral("1.5"));
    txtFooter->clear();
    // Replaces the name the base gave this tab from the kind of list: a room dialog reads "班级名称"
    // here unless roomNamingTab is set.
    mainTab->setTabText(1, member.roomNamingTab ? QStringLiteral("考室名称") : QStringLiteral("班级名称"));
    Optcls[member.arabicNaming ? 1 : 0]->setChecked(true);
    picChinese->setVisible(!member.arabicNaming);
    PicAlb->setVisible(member.arabicNaming);
    CmdSaveAS->setText(member.saveAsCaption);
    CmdSaveAS->setToolTip(member.saveAsCaption == QStringLiteral("另存报表") ? QStringLiteral("转化为网页报表")
                                                                          : QString());
    CanvasFont title;
    title.Size = 12;
    setTextStyle(txtMaintitle, title, Qt::black);
    txtBang->setText(QStringLiteral("3"));
    checkWaiLne->setChecked(member.thickFrame);
    // setChecked emits no signal when the box already has that state, so the handler is called
    // outright.
    checkWaiLne_Click();
}

QString KaoShiPrintDialog::examTextYearSemesterTypeGrade() const
{
    return CmbYear->currentText() + CmbXueqi->currentText() + cmbTesttype->currentText() + cmbNj->currentText();
}

QString KaoShiPrintDialog::examTextYearSemesterGradeType() const
{
    return CmbYear->currentText() + CmbXueqi->currentText() + cmbNj->currentText() + cmbTesttype->currentText();
}

qint32 KaoShiPrintDialog::chosenRoom() const
{
    return qint32(scoreValue(chosenItem()));
}

bool KaoShiPrintDialog::chineseNaming() const
{
    return Optcls[0]->isChecked();
}

void KaoShiPrintDialog::setPrintout(
    std::function<void(ReportCanvas &, const RptSettings &, const RoomListSettings &, const Progress &)> layout)
{
    // roomSettings() is called inside the lambda, so the layout gets the choices as they stand
    // when the job runs, not when it was set. The lambda holds this, so the dialog must outlive
    // the job.
    setJob({[this, layout](ReportCanvas &r, const RptSettings &s, const Progress &p) {
                layout(r, s, roomSettings(), p);
            },
            {}});
}
