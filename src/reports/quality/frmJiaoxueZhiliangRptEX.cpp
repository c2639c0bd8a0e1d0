/*
 * Sets up the overview dialog for the segment form and separates the settings of its canvas from
 * those of its document. The constructor passes the form and tab variant to the base class and
 * then replaces texts and page start values. readSettings serves the canvas, while documentRequest
 * deliberately goes round it to the base dialog's version.
 */
#include "frmJiaoxueZhiliangRptEX.h"

#include "core/Selections.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QualityLevelsTab::Variant segmentVariant()
{
    QualityLevelsTab::Variant v;
    v.secondNote = QStringLiteral("2.其它等级均是分段独立统计(不累计)");
    v.defineButton = false;
    v.labelsOnStart = false;
    v.labelsOnApply = false;
    return v;
}

} // namespace

frmJiaoxueZhiliangRptEX::frmJiaoxueZhiliangRptEX(const Exam &mainExam, QWidget *parent)
    : frmJiaoxueZhiliangRpt(mainExam, OverviewForm::Segment, segmentVariant(), parent)
{
    setWindowTitle(QStringLiteral("报表设置(分段统计)"));
    start.heightDeduction = 200;
    start.topXNoGradeText = QStringLiteral("请您选择年级!");
    txtFooter->setPlainText(QStringLiteral("注：各等级为分段统计(小计);各分数段也为小计\n"));
    setTextStyle(txtbiaotou, CanvasFont{}, Qt::black);
    setTextStyle(txtData, CanvasFont{}, Qt::black);
    txtbiaotou->setText(QStringLiteral("字体(宋体),字号(9号),字型(正常)"));
    txtData->setText(QStringLiteral("字体(宋体),字号(9号),字型(正常)"));
    // This button may be absent, hence the test.
    if (cmdrefreshSubs)
        cmdrefreshSubs->setToolTip(QString());
    Cmdhtml->setToolTip(QString());
}

RptSettings frmJiaoxueZhiliangRptEX::readSettings()
{
    // The canvas leaves the total out.
    return ReportDialogFrame::readSettings();
}

std::pair<RptSettings, QualityExtras> frmJiaoxueZhiliangRptEX::documentRequest()
{
    // The document's page is 400 twips lower and carries the total.
    const double canvasDeduction = start.heightDeduction;
    // The deduction is changed just for the reading of the settings, then put back for the canvas.
    start.heightDeduction = 400;
    // The qualified call skips this class's own override, which would leave the total out.
    RptSettings s = frmJiaoxueZhiliangRpt::readSettings();
    start.heightDeduction = canvasDeduction;
    getUnSelClsEx(s.unselClasses, classBox());
    return {s, levelsTab->extras(false)};
}
