/*
 * Shows the score grid's columns as a tick list and carries the ticks back to the grid as column
 * locks. The list is filled once, when the dialog is built, and a tick is the inverse of a
 * column's lock flag. Entries and columns are tied together only by caption.
 */
#include "frmLocked.h"
#include "ScoreGridColumns.h"
#include "ScoreRules.h"
#include "frmmain.h"

#include "platform/ui/DialogKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmLocked::frmLocked(frmmain &window, QWidget *parent) : QDialog(parent), m_window(window)
{
    setObjectName(QStringLiteral("frmLocked"));
    setWindowTitle(QStringLiteral("锁定/解锁字段"));
    Label1 = new QLabel(QStringLiteral("要解锁的字段请打勾:"), this);
    lstLockFlds = new TickList(this);
    lstLockFlds->setObjectName(QStringLiteral("lstLockFlds"));
    Label2 = new QLabel(QStringLiteral("说明:锁定的字段不能编辑;如果要编辑的字段请您解锁!"), this);
    Label2->setWordWrap(true);
    auto *buttons = new ButtonRow(this, Qt::Vertical);
    CmdOK = buttons->add(QStringLiteral("应用"), ButtonRow::Default);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    cmdQuit = buttons->add(QStringLiteral("返回"), ButtonRow::Cancel);
    cmdQuit->setObjectName(QStringLiteral("cmdQuit"));

    auto *left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(lstLockFlds, 1);
    left->addWidget(Label2);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(buttons);
    resize(300, 380);

    connect(CmdOK, &QPushButton::clicked, this, &frmLocked::CmdOK_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmLocked::cmdQuit_Click);
    // Comes last because it fills the list created above.
    iniLstLockFlds();
}

void frmLocked::iniLstLockFlds()
{
    BoundGrid *grid = m_window.grid;
    lstLockFlds->clear();
    for (int i = ScoreCol::Stcode; i < grid->columnCount(); ++i) {
        lstLockFlds->box().addItem(grid->column(i).caption);
        // The entry just added is addressed as the last one, count() - 1; a locked column starts
        // unticked.
        lstLockFlds->box().setSelected(lstLockFlds->count() - 1, !grid->column(i).locked);
    }
}

// Ticks are only read here, so a subject kept locked by rights still shows its tick afterwards.
void frmLocked::applyLockFlds()
{
    BoundGrid *grid = m_window.grid;
    ListBox &list = lstLockFlds->box();
    for (int i = ScoreCol::Stcode; i < grid->columnCount(); ++i) {
        // The search runs on after a match: if two entries share a caption, the later one decides.
        // A column whose caption is not listed keeps its lock.
        for (int j = 0; j < list.count(); ++j) {
            if (list.itemText(j) != grid->column(i).caption)
                continue;
            // The user's rights decide over a subject's lock, not a tick.
            const bool locked = !list.isSelected(j) || m_window.isRightsLocked(i);
            setGridColumnLocked(*grid->model(), i, locked);
        }
    }
    // The locks were set on the model, so the grid takes them over once, after the loop.
    grid->applyColumns();
}
