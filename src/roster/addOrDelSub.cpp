/*
 * Runs the dialog that adds, deletes, shows and hides subjects. Adding, deleting and applying each
 * ask the user's rights over what they would touch before they change the database, then refresh
 * the dialog's list or the score grid. Picking a subject copies its name into the text box; adding
 * reads that box, while deleting reads the list's current item. Ticks stay inside the dialog until
 * applySubVisibility stores them.
 */
#include "addOrDelSub.h"
#include "SubjectList.h"

#include "core/Deletions.h"
#include "core/Subjects.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "sheet/frmmain.h"
#include "shell/CommandRegistry.h"
#include "shell/RestartWait.h"
#include "shell/WriteRights.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

addOrDelSub::addOrDelSub(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("addOrDelSub"));
    setWindowTitle(QStringLiteral("增加或删除科目"));
    Label1 = new QLabel(QStringLiteral("输入科目"), this);
    txtSub = new QLineEdit(this);
    txtSub->setObjectName(QStringLiteral("txtSub"));
    Label2 = new QLabel(QStringLiteral("已有科目"), this);
    lstSubs = new TickList(this);
    lstSubs->setObjectName(QStringLiteral("lstSubs"));
    auto *buttons = new ButtonRow(this, Qt::Vertical);
    cmdAdd = buttons->add(QStringLiteral("增加"));
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDel = buttons->add(QStringLiteral("删除"));
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    cmdSave = buttons->add(QStringLiteral("应用"));
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    quit = buttons->add(QStringLiteral("返回"), ButtonRow::Cancel);
    quit->setObjectName(QStringLiteral("quit"));
    cmdHelp = buttons->add(QStringLiteral("帮助"));
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setToolTip(QStringLiteral("显示或隐藏帮助"));

    helpFrame = new QGroupBox(this);
    helpFrame->setObjectName(QStringLiteral("helpFrame"));
    auto *help = new QVBoxLayout(helpFrame);
    for (const char *line : {"1.打勾科目将显示在成绩编辑界面里", "2.要按\"应用\"按纽才能使设置体现在成绩编辑界面里",
                             "3.新增加的的科目须程序下次启动后才能录入成绩"})
        help->addWidget(new QLabel(QString::fromUtf8(line), helpFrame));
    helpFrame->hide();

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(txtSub, 1, 0);
    layout->addWidget(Label2, 2, 0);
    layout->addWidget(lstSubs, 3, 0);
    layout->addWidget(buttons, 1, 1, 3, 1);
    layout->addWidget(helpFrame, 4, 0, 1, 2);
    // The dialog keeps to the size its layout asks for, so it grows and shrinks as the help frame
    // is shown and hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lstSubs->setFixedHeight(260);
    lstSubs->setMinimumWidth(180);

    connect(lstSubs, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        // An empty text, as when no row is current, leaves what the user typed in place.
        if (!text.isEmpty())
            txtSub->setText(text);
    });
    connect(cmdAdd, &QPushButton::clicked, this, &addOrDelSub::cmdAdd_Click);
    connect(cmdDel, &QPushButton::clicked, this, &addOrDelSub::cmdDel_Click);
    connect(cmdSave, &QPushButton::clicked, this, &addOrDelSub::cmdSave_Click);
    connect(quit, &QPushButton::clicked, this, &addOrDelSub::quit_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &addOrDelSub::cmdHelp_Click);
    // Filling comes after the connections, so the row made current here also puts its name into
    // txtSub.
    fillSubCheckList();
}

void addOrDelSub::fillSubCheckList()
{
    lstSubs->clear();
    try {
        // listedSubjects returns the whole list before the first item is added, so a failed read
        // leaves the list empty and not half filled.
        for (const ListedSubject &s : listedSubjects()) {
            lstSubs->box().addItem(s.subject);
            lstSubs->box().setSelected(lstSubs->count() - 1, s.shown);
        }
    } catch (const DbError &e) {
        showError(e);
    }
    if (lstSubs->count() > 0)
        lstSubs->setCurrentRow(lstSubs->count() - 1);
}

// The comparison is with the listed subjects only. The name of a deleted subject passes here, and
// addNewSub decides about it.
bool addOrDelSub::isSubInList() const
{
    return lstSubs->items().contains(txtSub->text().trimmed());
}

void addOrDelSub::cmdAdd_Click()
{
    const QString name = txtSub->text().trimmed();
    // This tests the text as typed, so a box holding only blanks gets past it and is turned away
    // by addNewSub further down.
    if (txtSub->text().isEmpty()) {
        msgInfo(QStringLiteral("请您输入科目以便增加!"));
        txtSub->setFocus();
        return;
    }
    if (!isAllowedSubName(name)) {
        msgInfo(QLatin1Char('[') + name + QStringLiteral("]为内置字段,不能作为科目请您输入其他新科目以便增加!"));
        return;
    }
    if (isSubInList()) {
        msgInfo(QLatin1Char('[') + name + QStringLiteral("]科目已经存在,请您输入新科目以便增加!"));
        return;
    }
    // The subject's columns go into every grade's rows.
    if (!WriteRights().checkRemoval([&] { return changedByNewSub(name); }, QStringLiteral("科目没有增加：")))
        return;
    try {
        // A blank name, or one whose row is still there (deleted in this
        // run), ends here without a word.
        if (!addNewSub(txtSub->text()))
            return;
    } catch (const AppError &e) {
        // A name that cannot name the subject's columns: the reason.
        showError(e);
        return;
    }
    // Reached only when addNewSub returned true; a false result or an error has already left
    // without touching the list or asking for a restart.
    fillSubCheckList();
    msgInfo(QLatin1Char('[') + name + QStringLiteral("]科目添加成功!您要重新启动程序后\n才能对新增的科目录入成绩!"));
    // The new columns are made as the main window closes; the restart
    // waits for this dialog and its opener to close.
    askRestart();
}

void addOrDelSub::cmdDel_Click()
{
    QListWidgetItem *item = lstSubs->currentItem();
    // An item can be current without being highlighted, so both are tested. The ticks play no part
    // in what is deleted.
    if (!item || !item->isSelected()) {
        msgInfo(QStringLiteral("请您从已有的科目中选择确定要删除的的单元!谢谢!"));
        return;
    }
    const QString subject = item->text();
    // The subject's columns go with every grade's scores of it.
    if (!WriteRights().checkRemoval([&] { return removedByDelSub(subject); }, QStringLiteral("科目没有删除：")))
        return;
    // The question comes after the rights check, so nobody confirms a deletion that is then
    // refused.
    if (!msgYesNo(QStringLiteral("您确定要删除[") + subject + QStringLiteral("]吗?(不可恢复)")))
        return;
    try {
        setSubIsNew(subject);
    } catch (const DbError &e) {
        showError(e, QStringLiteral("科目没有删除："));
        return;
    }
    // The column goes only once the subject is marked in the database; without a main window there
    // is no grid to change, and the mark stands alone.
    if (frmmain *window = frmmain::instance())
        window->removeGridSubColumn(subject);
    fillSubCheckList();
}

void addOrDelSub::applySubVisibility()
{
    QVector<ListedSubject> subjects;
    // Name and tick are read at the same index, so each pair belongs to one row of the list.
    for (int i = 0; i < lstSubs->count(); ++i)
        subjects.push_back({lstSubs->box().itemText(i), lstSubs->box().isSelected(i)});
    // Which columns the grid shows is everyone's: each subject shown or
    // hidden anew is asked about as its deletion is.
    const WriteRights rights;
    // All changed subjects are checked before anything is stored: one refusal, say for the second
    // of three, leaves all three as they were. Subjects whose tick matches the stored value are
    // not asked about, so they cannot block the others.
    try {
        for (const ListedSubject &s : changedVisibility(subjects))
            if (!rights.checkRemoval([&] { return removedByDelSub(s.subject); },
                                     QStringLiteral("科目的显示设置没有保存：")))
                return;
        saveSubVisibility(subjects);
    } catch (const DbError &e) {
        showError(e, QStringLiteral("科目的显示设置没有保存："));
        return;
    }
    if (frmmain *window = frmmain::instance()) {
        // The columns must be laid out for the new choice before loadGrid fills them with rows.
        window->layoutGridColumns();
        window->loadGrid();
    }
}

void addOrDelSub::cmdHelp_Click()
{
    // isHidden tells whether the frame itself was hidden, whereas isVisible would also be false
    // while the dialog is not on screen. The button's text names what the next click will do.
    const bool show = helpFrame->isHidden();
    helpFrame->setVisible(show);
    cmdHelp->setText(show ? QStringLiteral("隐藏") : QStringLiteral("帮助"));
}

void registerSubjectCommands()
{
    registerCommand(QStringLiteral("mnu_AddSubject"), [] {
        // The main window is looked up at each run, not at registration, when it may not exist
        // yet. exec returns only after the dialog has closed, so a local object lives long enough.
        addOrDelSub dialog(frmmain::instance());
        dialog.exec();
    });
}
