/*
 * Lets the user put together a grade's two extra totals from ticked subjects and keeps them
 * through loadZongFenOneTwo() and saveZongFenOneTwo(). The constructor only builds and connects
 * the widgets; Form_Load() must follow to fill the lists. Choosing a grade loads its compositions
 * into the two text boxes, the "=>" buttons replace a box with the ticked subjects, and both "保存"
 * and "返回" store through save().
 */
#include "frmZongFenOneTwo.h"

#include "ZongFenOneTwo.h"
#include "core/ListFillers.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmZongFenOneTwo::frmZongFenOneTwo(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("定义总分一、总分二"));
    auto *grid = new QGridLayout(this);
    cmbNj = new QComboBox(this);
    lstSubs = new TickList(this);
    lstSubs->setToolTip(QStringLiteral("请先选定科目"));
    Label1 = new QLabel(QStringLiteral("[总分一]"), this);
    Label2 = new QLabel(QStringLiteral("[总分二]"), this);
    cmdZFone = new QPushButton(QStringLiteral("=>"), this);
    cmdTwo = new QPushButton(QStringLiteral("=>"), this);
    txtZongFenOne = new QLineEdit(this);
    txtZongFenTwo = new QLineEdit(this);
    txtZongFenOne->setMinimumWidth(360);
    cmdSave = new QPushButton(QStringLiteral("保存"), this);
    cmdQuit = new QPushButton(QStringLiteral("返回"), this);
    grid->addWidget(cmbNj, 0, 0);
    grid->addWidget(lstSubs, 1, 0, 4, 1);
    grid->addWidget(Label1, 1, 1);
    grid->addWidget(cmdZFone, 1, 2);
    grid->addWidget(txtZongFenOne, 1, 3, 1, 2);
    grid->addWidget(Label2, 2, 1);
    grid->addWidget(cmdTwo, 2, 2);
    grid->addWidget(txtZongFenTwo, 2, 3, 1, 2);
    grid->addWidget(cmdSave, 4, 3);
    grid->addWidget(cmdQuit, 4, 4);
    grid->setRowStretch(3, 1);
    // The adapters let the shared list fillers work on these two widgets.
    m_grades = std::make_unique<ComboBoxAdapter>(cmbNj);
    m_subjects = std::make_unique<ListWidgetAdapter>(lstSubs, true);

    connect(cmbNj, &QComboBox::activated, this, [this] { cmbNj_Click(); });
    connect(cmdZFone, &QPushButton::clicked, this, [this] { cmdZFone_Click(); });
    connect(cmdTwo, &QPushButton::clicked, this, [this] { cmdTwo_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdQuit, &QPushButton::clicked, this, [this] { cmdQuit_Click(); });
}

// Defined here because the header only forward-declares the adapter types, and unique_ptr needs
// them complete to delete them.
frmZongFenOneTwo::~frmZongFenOneTwo() = default;

void frmZongFenOneTwo::Form_Load()
{
    try {
        iniCmbGrade(*m_grades);
        // Starts with no grade chosen. A program change does not emit activated(), hence the
        // direct cmbNj_Click() at the end.
        cmbNj->setCurrentIndex(-1);
        iniLstSubs(*m_subjects, false);
    } catch (const AppError &e) {
        showError(e);
    }
    cmbNj_Click();
}

void frmZongFenOneTwo::cmbNj_Click()
{
    // Emptied before loading, so that a failed load cannot leave the former grade's compositions
    // to be stored under the new one. Unsaved text is lost on a change of grade.
    txtZongFenOne->clear();
    txtZongFenTwo->clear();
    try {
        const ZongFenOneTwo z = loadZongFenOneTwo(cmbNj->currentText());
        txtZongFenOne->setText(z.one);
        txtZongFenTwo->setText(z.two);
    } catch (const AppError &e) {
        showError(e);
    }
}

// Ticking 语文 and 数学 gives "语文+数学", which replaces the box's former text.
void frmZongFenOneTwo::fillZFOneTwoText(QLineEdit *box)
{
    QStringList parts;
    for (int i = 0; i < lstSubs->count(); ++i) {
        QListWidgetItem *item = lstSubs->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        parts << item->text();
        // Unticked once taken, so the next total starts from a clear list.
        item->setCheckState(Qt::Unchecked);
    }
    box->setText(parts.join(QLatin1Char('+')));
}

void frmZongFenOneTwo::cmdZFone_Click()
{
    // Without this test an empty choice would wipe the composition already in the box.
    if (lstSubs->ticked().isEmpty()) {
        msgInfo(QStringLiteral("请您指定科目进行定义[总分一]"));
        return;
    }
    fillZFOneTwoText(txtZongFenOne);
}

void frmZongFenOneTwo::cmdTwo_Click()
{
    if (lstSubs->ticked().isEmpty()) {
        msgInfo(QStringLiteral("请您指定科目进行定义[总分二]"));
        return;
    }
    fillZFOneTwoText(txtZongFenTwo);
}

// A false result covers both an incomplete entry and a database error, but only the error is shown
// here.
bool frmZongFenOneTwo::save()
{
    try {
        return saveZongFenOneTwo(cmbNj->currentText(), txtZongFenOne->text(), txtZongFenTwo->text());
    } catch (const AppError &e) {
        showError(e, QStringLiteral("总分一、总分二没有保存："));
    }
    return false;
}

void frmZongFenOneTwo::cmdSave_Click()
{
    // save() gives no reason for an incomplete entry, so each gap is named here first.
    if (cmbNj->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定年级"));
        return;
    }
    if (txtZongFenOne->text().isEmpty()) {
        msgInfo(QStringLiteral("请定义总分一"));
        return;
    }
    if (txtZongFenTwo->text().isEmpty()) {
        msgInfo(QStringLiteral("请定义总分二"));
        return;
    }
    if (save())
        msgInfo(QStringLiteral("成功保存！"));
}

void frmZongFenOneTwo::cmdQuit_Click()
{
    // The result is ignored: the dialog closes even when nothing was stored. Complete boxes are
    // written even if "保存" was never pressed.
    save();
    close();
}
