/*
 * Builds a dialog that names one exam by year, semester, grade and type and deletes its scores.
 * The three combo boxes decide which types the list offers, and refillTestt rebuilds that list and
 * drops the selection whenever the user changes one of them. The read-only line on top repeats the
 * current choice and is renewed on each refill or selection. Deleting goes through an input check,
 * a rights check and a question, in that order, and after success the list is refilled before the
 * opener's callback runs.
 */
#include "frmDelTestt.h"

#include "core/Deletions.h"
#include "core/ListFillers.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "shell/WriteRights.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox *selector(QWidget *parent, const char *name, const char *tip)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setToolTip(QString::fromUtf8(tip));
    box->setEditable(false);
    box->setMinimumWidth(150);
    return box;
}

// The opener's choice where it has one.
void chooseText(QComboBox *box, const QString &text)
{
    if (text.isEmpty())
        return;
    const int i = box->findText(text);
    if (i >= 0)
        box->setCurrentIndex(i);
}

} // namespace

// The adapters are built from the widgets, so boxes and list must stay declared before them in the
// class. The line txttips is created first in the body because refillTestt ends by writing to it.
frmDelTestt::frmDelTestt(const QString &year, const QString &xueqi, const QString &grade,
                         std::function<void()> afterDelete, QWidget *parent)
    : QDialog(parent), CmbXL(selector(this, "CmbXL", "学年")), CmbXueqi(selector(this, "CmbXueqi", "学期")),
      cmbNj(selector(this, "cmbNj", "年级")), lstTestt(new QListWidget(this)), m_year(CmbXL), m_xueqi(CmbXueqi),
      m_grade(cmbNj), m_testt(lstTestt, false), m_afterDelete(std::move(afterDelete))
{
    setObjectName(QStringLiteral("frmDelTestt"));
    setWindowTitle(QStringLiteral("删除考试成绩"));
    txttips = new QLineEdit(this);
    txttips->setObjectName(QStringLiteral("txttips"));
    txttips->setReadOnly(true);
    lstTestt->setObjectName(QStringLiteral("lstTestt"));
    lstTestt->setToolTip(QStringLiteral("考试类型"));
    lstTestt->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *buttons = new ButtonRow(this, Qt::Vertical);
    cmddel = buttons->add(QStringLiteral("删除"));
    cmddel->setObjectName(QStringLiteral("cmddel"));
    cmdQuit = buttons->add(QStringLiteral("返回"), ButtonRow::Cancel);
    cmdQuit->setObjectName(QStringLiteral("cmdQuit"));

    auto *choices = new QVBoxLayout;
    choices->addWidget(CmbXL);
    choices->addWidget(CmbXueqi);
    choices->addWidget(cmbNj);
    choices->addWidget(lstTestt, 1);
    auto *grid = new QGridLayout(this);
    grid->addWidget(txttips, 0, 0, 1, 2);
    grid->addLayout(choices, 1, 0);
    grid->addWidget(buttons, 1, 1);
    resize(340, 320);

    // The first failing filler skips those after it. The choices below still run, and a text that
    // is not in its box changes nothing.
    try {
        iniCmbYear(m_year);
        iniCmbXueqi(m_xueqi);
        iniCmbGrade(m_grade);
    } catch (const DbError &e) {
        showError(e);
    }
    chooseText(CmbXL, year);
    chooseText(cmbNj, grade);
    chooseText(CmbXueqi, xueqi);
    refillTestt();

    connect(CmbXL, &QComboBox::activated, this, &frmDelTestt::CmbXL_Click);
    connect(CmbXueqi, &QComboBox::activated, this, &frmDelTestt::CmbXueqi_Click);
    connect(cmbNj, &QComboBox::activated, this, &frmDelTestt::cmbNj_Click);
    // Unlike activated, this signal also follows changes made by code, so clearing the selection
    // in refillTestt can reach setTips as well.
    connect(lstTestt, &QListWidget::itemSelectionChanged, this, &frmDelTestt::lstTestt_Click);
    connect(cmddel, &QPushButton::clicked, this, &frmDelTestt::cmddel_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmDelTestt::cmdQuit_Click);
}

// Reads the selected item rather than the current one, and gives an empty string when nothing is
// selected. checkDelTesttInput relies on that to notice a missing type.
QString frmDelTestt::selectedTestt() const
{
    const QList<QListWidgetItem *> chosen = lstTestt->selectedItems();
    return chosen.isEmpty() ? QString() : chosen.front()->text();
}

QString frmDelTestt::tips() const
{
    return CmbXL->currentText() + CmbXueqi->currentText() + cmbNj->currentText() + selectedTestt();
}

void frmDelTestt::setTips()
{
    txttips->setText(tips());
}

void frmDelTestt::refillTestt()
{
    try {
        iniLstTestt(CmbXL->currentText(), cmbNj->currentText(), CmbXueqi->currentText(), m_testt);
    } catch (const DbError &e) {
        showError(e);
    }
    // Both the highlight and the current row are dropped, so a type must be picked anew after each
    // refill. A second click on delete right after a deletion therefore stops at the input check.
    lstTestt->clearSelection();
    lstTestt->setCurrentRow(-1);
    setTips();
}

// Stops at the first missing choice, so the user sees one message at a time.
bool frmDelTestt::checkDelTesttInput()
{
    if (cmbNj->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定年级!"));
        return false;
    }
    if (selectedTestt().isEmpty()) {
        msgInfo(QStringLiteral("请指定考试类型!"));
        return false;
    }
    return true;
}

void frmDelTestt::cmddel_Click()
{
    if (!checkDelTesttInput())
        return;
    // The type comes before the grade here, while tips puts the grade first. All four arguments
    // are strings, so swapping them would still compile.
    const Exam exam = Exam::of(CmbXL->currentText(), CmbXueqi->currentText(), selectedTestt(), cmbNj->currentText());
    // The exam goes whole: every class and subject of its rows must be the user's.
    if (!WriteRights().checkRemoval([&] { return removedByDelTestt(exam); }, QStringLiteral("考试成绩没有删除：")))
        return;
    if (!msgYesNo(QStringLiteral("您确定要删除 [ ") + tips() + QStringLiteral(" ] 吗?")))
        return;
    bool deleted = false;
    try {
        deleted = delTesttScores(exam);
    } catch (const DbError &e) {
        // Nothing went: the deletion is one transaction.
        showError(e, QStringLiteral("考试成绩没有删除："));
        return;
    }
    // A false result without an exception ends quietly: no success message, no refill and no
    // callback.
    if (!deleted)
        return;
    msgInfo(QStringLiteral("删除成功！"));
    refillTestt();
    if (m_afterDelete)
        m_afterDelete();
}
