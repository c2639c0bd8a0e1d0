/*
 * Copies a roll from a source year and grade to a destination, and restores the destination's roll
 * from its backup. Both actions follow the same order: check the input, check the write rights for
 * the classes touched, ask the user, write, report. A failure in the write ends in an error
 * message. The restore is a free function, so it can be used without this dialog, with a reload
 * step passed in by the caller.
 */
#include "frmShengjiDic.h"

#include "DicMol.h"
#include "DicRights.h"
#include "DicTexts.h"

#include "core/ListFillers.h"
#include "platform/db/DbError.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"
#include "shell/WriteRights.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A promotion or restore writes the destination grade's roll over the
// classes given; false after the refusal.
bool rightsAllow(const QString &grade, const std::function<QVector<qint16>()> &classes)
{
    const WriteRights rights;
    // With full rights the classes callback is not called at all, so its lookup is saved.
    if (rights.all())
        return true;
    QString refusal;
    // The callback is called inside the try block because looking up the classes can itself fail.
    // A failure counts as not allowed.
    try {
        refusal = dicWriteRefusal(rights, grade, classes());
    } catch (const AppError &e) {
        showError(e);
        return false;
    }
    if (refusal.isEmpty())
        return true;
    msgError(refusal);
    return false;
}

} // namespace

frmShengjiDic::frmShengjiDic(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("升级分班"));
    auto *layout = new QVBoxLayout(this);
    // The two pointers are taken by reference, so the lambda sets the dialog's own members while
    // it builds each frame.
    auto frame = [&](const QString &caption, QComboBox *&year, QComboBox *&grade) {
        auto *box = new QGroupBox(caption, this);
        auto *row = new QHBoxLayout(box);
        year = new QComboBox(box);
        grade = new QComboBox(box);
        year->setMinimumWidth(140);
        row->addWidget(year);
        row->addWidget(grade);
        layout->addWidget(box);
    };
    frame(QStringLiteral("源学年、年级"), CmbSouXL, CmbSouNJ);
    frame(QStringLiteral("目的学年、年级"), CmbDesXl, CmbDesNj);
    auto *buttons = new QHBoxLayout;
    CmdShengji = new QPushButton(QStringLiteral("升级"), this);
    cmdRestore = new QPushButton(QStringLiteral("恢复"), this);
    cmdRestore->setToolTip(QStringLiteral("恢复目的学年、年级原来的学生信息"));
    cmdCancel = new QPushButton(QStringLiteral("返回"), this);
    buttons->addWidget(CmdShengji);
    buttons->addWidget(cmdRestore);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(CmdShengji, &QPushButton::clicked, this, [this] { CmdShengji_Click(); });
    connect(cmdRestore, &QPushButton::clicked, this, [this] { cmdRestore_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdQuit_Click(); });
    Form_Load();
}

void frmShengjiDic::Form_Load()
{
    ComboBoxAdapter desXl(CmbDesXl), souXl(CmbSouXL), desNj(CmbDesNj), souNj(CmbSouNJ);
    iniCmbYear(desXl);
    iniCmbYear(souXl);
    iniCmbGrade(desNj);
    iniCmbGrade(souNj);
}

void frmShengjiDic::CmdShengji_Click()
{
    const QString dy = CmbDesXl->currentText(), dg = CmbDesNj->currentText();
    const QString sy = CmbSouXL->currentText(), sg = CmbSouNJ->currentText();
    // The check returns its message as text; an empty text means that the input is accepted.
    const QString refusal = checkShengjiInput(dy, dg, sy, sg);
    if (!refusal.isEmpty()) {
        msgInfo(refusal);
        return;
    }
    // The promoted rows keep their classes, and the roll they replace is
    // written too.
    if (!rightsAllow(dg, [&] { return dicPromotionClasses(sy, sg, dy, dg); }))
        return;
    if (!msgYesNo(shengjiQuestion(dy, dg, sy, sg)))
        return;
    // Three endings are kept apart: true reports success, false reports that the source had
    // nothing to promote, and an exception reports the failure.
    try {
        if (shengjiXncn(dy, dg, sy, sg))
            msgInfo(shengjiDoneText(dy, dg, sy, sg));
        else
            msgError(shengjiEmptyText(sy, sg));
    } catch (const AppError &e) {
        showError(e, QStringLiteral("升级失败，数据没有任何改动。"));
    }
}

void frmShengjiDic::cmdRestore_Click()
{
    // A restore concerns the destination boxes alone; the source boxes play no part. No reload is
    // passed, as this dialog shows no roll.
    askAndRestoreRoll(CmbDesXl->currentText(), CmbDesNj->currentText());
}

void askAndRestoreRoll(const QString &y, const QString &g, const std::function<void()> &reload)
{
    if (g.isEmpty()) {
        msgInfo(QStringLiteral("请您指定目的年级以便恢复分班前最近一次的学生信息"));
        return;
    }
    // Rights are needed for the classes in the present roll and for those in the backup, since one
    // replaces the other. If the roll holds classes 1 and 2 and the backup 2 and 3, the list
    // checked is 1, 2, 2, 3; duplicates are not removed here.
    if (!rightsAllow(g, [&] {
            return dicStoredClasses(QStringLiteral("tXNCN"), y, g) + dicStoredClasses(QStringLiteral("backUptXNCN"), y, g);
        }))
        return;
    if (!msgYesNo(restoreQuestion(y, g)))
        return;
    try {
        // Source and destination are the same year and grade. False means there was no backup to
        // bring back, so the reload is skipped.
        if (!restoreXncn(y, g, y, g)) {
            msgInfo(restoreNoneText());
            return;
        }
    } catch (const AppError &e) {
        showError(e, QStringLiteral("恢复失败，数据没有任何改动。"));
        return;
    }
    // The default argument is an empty std::function, which tests as false; calling it unchecked
    // would throw.
    if (reload)
        reload();
    msgInfo(restoreDoneText(y, g));
}

void frmShengjiDic::cmdQuit_Click()
{
    close();
}
