/*
 * Dialog that works out how many exam rooms a grade needs in a school year for a given number of
 * students per room. The constructor builds the widgets and ends by filling the two lists. A click
 * on 计算 checks the inputs in turn, each failure ending the click with nothing counted, then passes
 * them to calcKaoShiNums and writes the outcome into lbltips. Choosing a grade or year from its
 * list hides that label again, so an old result does not stand beside a new choice.
 */
#include "frmCalKSNums.h"
#include "KaoShiPaiLie.h"

#include "core/ExamKey.h"
#include "core/ListFillers.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"
#include "sheet/MainExam.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmCalKSNums::frmCalKSNums(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCalKSNums"));
    setWindowTitle(QStringLiteral("计算所需考室个数"));

    CmbYear = new QComboBox(this);
    CmbYear->setObjectName(QStringLiteral("CmbYear"));
    CmbYear->setEditable(true);
    CmbYear->setEditText(QStringLiteral("学年"));
    CmbYear->setMinimumWidth(160);
    cmbNj = new QComboBox(this);
    cmbNj->setObjectName(QStringLiteral("cmbNj"));
    cmbNj->setEditable(true);
    Label1 = new QLabel(QStringLiteral("每个考室的考生数:"), this);
    txtKSSts = new QLineEdit(QStringLiteral("30"), this);
    txtKSSts->setObjectName(QStringLiteral("txtKSSts"));
    cmdCal = new QPushButton(QStringLiteral("计算"), this);
    cmdCal->setObjectName(QStringLiteral("cmdCal"));
    cmdQuit = new QPushButton(QStringLiteral("返回"), this);
    cmdQuit->setObjectName(QStringLiteral("cmdQuit"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in an input field
    // would then click one of them.
    cmdCal->setAutoDefault(false);
    cmdQuit->setAutoDefault(false);
    lbltips = new QLabel(this);
    lbltips->setObjectName(QStringLiteral("lbltips"));
    lbltips->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    lbltips->setWordWrap(true);
    // The result keeps its room while hidden, so showing it moves no button.
    QSizePolicy keep = lbltips->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lbltips->setSizePolicy(keep);
    // Room for two lines of text, as the message for a grade without students has a line break;
    // the 4 pixels are slack.
    lbltips->setMinimumHeight(2 * lbltips->fontMetrics().lineSpacing() + 4);
    lbltips->hide();
    makeNumberBox(txtKSSts, Label1->text().remove(QLatin1Char(':')), NumberBox::WholePart);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("学年"), this), 0, 0);
    grid->addWidget(CmbYear, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("年级"), this), 1, 0);
    grid->addWidget(cmbNj, 1, 1);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(txtKSSts, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCal);
    buttons->addWidget(cmdQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(lbltips);

    connect(cmbNj, &QComboBox::activated, lbltips, &QWidget::hide);
    connect(CmbYear, &QComboBox::activated, lbltips, &QWidget::hide);
    connect(cmdCal, &QPushButton::clicked, this, &frmCalKSNums::cmdCal_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmCalKSNums::cmdQuit_Click);
    // Comes last because it fills both combo boxes, which must exist by then.
    Form_Load();
}

void frmCalKSNums::Form_Load()
{
    // One try covers both lists: when the grades cannot be read, the years are not attempted
    // either, and the dialog still opens after the message.
    try {
        ComboBoxAdapter grades(cmbNj);
        // The list must be filled before the search below. A grade not found gives index -1, which
        // leaves nothing selected, so cmdCal_Click asks for one.
        iniCmbGrade(grades);
        // The grade the main window shows, where it shows one.
        cmbNj->setCurrentIndex(cmbNj->findText(mainExam().grade));
        ComboBoxAdapter years(CmbYear);
        iniCmbYear(years);
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmCalKSNums::cmdCal_Click()
{
    const QString grade = cmbNj->currentText();
    const QString year = CmbYear->currentText();
    if (grade.isEmpty()) {
        msgInfo(QStringLiteral("请指定年级!"));
        return;
    }
    if (year.isEmpty()) {
        msgInfo(QStringLiteral("请指定学年!"));
        return;
    }
    if (!takeNumberBox(txtKSSts))
        return;
    // Declared outside the try because the label is written after it.
    qint32 n = 0;
    try {
        // A grade typed that no list holds would count nobody, silently.
        if (getGcode(grade) == 0) {
            cmbNj->setFocus();
            msgInfo(QStringLiteral("没有“%1”这个年级，请从列表中选择年级!").arg(grade));
            return;
        }
        // An empty box is filled with 30, so the user sees the room size the count used; value_or
        // falls back on the same figure, and the two should change together.
        if (txtKSSts->text().isEmpty())
            txtKSSts->setText(QStringLiteral("30"));
        n = calcKaoShiNums(year, grade, qint32(numberBoxValue(txtKSSts).value_or(30)));
    } catch (const DbError &e) {
        // A count that could not be read is no "no students".
        showError(e);
        // n is still 0 here, so going on would show the text for a grade without students.
        return;
    }
    // A count of 3 reads 共需3个考室; 0 or less is reported as no students for this year and grade.
    if (n < 1)
        lbltips->setText(year + grade + QStringLiteral("无学生信息\r\n请您输入或导入学生信息."));
    else
        lbltips->setText(QStringLiteral("共需%1个考室").arg(n));
    lbltips->show();
}

void frmCalKSNums::cmdQuit_Click()
{
    close();
}
