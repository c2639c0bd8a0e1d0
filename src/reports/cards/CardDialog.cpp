/*
 * Adapts the shared report dialog frame to the score cards and keeps its class list, scope list
 * and title in step. A change of year or grade refills the class list; a change of ticks rebuilds
 * the scope list from the ticked classes and the fixed scopes; and every handler here ends in
 * iniRptTitle. The scope chosen in cmbcls is then read as title text by classPart and as a number
 * by classValue.
 */
#include "CardDialog.h"

#include "core/ExamKey.h"
#include "core/ListFillers.h"
#include "core/Selections.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "reports/framework/ReportTitles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

FrameParts cardFrameParts(bool classTicks)
{
    FrameParts p;
    // The semester and exam type, the class ticks and the progress bar come and go together; the
    // other two parts are off in both cases.
    p.semesterAndExamType = classTicks;
    p.classTicks = classTicks;
    p.statsRangeTab = false; // and so no scope: the cards rank every student
    p.wordButton = false;
    p.progressBar = classTicks;
    return p;
}

void setUpCardFrame(ReportDialogFrame &d, const QString &kind, const QString &caption, const QStringList &tabs)
{
    d.setWindowTitle(caption);
    d.Tag = kind;
    d.start.heightDeduction = 200;
    d.start.titleBeforeSaved = false;
    d.start.storeSubjectOrder = false;
    // Stops at the shorter of the two: surplus tabs keep their text, and surplus names are
    // ignored.
    for (int i = 0; i < tabs.size() && i < d.mainTab->count(); ++i)
        d.mainTab->setTabText(i, tabs[i]);
    d.txtTitle->setObjectName(QStringLiteral("txtTips"));
    d.txtTitle->setReadOnly(true);
    d.txtFooter->clear();
    // One class list and the subject list speak for themselves: no joined
    // titles of them.
    d.lblClssTitle->hide();
    d.txtSubsTitle->hide();
    // These labels are found by their exact text, so a change of wording in the frame would make
    // them show again.
    for (QLabel *l : d.findChildren<QLabel *>())
        if (l->text() == QStringLiteral("参加计算的班级=") || l->text() == QStringLiteral("计算总分的科目="))
            l->hide();
    CanvasFont header;
    header.Size = 10.5;
    d.setTextStyle(d.txtbiaotou, header, Qt::black);
    d.txtbiaotou->setText(QStringLiteral("字体(宋体),字号(10号),字型(正常)"));
    d.setTextStyle(d.txtData, CanvasFont{}, Qt::black);
    d.txtData->setText(QStringLiteral("字体(宋体),字号(9号),字型(正常)"));
}

const QStringList &cardScopeItems()
{
    // classPart and classValue tell a scope from a class by looking the text up in this list, so
    // no class label may equal an entry.
    static const QStringList items{QStringLiteral("全年段"), QStringLiteral("文科班"), QStringLiteral("理科班"),
                                   QStringLiteral("第一进度"), QStringLiteral("第二进度")};
    return items;
}

CardDialog::CardDialog(const Exam &mainExam, const QString &kind, const QString &caption, const QStringList &tabs,
                       QWidget *parent)
    : ReportDialogFrame(mainExam, cardFrameParts(true), parent)
{
    setUpCardFrame(*this, kind, caption, tabs);
    // txtTips and Pro are second names for widgets the frame has already made, not new ones.
    txtTips = txtTitle;
    Pro = ProBar;
    Pro->setObjectName(QStringLiteral("Pro"));
    txtTop->setText(QStringLiteral("1"));
    txtBottom->setText(QStringLiteral("1"));
    txtYejiaoheight->setText(QStringLiteral("1.5"));
    txtCols->setText(QStringLiteral("1"));
    txtCols->setReadOnly(true);
    CanvasFont subtitle;
    subtitle.Size = 12;
    setTextStyle(txtFuTitle, subtitle, Qt::black);
    checkWaiLne->setChecked(true);
    addFrameWidthBox(QStringLiteral("3"));

    // The scope list under the class list.
    QWidget *left = lstCls->parentWidget();
    auto *scope = new QWidget(left);
    auto *sl = new QHBoxLayout(scope);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(new QLabel(QStringLiteral("报表范围"), scope));
    cmbcls = new QComboBox(scope);
    cmbcls->setToolTip(QStringLiteral("报表的班级范围"));
    sl->addWidget(cmbcls, 1);
    // The cast is unchecked: the class list's parent must keep a vertical layout, and index 2
    // depends on the order of the items in it.
    static_cast<QVBoxLayout *>(left->layout())->insertWidget(2, scope);
    // activated fires only when the user picks an entry, so code that sets the index must call
    // cmbcls_Click itself.
    connect(cmbcls, &QComboBox::activated, this, [this] { cmbcls_Click(); });
}

void CardDialog::CmbYear_Click()
{
    cmbNj_Click();
}

void CardDialog::cmbNj_Click()
{
    // Every class ticked is a change of ticks, also when there is none to
    // tick. (The list keeps its signals: it tracks its ticks through them.)
    iniLstCls(classBox(), CmbYear->currentText(), cmbNj->currentText());
    lstCls_Click();
}

void CardDialog::CmbXueqi_Click()
{
    iniRptTitle();
}

void CardDialog::cmbTesttype_Click()
{
    iniRptTitle();
}

void CardDialog::lstCls_Click()
{
    // The scope list is rebuilt first, because the class part of a title is read from its current
    // entry.
    iniClsScope();
    iniRptTitle();
    CheckCalAgain->setChecked(true);
}

void CardDialog::Optcls_Click(int index)
{
    picChinese->setVisible(index == 0);
    PicAlb->setVisible(index == 1);
    iniRptTitle();
}

void CardDialog::iniClsScope()
{
    {
        // Clearing and filling would otherwise signal half-built states. The blocker ends with
        // this inner block, before the one deliberate call below.
        const QSignalBlocker quiet(cmbcls);
        cmbcls->clear();
        cmbcls->addItems(lstCls->ticked());
        cmbcls->addItems(cardScopeItems());
        // With ticked classes the first of them is chosen; with none, the first fixed scope. Two
        // ticked classes give seven entries.
        cmbcls->setCurrentIndex(0);
    }
    cmbcls_Click();
}

void CardDialog::cmbcls_Click()
{
    iniRptTitle();
}

QString CardDialog::classPart() const
{
    const QString text = cmbcls->currentText();
    // A fixed scope goes into the title as it is; a class label is reworded according to the
    // numeral style chosen in Optcls.
    return cardScopeItems().contains(text) ? text : classTitlePart(text, Optcls[0]->isChecked());
}

int CardDialog::classValue() const
{
    const QString text = cmbcls->currentText();
    // -1 means that the choice is a scope of several classes, not a single class.
    return cardScopeItems().contains(text) ? -1 : getClsFromLabel(text);
}

QStringList CardDialog::cardSubjects()
{
    QStringList subjects;
    getSelSubs(subjects, subjectBox(), false);
    return subjects;
}

QVector<qint16> CardDialog::tickedClasses()
{
    QVector<qint16> classes;
    getSelCls(classes, classBox());
    return classes;
}

QVector<qint16> CardDialog::untickedClasses()
{
    QVector<qint16> classes;
    getUnSelCls(classes, classBox());
    return classes;
}

bool CardDialog::checkRptSelection()
{
    // The fixed scopes are in cmbcls even when no class is ticked, so its text alone does not show
    // a selection; the ticks are tested as well.
    if (cmbcls->currentText().isEmpty() || lstCls->ticked().isEmpty()) {
        msgInfo(QStringLiteral("请您至少指定一个班级来报表.谢谢!"));
        return false;
    }
    if (lstSubs->ticked().isEmpty()) {
        msgInfo(QStringLiteral("请您选定科目!"));
        return false;
    }
    return true;
}
