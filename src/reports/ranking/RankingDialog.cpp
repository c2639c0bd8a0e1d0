/*
 * Holds what the ranking dialogs share on top of the report frame: starting values, the
 * coefficient box, the footnote naming the subjects and the check of whole-number boxes. Derived
 * dialogs switch parts on through discountRead and subjectsInFootnote.
 */
#include "RankingDialog.h"
#include "RankingReport.h"

#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

RankingDialog::RankingDialog(const Exam &mainExam, const FrameParts &parts, QWidget *parent)
    : ReportDialogFrame(mainExam, parts, parent)
{
    start.heightDeduction = 200;
    start.wordFileMessage = true;
    start.rankStyleShown = true;
    start.topXNoGradeText = QStringLiteral("请选择一个年级来进行定义!");
    blnMingciBulianxu->setChecked(true);
    blnMingciBulianxu->show();
    useSongTableFonts();
    txtYejiaoheight->setText(QStringLiteral("0.5"));
    txtFooter->clear();
    Cmdhtml->setToolTip(QString());
    // The frame may come without this button, hence the null test.
    if (cmdrefreshSubs)
        cmdrefreshSubs->setToolTip(QString());
}

QCheckBox *RankingDialog::makeDiscountBox(QWidget *tab)
{
    Checkdiscount = new QCheckBox(QStringLiteral("启用计入系数"), tab);
    Checkdiscount->setToolTip(QStringLiteral("总分(或总分一、二)等于各科乘以各计入系数然后相加"));
    return Checkdiscount;
}

void RankingDialog::showSubsTitle()
{
    ReportDialogFrame::showSubsTitle();
    // Replaces the whole footnote at each call, so text typed there is lost.
    if (subjectsInFootnote)
        txtFooter->setPlainText(QStringLiteral("总分=") + txtSubsTitle->text());
}

RptSettings RankingDialog::readSettings()
{
    RptSettings s = ReportDialogFrame::readSettings();
    // The flag is tested first, so a dialog that never calls makeDiscountBox must leave it false.
    s.useDiscount = discountRead && Checkdiscount->isChecked();
    return s;
}



// Returns false when the report must not go on. With a default of 50, an empty box becomes 50 and
// passes; 40000 stays in the box, the message appears, and the given tab and box get the focus.
bool RankingDialog::normaliseRankBox(QLineEdit *box, int defaultValue, const QString &boxName, QWidget *tab)
{
    // A whole-number box, taken whole: empty or 0 is the row's default;
    // above 32767 the report's numbers cannot hold it.
    if (!takeNumberBox(box))
        return false;
    const qint64 value = qint64(numberBoxValue(box).value_or(0));
    box->setText(QString::number(value == 0 ? defaultValue : value));
    if (value <= 32767)
        return true;
    msgInfo(boxName + QStringLiteral("不能大于32767!"));
    mainTab->setCurrentWidget(tab);
    box->setFocus();
    return false;
}

