/*
 * Edits one account: its names, its type, its menu rights and the grades, classes and subjects it
 * covers. buildPages creates and connects the widgets, then iniFrmSetUser fills them. From then on
 * a change of ComboUser's text runs loadUser, which applies the defaults of the account's type and
 * then lays the stored rights over them. CmdOK checks the name and the class count, and saveUser
 * gathers the widgets back into a UserAccount. Between load and save the widgets themselves hold
 * the state.
 */
#include "frmSetUser.h"
#include "Users.h"

#include "core/ListFillers.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Class numbers are 16-bit.
constexpr double kMaxClasses = 32767;

// Relies on the MultiSelection mode set by newList, in which selecting one item leaves the others
// selected.
void selectAll(QListWidget *list, bool selected = true)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(selected);
}

// Walks the rows rather than asking for selectedItems, so the texts come in list order, whatever
// order they were clicked in.
QStringList selectedTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    return out;
}

QListWidget *newList(QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    return list;
}

} // namespace

// The widgets have to exist before iniFrmSetUser writes to them. A database failure while filling
// is shown, and the dialog still opens with what was filled up to then.
frmSetUser::frmSetUser(QWidget *parent) : QDialog(parent)
{
    buildPages();
    try {
        iniFrmSetUser();
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmSetUser::buildPages()
{
    SSTab = new QTabWidget(this);

    // 常   规
    auto *general = new QWidget;
    ComboUser = new QComboBox(general);
    ComboUser->setEditable(true);
    // Enter in the name box must not add the typed name to the list of accounts.
    ComboUser->setInsertPolicy(QComboBox::NoInsert);
    ComboUser->lineEdit()->setMaxLength(100);
    txtFun = new QLineEdit(general);
    txtFun->setMaxLength(200);
    txtDescription = new QLineEdit(general);
    txtDescription->setMaxLength(200);
    Txtid = new QLineEdit(general);
    Txtid->setVisible(false);
    makeNumberBox(Txtid, QStringLiteral("用户编号"), NumberBox::Integer);
    auto *form = new QFormLayout(general);
    form->addRow(QStringLiteral("用户名:"), ComboUser);
    form->addRow(QStringLiteral("全  名:"), txtFun);
    form->addRow(QStringLiteral("说  明:"), txtDescription);
    form->addRow(Txtid);
    SSTab->addTab(general, QStringLiteral("常   规"));

    // 组成员
    auto *groups = new QWidget;
    const char *const types[3] = {"超级用户", "统分用户", "其    它"};
    const char *const notes[2] = {"用户具有不受限制的访问权(管理组)", "用户具有统分特定年级、科目的访问权(统分组)"};
    auto *grid = new QGridLayout(groups);
    for (int i = 0; i < 3; ++i) {
        OptType[size_t(i)] = new QRadioButton(QString::fromUtf8(types[i]), groups);
        grid->addWidget(OptType[size_t(i)], i, 0);
        if (i < 2)
            grid->addWidget(new QLabel(QString::fromUtf8(notes[i]), groups), i, 1);
        // clicked comes from the user's click and not from setChecked, so code that checks a
        // button has to run OptType_Click itself, as chooseType does.
        connect(OptType[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptType_Click(i); });
    }
    CmbOthers = new QComboBox(groups);
    CmbOthers->setEditable(false);
    grid->addWidget(CmbOthers, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    // activated likewise comes from the user's choice and not from setCurrentIndex, which is why
    // iniCmbGroups and loadUser call CmbOthers_Click themselves.
    connect(CmbOthers, &QComboBox::activated, this, [this] { CmbOthers_Click(); });
    SSTab->addTab(groups, QStringLiteral("组成员"));

    // 基本权限 (0 to 24), 扩展权限 (25 to 50)
    const QStringList captions = menuRightCaptions();
    for (int page = 0; page < 2; ++page) {
        auto *w = new QWidget;
        auto *g = new QGridLayout(w);
        const int first = page == 0 ? 0 : 25;
        const int last = page == 0 ? 24 : kMenuRightCount - 1;
        for (int j = first; j <= last; ++j) {
            // The place of a box in ItemQX is the number saved for its right, so reordering the
            // captions would make saved rights point at other boxes.
            ItemQX[size_t(j)] = new QCheckBox(captions[j], w);
            // Four boxes go in a row: j = 30 on the second page lies 5 places after 25, which
            // gives row 1, column 1.
            g->addWidget(ItemQX[size_t(j)], (j - first) / 4, (j - first) % 4);
        }
        SSTab->addTab(w, page == 0 ? QStringLiteral("基本权限") : QStringLiteral("扩展权限"));
    }

    // 成绩管理权限
    auto *scores = new QWidget;
    lstNJ = newList(scores);
    TxtCls = new QLineEdit(scores);
    lstCls = newList(scores);
    lstSubs = newList(scores);
    auto *sg = new QGridLayout(scores);
    sg->addWidget(new QLabel(QStringLiteral("年    级"), scores), 0, 0);
    auto *clsRow = new QHBoxLayout;
    clsRow->addWidget(new QLabel(QStringLiteral("最大班级"), scores));
    clsRow->addWidget(TxtCls);
    sg->addLayout(clsRow, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("科     目"), scores), 0, 2);
    sg->addWidget(lstNJ, 1, 0);
    sg->addWidget(lstCls, 1, 1);
    sg->addWidget(lstSubs, 1, 2);
    // A fraction of a class count rounds half to even.
    makeNumberBox(TxtCls, QStringLiteral("最大班级"), NumberBox::RoundedInteger);
    setNumberBoxMost(TxtCls, kMaxClasses);
    // A typed count and the one set by iniFrmSetUser both fill lstCls through this signal.
    connect(TxtCls, &QLineEdit::textChanged, this, [this] { iniLstClsOfUser(); });
    SSTab->addTab(scores, QStringLiteral("成绩管理权限"));

    CmdOK = new QPushButton(QStringLiteral("保存"), this);
    CmdCancel = new QPushButton(QStringLiteral("返回"), this);
    for (QPushButton *b : {CmdOK, CmdCancel}) {
        // With both switched off, Enter in a text box neither saves nor closes.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(CmdOK, &QPushButton::clicked, this, &frmSetUser::CmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmSetUser::CmdCancel_Click);
    // Typed or chosen, every change of the name loads that account.
    connect(ComboUser, &QComboBox::currentTextChanged, this, [this] {
        try {
            loadUser();
        } catch (const DbError &e) {
            showError(e);
        }
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab);
    layout->addLayout(buttons);
    resize(560, 420);
}

// Grades, subjects and the class count come before iniCmbGroups, because that ends in
// CmbOthers_Click, which selects entries in those lists. Filled later, they would start with
// nothing selected.
void frmSetUser::iniFrmSetUser()
{
    ListWidgetAdapter grades(lstNJ, false);
    iniLstGrade(grades);
    ListWidgetAdapter subjects(lstSubs, false);
    iniLstSubs(subjects, false);
    iniComboUser();
    TxtCls->setText(QString::number(getLastCls()));
    iniCmbGroups();
}

void frmSetUser::iniComboUser()
{
    // Filling the box must not load an account.
    const QSignalBlocker quiet(ComboUser);
    ComboUser->clear();
    ComboUser->addItems(userNames());
    ComboUser->setCurrentIndex(-1);
    ComboUser->setEditText(QString());
}

// Starts on the first group and applies its defaults, so the rights pages are already set although
// no type button is checked yet. Without groups nothing is ticked here.
void frmSetUser::iniCmbGroups()
{
    CmbOthers->clear();
    CmbOthers->addItems(subjectGroups());
    if (CmbOthers->count() > 0) {
        CmbOthers->setCurrentIndex(0);
        CmbOthers_Click();
    }
}

// Lists the classes 1 to n for the count n in TxtCls: 3 gives 1班, 2班 and 3班, and 0 gives an empty
// list. The list is built anew, so a change of the count loses the selection made before.
// m_fillingCls turns away a nested call while the list is being filled.
void frmSetUser::iniLstClsOfUser()
{
    if (m_fillingCls)
        return;
    m_fillingCls = true;
    lstCls->clear();
    // A text that is no class count lists no class; it is refused when saved.
    if (const std::optional<double> value = numberBoxValue(TxtCls)) {
        const int n = int(*value);
        for (int i = 1; i <= n; ++i)
            lstCls->addItem(QString::number(i) + QStringLiteral("班"));
    }
    m_fillingCls = false;
}

int frmSetUser::chosenType() const
{
    for (int i = 0; i < 3; ++i)
        if (OptType[size_t(i)]->isChecked())
            return i;
    return -1;
}

// Types 0 and 1 both tick every right and select every entry; 0 also locks the controls, while 1
// leaves them open to be narrowed down. Type 2 takes its defaults from the chosen group. What was
// ticked by hand before is overwritten.
void frmSetUser::OptType_Click(int index)
{
    if (index == 2) {
        CmbOthers_Click();
        return;
    }
    const bool locked = index == 0;
    for (QCheckBox *box : ItemQX) {
        box->setChecked(true);
        box->setEnabled(!locked);
    }
    if (lstNJ->count() > 0) {
        lstNJ->setEnabled(!locked);
        selectAll(lstNJ);
    }
    TxtCls->setEnabled(!locked);
    lstCls->setEnabled(!locked);
    selectAll(lstCls);
    lstSubs->setEnabled(!locked);
    selectAll(lstSubs);
}

// A subject group starts with rights 7 and 22, all grades, all classes and the subject whose text
// equals the one groupSubject gives. If no entry equals it, no subject stays selected. The
// controls are enabled again because type 0 may have locked them.
void frmSetUser::CmbOthers_Click()
{
    for (QCheckBox *box : ItemQX) {
        box->setChecked(false);
        box->setEnabled(true);
    }
    ItemQX[22]->setChecked(true);
    ItemQX[7]->setChecked(true);
    if (lstNJ->count() > 0) {
        lstNJ->setEnabled(true);
        selectAll(lstNJ);
    }
    TxtCls->setEnabled(true);
    lstCls->setEnabled(true);
    selectAll(lstCls);
    lstSubs->setEnabled(true);
    const QString subject = groupSubject(CmbOthers->currentText());
    for (int i = 0; i < lstSubs->count(); ++i)
        lstSubs->item(i)->setSelected(lstSubs->item(i)->text() == subject);
}

// index must be 0, 1 or 2, as OptType is indexed without a check.
void frmSetUser::chooseType(int index)
{
    OptType[size_t(index)]->setChecked(true);
    OptType_Click(index);
}

// Runs at each change of the name box, so it also meets half-typed names. When no account is
// found, Txtid alone is changed and the pages keep what they show.
void frmSetUser::loadUser()
{
    const qint32 id = getUserId(ComboUser->currentText());
    Txtid->setText(QString::number(id));
    const std::optional<UserAccount> account = readUserAccount(id);
    if (!account)
        return;
    if (account->fullName)
        txtFun->setText(*account->fullName);
    if (account->description)
        txtDescription->setText(*account->description);

    // The type has to come before the rights: it resets the boxes and lists, and in the reverse
    // order its defaults would wipe out the stored rights.
    switch (account->type) {
    case UserType::Super:
        chooseType(0);
        break;
    case UserType::Scorer:
        chooseType(1);
        break;
    case UserType::SubjectGroup: {
        OptType[2]->setChecked(true);
        // A group whose subject is gone is still shown, so that saving keeps it.
        int i = CmbOthers->findText(account->group);
        if (i < 0) {
            CmbOthers->addItem(account->group);
            i = CmbOthers->count() - 1;
        }
        CmbOthers->setCurrentIndex(i);
        CmbOthers_Click();
        break;
    }
    case UserType::None:
        break;
    }
    // Type 0 has everything ticked and locked; going on would unlock it.
    if (chosenType() == 0)
        return;

    // The rights, entry by entry.
    const RightsText rights = parseRights(account->rights);
    // Each box is either ticked or cleared here, so no tick is left over from the defaults of the
    // type.
    for (int j = 0; j < kMenuRightCount; ++j) {
        ItemQX[size_t(j)]->setEnabled(true);
        ItemQX[size_t(j)]->setChecked(rights.items.contains(j));
    }
    lstNJ->setEnabled(true);
    for (int i = 0; i < lstNJ->count(); ++i)
        lstNJ->item(i)->setSelected(rights.entries.contains(lstNJ->item(i)->text()));
    lstCls->setEnabled(true);
    TxtCls->setEnabled(true);
    // A class is looked up with 班 in front of its text: the entry 班3班 selects the item 3班.
    for (int i = 0; i < lstCls->count(); ++i)
        lstCls->item(i)->setSelected(rights.entries.contains(QStringLiteral("班") + lstCls->item(i)->text()));
    lstSubs->setEnabled(true);
    for (int i = 0; i < lstSubs->count(); ++i)
        lstSubs->item(i)->setSelected(rights.entries.contains(lstSubs->item(i)->text()));
}

// The name is judged without its outer blanks. An empty one gets a plain reminder, another problem
// an error. On refusal the first tab is brought up before the focus is set, because ComboUser lies
// on it and a hidden page cannot take the focus.
bool frmSetUser::checkUserInput()
{
    const QString name = ComboUser->currentText().trimmed();
    const QString why = userNameProblem(name);
    if (name.isEmpty())
        msgInfo(why);
    else if (!why.isEmpty())
        msgError(why);
    else
        return true;
    SSTab->setCurrentIndex(0);
    ComboUser->setFocus();
    return false;
}

// A write that fails leaves as an exception, which CmdOK_Click catches as AppError.
bool frmSetUser::saveUser()
{
    UserAccount account;
    account.name = ComboUser->currentText();
    account.fullName = txtFun->text();
    account.description = txtDescription->text();
    // The cast needs the UserType values to match the button order that loadUser uses: Super 0,
    // Scorer 1, SubjectGroup 2. With no button checked chosenType gives -1.
    account.type = UserType(chosenType());
    if (account.type == UserType::SubjectGroup)
        account.group = CmbOthers->currentText();
    QList<int> items;
    for (int j = 0; j < kMenuRightCount; ++j)
        if (ItemQX[size_t(j)]->isChecked())
            items << j;
    // With boxes 7 and 22 ticked, items is {7, 22}, and loadUser ticks the same boxes again by
    // these numbers.
    account.rights = buildRightsText(items, selectedTexts(lstNJ), selectedTexts(lstCls), selectedTexts(lstSubs));
    writeUserAccount(account);
    return true;
}

void frmSetUser::CmdOK_Click()
{
    // The classes saved are the ones the count lists.
    if (!checkUserInput() || !takeNumberBox(TxtCls))
        return;
    const QString name = ComboUser->currentText().trimmed();
    try {
        saveUser();
    } catch (const AppError &e) {
        showError(e, QStringLiteral("用户--") + name + QStringLiteral("保存失败："));
        return;
    }
    // The button's caption, set by the opener, decides the message and nothing else; adding and
    // changing are saved by the same call.
    if (CmdOK->text() == QStringLiteral("添加"))
        msgInfo(QStringLiteral("成功添加用户--") + name);
    else
        msgInfo(QStringLiteral("成功修改用户--") + name);
    // The callback may be unset, and calling an empty std::function throws. The dialog stays open
    // after a save.
    if (iniLVUser)
        iniLVUser();
}

void frmSetUser::CmdCancel_Click()
{
    if (iniLVUser)
        iniLVUser();
    reject();
}
