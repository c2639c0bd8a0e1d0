/*
 * Runs a dialog that gives new seat numbers to the ticked classes. The year and grade boxes decide
 * which classes the tick list holds, and a pick in either box fills that list again. The run reads
 * the ticks, asks the write rights, then asks the user, and after a yes hands the year, grade,
 * classes and seat choice to renumberSeats. The selectors' texts are read afresh at each step, and
 * the opener may be reloaded at the end.
 */
#include "frmNumAgain.h"

#include "DicMol.h"
#include "DicRights.h"
#include "frmGeneraldic.h"

#include "core/ListFillers.h"
#include "entry/EntryKit.h"
#include "core/Selections.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "shell/WriteRights.h"
#include "platform/ui/PickBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmNumAgain::frmNumAgain(frmGeneraldic *opener) : QDialog(opener), seat(this), m_opener(opener)
{
    setObjectName(QStringLiteral("frmNumAgain"));
    setWindowTitle(QStringLiteral("重新编号"));
    CmbXL = new QComboBox(this);
    CmbXL->setObjectName(QStringLiteral("CmbXL"));
    cmbNj = new QComboBox(this);
    cmbNj->setObjectName(QStringLiteral("cmbNj"));
    // Both callbacks lead to code that uses lstClss, which is created just below. The boxes are
    // therefore filled later, in Form_Load, when all controls exist.
    m_year = std::make_unique<PickBox>(CmbXL, [this] { CmbXL_Click(); });
    m_grade = std::make_unique<PickBox>(cmbNj, [this] { cmbNj_Click(); });
    lstClss = new TickList(this);
    lstClss->setObjectName(QStringLiteral("lstClss"));
    cmdNumAgain = namedButton(this, "编号", "cmdNumAgain");
    cmdCancel = namedButton(this, "返回", "cmdCancel");
    Pro = entryProgressBar(this);

    auto *left = new QVBoxLayout;
    left->addWidget(CmbXL);
    left->addWidget(cmbNj);
    left->addWidget(lstClss, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(seat.frame);
    right->addStretch(1);
    right->addWidget(cmdNumAgain);
    right->addWidget(cmdCancel);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(Pro);
    resize(440, 340);

    connect(cmdNumAgain, &QPushButton::clicked, this, [this] { cmdNumAgain_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    Form_Load();
}

// PickBox is merely forward-declared in the header, so the unique_ptr members need the destructor
// defined here, where the type is complete.
frmNumAgain::~frmNumAgain() = default;

void frmNumAgain::Form_Load()
{
    try {
        // The class list comes last because it is looked up by the texts of both boxes. A DbError
        // in one step skips the steps after it.
        iniCmbGrade(*m_grade);
        iniCmbYear(*m_year);
        iniLstCls(lstClss->box(), CmbXL->currentText(), cmbNj->currentText());
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmNumAgain::CmbXL_Click()
{
    cmbNj_Click();
}

void frmNumAgain::cmbNj_Click()
{
    try {
        iniLstCls(lstClss->box(), CmbXL->currentText(), cmbNj->currentText());
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmNumAgain::cmdNumAgain_Click()
{
    if (cmbNj->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请选定年级!"));
        return;
    }
    QVector<qint16> classes;
    getSelCls(classes, lstClss->box());
    if (classes.isEmpty()) {
        msgInfo(QStringLiteral("请选定班级!"));
        return;
    }
    QString refusal;
    // The classes to check come from dicRenumberClasses, not straight from the ticks, and are
    // fetched just when the rights do not cover everything. An empty refusal means the run may go
    // on.
    try {
        const WriteRights rights;
        if (!rights.all())
            refusal = dicWriteRefusal(rights, cmbNj->currentText(),
                                      dicRenumberClasses(CmbXL->currentText(), cmbNj->currentText(), classes));
    } catch (const AppError &e) {
        showError(e);
        return;
    }
    if (!refusal.isEmpty()) {
        msgError(refusal);
        return;
    }
    if (!msgYesNo(QStringLiteral("您确定要重新编号么?")))
        return;
    // A failed run hides the bar without resetting it, so the old value is cleared before the bar
    // is shown again.
    Pro->setValue(0);
    Pro->show();
    const Progress progress = barProgress(Pro);
    try {
        renumberSeats(CmbXL->currentText(), cmbNj->currentText(), classes, seat.method(), seat.boysFirst(), progress);
    } catch (const AppError &e) {
        Pro->hide();
        showError(e, QStringLiteral("重新编号失败，数据没有任何改动。"));
        return;
    }
    // The opener may be null, and the reload needs Tag and the opener's kind to agree. Tag "2"
    // with a General opener reloads it; Tag "1" with the same opener, or an unset Tag, reloads
    // nothing.
    const bool general = m_opener && m_opener->kind() == frmGeneraldic::Kind::General;
    const bool wenli = m_opener && m_opener->kind() == frmGeneraldic::Kind::Wenli;
    if ((Tag == QStringLiteral("2") && general) || (Tag == QStringLiteral("1") && wenli))
        m_opener->cmbNj_Click();
    Pro->hide();
    Pro->setValue(0);
    msgInfo(QStringLiteral("重新编号成功操作!"));
}
