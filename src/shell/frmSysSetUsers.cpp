// The settings dialog's users page: the accounts and the rights switch.

#include "SettingsPages.h"
#include "Users.h"
#include "frmSetUser.h"
#include "frmSysSet.h"
#include "frmUserPwd.h"

#include "db/Globals.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds the accounts page and answers its controls. buildUserPage must run before the other
// methods, because they use the widgets it creates; it fills in neither the accounts nor the
// switch, which iniLVUser and getQiYongAuthority load. The handlers work on the row that
// currentUser reports, and LVUser_ItemClick copies that name into the password frame. Adding,
// deleting, editing, setting a password and storing the switch each check the rights of gstrUser
// again at the click, and a DbError caught there becomes a message.
QWidget *frmSysSet::buildUserPage()
{
    auto *page = new QWidget;
    FrameUser = new QGroupBox(QStringLiteral("用户-权限"), page);
    LVUser = new QTreeWidget(FrameUser);
    LVUser->setObjectName(QStringLiteral("LVUser"));
    LVUser->setRootIsDecorated(false);
    LVUser->setColumnCount(2);
    LVUser->setHeaderLabels({QStringLiteral("用户名"), QStringLiteral("用户组")});
    LVUser->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Each column half as wide as the list.
    LVUser->header()->setSectionResizeMode(QHeaderView::Stretch);
    CheckUserauthority = new QCheckBox(QStringLiteral("启用权限"), FrameUser);
    CheckUserauthority->setObjectName(QStringLiteral("CheckUserauthority"));
    // Stays hidden until iniLVUser has found that the current user may manage accounts.
    CheckUserauthority->hide();
    CmdAddUser = namedButton(FrameUser, "添加", "CmdAddUser");
    CmdDelUser = namedButton(FrameUser, "删除", "CmdDelUser");
    CmdUserProperty = namedButton(FrameUser, "属性", "CmdUserProperty");
    // Created without a title on purpose: CmdSetMima_Click takes an empty title to mean that no
    // user has been picked yet.
    FrameMima = new QGroupBox(FrameUser);
    FrameMima->setObjectName(QStringLiteral("FrameMima"));
    CmdSetMima = namedButton(FrameMima, "设置密码...", "CmdSetMima");
    auto *mima = new QVBoxLayout(FrameMima);
    mima->addWidget(CmdSetMima);
    lbltips = new QLabel(FrameUser);
    lbltips->setObjectName(QStringLiteral("lbltips"));
    lbltips->setWordWrap(true);
    QPushButton *quit = quitButton(UserPage);

    auto *side = new QVBoxLayout;
    side->addWidget(CheckUserauthority);
    for (QPushButton *b : {CmdAddUser, CmdDelUser, CmdUserProperty})
        side->addWidget(b);
    side->addWidget(FrameMima);
    side->addWidget(lbltips);
    side->addStretch(1);
    side->addWidget(quit);
    auto *framed = new QHBoxLayout(FrameUser);
    framed->addWidget(LVUser, 1);
    framed->addLayout(side);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(FrameUser);

    // Only a user's own click stores the switch, not setting it from the
    // stored value.
    connect(CheckUserauthority, &QCheckBox::clicked, this, &frmSysSet::setQiYongAuthority);
    // The signal's item and column are dropped; the slot asks currentUser for the row instead.
    connect(LVUser, &QTreeWidget::itemClicked, this, &frmSysSet::LVUser_ItemClick);
    connect(LVUser, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // Moving with the keys chooses a user as a click does.
        if (current && LVUser->hasFocus())
            LVUser_ItemClick();
    });
    connect(LVUser, &QTreeWidget::itemDoubleClicked, this, &frmSysSet::CmdUserProperty_Click);
    connect(CmdAddUser, &QPushButton::clicked, this, &frmSysSet::CmdAddUser_Click);
    connect(CmdDelUser, &QPushButton::clicked, this, &frmSysSet::CmdDelUser_Click);
    connect(CmdUserProperty, &QPushButton::clicked, this, &frmSysSet::CmdUserProperty_Click);
    connect(CmdSetMima, &QPushButton::clicked, this, &frmSysSet::CmdSetMima_Click);
    return page;
}

// Rebuilds the list from the stored accounts and shows or hides the rights switch. It is also
// handed to the user editor as a callback and run after a delete, so it has to cope with a list
// that is already filled and a chosen user who no longer exists.
void frmSysSet::iniLVUser()
{
    try {
        // Without the right the switch is hidden and the list is left as it stands, not emptied.
        if (!canManageUsers(gstrUser)) {
            CheckUserauthority->hide();
            return;
        }
        CheckUserauthority->show();
        // Read before the list is cleared: if this throws, the old rows are still there.
        const std::vector<UserListItem> users = userListItems();
        // The user chosen stays chosen, so that the buttons act on the one
        // the password frame names.
        const QString chosen = currentUser();
        LVUser->clear();
        const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogInfoView);
        for (const UserListItem &user : users) {
            auto *item = new QTreeWidgetItem(LVUser, {user.name, user.group});
            item->setIcon(0, icon);
            // The clear above left no current item, so the first matching row becomes current and
            // a later row of the same name cannot take its place. If the chosen user was deleted,
            // no row matches and currentUser returns an empty name.
            if (!chosen.isEmpty() && user.name == chosen && !LVUser->currentItem())
                LVUser->setCurrentItem(item);
        }
    } catch (const DbError &e) {
        // The list keeps what it showed.
        logPassed(e, "user list not read");
    }
}

// Sets the box from the stored switch; when rightsSwitch gives no value the box keeps its state. A
// DbError is not caught here, so callers must handle it.
void frmSysSet::getQiYongAuthority()
{
    if (const std::optional<bool> on = rightsSwitch())
        CheckUserauthority->setChecked(*on);
}

// The click has already flipped the box when this runs, so isChecked is the new value, and a
// refused or failed change has to be undone by reading the stored one back. That setChecked does
// not emit clicked, so the slot does not start itself again.
void frmSysSet::setQiYongAuthority()
{
    try {
        // The box is shown only to those who manage users.
        if (refuseWithoutRight()) {
            getQiYongAuthority();
            return;
        }
        storeRightsSwitch(CheckUserauthority->isChecked());
    } catch (const DbError &e) {
        showError(e, QStringLiteral("权限开关没有保存："));
        // The box shows what is stored.
        try {
            getQiYongAuthority();
        } catch (const DbError &) {
        }
    }
}

// Name in the first column of the current row, or an empty string when no row is current; the
// handlers test for that emptiness.
QString frmSysSet::currentUser() const
{
    const QTreeWidgetItem *item = LVUser->currentItem();
    return item ? item->text(0) : QString();
}

void frmSysSet::LVUser_ItemClick()
{
    const QString name = currentUser();
    if (name.isEmpty())
        return;
    // Giving the frame a title is also what lets CmdSetMima_Click go on.
    FrameMima->setTitle(name + QStringLiteral("  的密码"));
    lbltips->setText(QStringLiteral("要设置\"") + name + QStringLiteral("\"的密码,请单击\"设置密码\"。"));
}

// True means the action was refused and the user already told, so callers just return. The callers
// keep it inside their try block, because the rights check may throw DbError.
bool frmSysSet::refuseWithoutRight()
{
    if (canManageUsers(gstrUser))
        return false;
    msgError(QStringLiteral("当前用户 '") + gstrUser + QStringLiteral("' 的权限不够，请与系统管理员联系!"));
    return true;
}

void frmSysSet::CmdAddUser_Click()
{
    try {
        if (refuseWithoutRight())
            return;
        frmSetUser editor(this);
        editor.setWindowTitle(QStringLiteral("添加新用户"));
        editor.CmdOK->setText(QStringLiteral("添加"));
        editor.Txtid->setText(QString::number(getUserId(currentUser())));
        // The editor calls this to refresh the list behind it. Capturing this is sound because the
        // editor is a local that ends before the handler returns.
        editor.iniLVUser = [this] { iniLVUser(); };
        editor.exec();
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmSysSet::CmdUserProperty_Click()
{
    try {
        if (refuseWithoutRight())
            return;
        const QString name = currentUser();
        if (name.isEmpty()) {
            msgInfo(QStringLiteral("请您先选择一个用户!"));
            return;
        }
        // Checked before the editor opens, so the built-in account cannot be reached by the button
        // or by a double click, which shares this slot.
        if (name == builtinUserName()) {
            msgError(QStringLiteral("帐号--管理员为内置帐号不能修改其属性!"));
            return;
        }
        frmSetUser editor(this);
        editor.setWindowTitle(QStringLiteral("修改用户属性"));
        editor.CmdOK->setText(QStringLiteral("保存"));
        editor.Txtid->setText(QString::number(getUserId(name)));
        editor.ComboUser->setEditText(name);
        editor.iniLVUser = [this] { iniLVUser(); };
        editor.exec();
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmSysSet::CmdDelUser_Click()
{
    try {
        if (refuseWithoutRight())
            return;
        // Kept in a local so that the account deleted is the one named in the question.
        const QString name = currentUser();
        if (name.isEmpty()) {
            msgInfo(QStringLiteral("请您先选择一个用户!"));
            return;
        }
        if (name == builtinUserName()) {
            msgError(QStringLiteral("帐号--管理员为内置帐号不能删除!"));
            return;
        }
        if (!msgYesNo(QStringLiteral("您确定要删除用户--") + name + QStringLiteral("?")))
            return;
        deleteUser(name);
    } catch (const DbError &e) {
        showError(e, QStringLiteral("用户没有删除："));
    }
    // Outside the try, so the list is reread after a failed delete as well as a successful one;
    // the early returns above skip it.
    iniLVUser();
}

void frmSysSet::CmdSetMima_Click()
{
    // A user deleted since the click leaves no one to set it for.
    if (FrameMima->title().isEmpty() || currentUser().isEmpty()) {
        msgError(QStringLiteral("请您指定用户以便设置密码!"));
        return;
    }
    try {
        if (!canManageUsers(gstrUser))
            return;
        frmUserPwd dialog(this);
        // The dialog knows the account by this number alone, so it must be set before exec.
        dialog.Txtid->setText(QString::number(getUserId(currentUser())));
        dialog.exec();
    } catch (const DbError &e) {
        showError(e);
    }
}
