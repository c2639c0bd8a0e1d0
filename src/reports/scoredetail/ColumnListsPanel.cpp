/*
 * Puts the column choice on a dialog as a group box. The constructor builds the widgets, wraps the
 * two list widgets in adapters and gives these to a ColumnChoice, which holds the rules; the
 * buttons and double clicks merely forward to it. The check box is the source of the total mode
 * and is copied into the ColumnChoice before each rebuild of a list. refresh() then rebuilds
 * chosen list, waiting list and footnote in that order.
 */
#include "ColumnListsPanel.h"

#include "frmZongFenOneTwo.h"
#include "core/References.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One step of a refresh: a failure is told and the next step still runs.
template <class Step>
void attempt(Step step)
{
    // Only AppError is caught here; other exceptions pass on to the caller.
    try {
        step();
    } catch (const AppError &e) {
        showError(e);
    }
}

} // namespace

// The subject list is kept by reference and the footnote box as a plain pointer, so the dialog
// must keep both alive as long as the panel is used.
ColumnListsPanel::ColumnListsPanel(const ListBox &subjects, std::function<QString()> gradeName,
                                   QPlainTextEdit *footnote, QWidget *parent)
    : QGroupBox(QStringLiteral("报表栏目"), parent), m_gradeName(std::move(gradeName)), m_footnote(footnote)
{
    auto *grid = new QGridLayout(this);
    lstWaitSelCols = new QListWidget(this);
    lstWaitSelCols->setToolTip(QStringLiteral("待选栏目"));
    lstSelCols = new QListWidget(this);
    lstSelCols->setToolTip(QStringLiteral("已选栏目"));
    for (QListWidget *l : {lstWaitSelCols, lstSelCols})
        l->setMinimumHeight(130);
    auto *buttons = new QVBoxLayout;
    cmdAllToleft = new QPushButton(QStringLiteral("<="), this);
    cmdAllToRight = new QPushButton(QStringLiteral("=>"), this);
    cmdToLeft = new QPushButton(QStringLiteral("<"), this);
    CmdToRight = new QPushButton(QStringLiteral(">"), this);
    CmdUpEx = new QPushButton(QStringLiteral("↑"), this);
    cmdDownEX = new QPushButton(QStringLiteral("↓"), this);
    for (QPushButton *b : {CmdToRight, cmdToLeft, cmdAllToRight, cmdAllToleft, CmdUpEx, cmdDownEX}) {
        b->setMaximumWidth(40);
        buttons->addWidget(b);
    }
    checkZFOneAndTwo = new QCheckBox(this);
    cmdZFOneAndTwo = new QPushButton(QStringLiteral("显示总分一、总分二"), this);
    auto *mode = new QHBoxLayout;
    mode->addWidget(checkZFOneAndTwo);
    mode->addWidget(cmdZFOneAndTwo, 1);
    grid->addWidget(lstWaitSelCols, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(lstSelCols, 0, 2);
    grid->addLayout(mode, 1, 0, 1, 3);

    m_waiting = std::make_unique<ListWidgetAdapter>(lstWaitSelCols, false);
    m_chosen = std::make_unique<ListWidgetAdapter>(lstSelCols, false);
    // ColumnChoice keeps references to the two adapters, so they are created before it; being
    // declared after them, it is also destroyed first.
    m_choice = std::make_unique<ColumnChoice>(*m_waiting, *m_chosen, subjects);
    runCompositionDialog = [](QWidget *parent) {
        frmZongFenOneTwo dialog(parent);
        dialog.Form_Load();
        dialog.exec();
    };

    connect(cmdToLeft, &QPushButton::clicked, this, [this] { m_choice->cmdToLeft_Click(); });
    connect(CmdToRight, &QPushButton::clicked, this, [this] { m_choice->CmdToRight_Click(); });
    connect(cmdAllToleft, &QPushButton::clicked, this, [this] { m_choice->cmdAllToleft_Click(); });
    connect(cmdAllToRight, &QPushButton::clicked, this, [this] { m_choice->cmdAllToRight_Click(); });
    connect(CmdUpEx, &QPushButton::clicked, this, [this] { m_choice->CmdUpEx_Click(); });
    connect(cmdDownEX, &QPushButton::clicked, this, [this] { m_choice->cmdDownEX_Click(); });
    connect(lstSelCols, &QListWidget::itemDoubleClicked, this, [this] { m_choice->cmdToLeft_Click(); });
    connect(lstWaitSelCols, &QListWidget::itemDoubleClicked, this, [this] { m_choice->CmdToRight_Click(); });
    // clicked fires for the user's clicks but not for setChecked(), so cmdZFOneAndTwo_Click() can
    // set the box without running the handler a second time.
    connect(checkZFOneAndTwo, &QCheckBox::clicked, this, [this] { checkZFOneAndTwo_Click(); });
    connect(cmdZFOneAndTwo, &QPushButton::clicked, this, [this] { cmdZFOneAndTwo_Click(); });
}

// Defined here because the header only forward-declares ListWidgetAdapter, and a unique_ptr needs
// the complete type to delete it.
ColumnListsPanel::~ColumnListsPanel() = default;

bool ColumnListsPanel::totalMode() const
{
    return checkZFOneAndTwo->isChecked();
}

void ColumnListsPanel::iniSelCols()
{
    m_choice->totalMode = totalMode();
    m_choice->iniSelCols();
}

void ColumnListsPanel::iniWaitSelCols()
{
    m_choice->totalMode = totalMode();
    m_choice->iniWaitSelCols();
}

void ColumnListsPanel::showZFOneTwoDef()
{
    QString one, two;
    // The compositions are looked up only in total mode; otherwise the strings stay empty and the
    // footnote text comes out empty, which clears the box.
    if (totalMode())
        getZFOneTwoSubs(one, two, m_gradeName());
    m_footnote->setPlainText(zfOneTwoFootnote(totalMode(), m_choice->tickedSubjects(), one, two));
}

void ColumnListsPanel::refresh()
{
    attempt([this] { iniSelCols(); });
    attempt([this] { iniWaitSelCols(); });
    attempt([this] { showZFOneTwoDef(); });
}

void ColumnListsPanel::checkZFOneAndTwo_Click()
{
    // Runs through attempt(), so a failure in the dialog's own handler is shown and the lists are
    // still refreshed.
    if (onTotalModeChanged)
        attempt(onTotalModeChanged);
    refresh();
}

void ColumnListsPanel::cmdZFOneAndTwo_Click()
{
    if (runCompositionDialog)
        runCompositionDialog(window());
    // Turning the mode off and on again takes the extra totals out of both lists and adds them
    // afresh, and rewrites the footnote from the compositions as they stand after the dialog. The
    // mode ends up on, whatever it was before. Each setChecked() needs its handler called by hand.
    checkZFOneAndTwo->setChecked(false);
    checkZFOneAndTwo_Click();
    checkZFOneAndTwo->setChecked(true);
    checkZFOneAndTwo_Click();
}
