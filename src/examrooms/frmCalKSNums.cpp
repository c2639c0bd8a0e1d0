#include "frmCalKSNums.h"
#include "KaoShiPaiLie.h"

#include "core/ListFillers.h"
#include "core/ScoreText.h"
#include "core/TextRoutines.h"
#include "platform/db/DbError.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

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
    cmdCal->setAutoDefault(false);
    cmdQuit->setAutoDefault(false);
    lbltips = new QLabel(this);
    lbltips->setObjectName(QStringLiteral("lbltips"));
    lbltips->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    lbltips->hide();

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
    layout->addWidget(lbltips);
    layout->addLayout(buttons);

    connect(cmbNj, &QComboBox::activated, lbltips, &QWidget::hide);
    connect(CmbYear, &QComboBox::activated, lbltips, &QWidget::hide);
    connect(txtKSSts, &QLineEdit::textChanged, this, &frmCalKSNums::txtKSSts_Change);
    connect(cmdCal, &QPushButton::clicked, this, &frmCalKSNums::cmdCal_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmCalKSNums::cmdQuit_Click);
    Form_Load();
}

void frmCalKSNums::Form_Load()
{
    try {
        ComboBoxAdapter grades(cmbNj);
        iniCmbGrade(grades);
        cmbNj->setCurrentIndex(-1);
        ComboBoxAdapter years(CmbYear);
        iniCmbYear(years);
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmCalKSNums::txtKSSts_Change()
{
    if (m_cleaning)
        return;
    m_cleaning = true;
    // Cleaned until it is a number or empty, then its whole part.
    QString text = txtKSSts->text();
    for (;;) {
        QString next = text;
        checkNumText(next, false);
        if (next == text)
            break;
        text = next;
    }
    if (!text.isEmpty()) {
        const double v = std::trunc(scoreValue(text));
        text = QString::number(qint64(std::min(v, double(std::numeric_limits<qint32>::max()))));
    }
    if (text != txtKSSts->text())
        txtKSSts->setText(text);
    m_cleaning = false;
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
    if (txtKSSts->text().isEmpty())
        txtKSSts->setText(QStringLiteral("30"));
    qint32 n = 0;
    try {
        n = calcKaoShiNums(year, grade, txtKSSts->text().toInt());
    } catch (const DbError &e) {
        // A count that could not be read is no "no students".
        showError(e);
        return;
    }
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
