/*
 * Shows the school's name and code and those of its region, and writes them back both from the 修改
 * button and when the dialog closes. The rights are asked while the dialog is built and kept in
 * m_mayWrite, which settles whether the boxes can be edited and whether closing saves; the button
 * asks afresh. Closing runs through done, where Form_Unload can hold the dialog open until a name
 * is given.
 */
#include "frmDimSchool.h"
#include "core/SchoolRecord.h"

#include "shell/SchoolWide.h"

#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QApplication>
#include <QVBoxLayout>

namespace {

void askForName()
{
    msgBox(QStringLiteral("请输入学校名称!"), MsgButtons::Ok, MsgIcon::Question);
}

const QString kCaption = QStringLiteral("定义学校");

} // namespace

frmDimSchool::frmDimSchool(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDimSchool"));
    setWindowTitle(kCaption);
    // A failed query is shown and the dialog still opens, with m_mayWrite keeping its earlier
    // value.
    try {
        m_mayWrite = schoolWideRefusal(kCaption).isEmpty();
    } catch (const DbError &e) {
        showError(e);
    }

    FrameDimSchool = new QGroupBox(QStringLiteral("学校属性"), this);
    auto *rows = new QGridLayout(FrameDimSchool);
    const auto row = [&](int at, const char *label, const char *name, const char *note) {
        auto *box = new QLineEdit(FrameDimSchool);
        box->setObjectName(QString::fromUtf8(name));
        box->setMinimumWidth(220);
        rows->addWidget(new QLabel(QString::fromUtf8(label), FrameDimSchool), at, 0);
        rows->addWidget(box, at, 1);
        rows->addWidget(new QLabel(QString::fromUtf8(note), FrameDimSchool), at, 2);
        return box;
    };
    txtRegion = row(0, "区县名称", "txtRegion", "可省略");
    txtregionCode = row(1, "区县代码", "txtregionCode", "可省略");
    txtSchool = row(2, "学校名称", "txtSchool", "(必  需)");
    txtSchoolcode = row(3, "学校代码", "txtSchoolcode", "可省略");
    // Read only in the window's colour.
    for (QLineEdit *box : {txtRegion, txtregionCode, txtSchool, txtSchoolcode})
        if (!m_mayWrite) {
            box->setReadOnly(true);
            QPalette p = box->palette();
            p.setColor(QPalette::Base, p.color(QPalette::Window));
            box->setPalette(p);
        }

    CmdOK = new QPushButton(QStringLiteral("修改"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    Cmd = new QPushButton(QStringLiteral("返回"), this);
    Cmd->setObjectName(QStringLiteral("Cmd"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them.
    CmdOK->setAutoDefault(false);
    Cmd->setAutoDefault(false);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(CmdOK);
    buttons->addWidget(Cmd);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(FrameDimSchool, 1);
    layout->addLayout(buttons);

    // The tab order starts at the required school name, which also gets the focus, and reaches the
    // two region boxes last.
    setTabOrder(txtSchool, txtSchoolcode);
    setTabOrder(txtSchoolcode, CmdOK);
    setTabOrder(CmdOK, Cmd);
    setTabOrder(Cmd, txtRegion);
    setTabOrder(txtRegion, txtregionCode);

    connect(CmdOK, &QPushButton::clicked, this, &frmDimSchool::CmdOK_Click);
    connect(Cmd, &QPushButton::clicked, this, &frmDimSchool::Cmd_Click);
    Form_Load();
    txtSchool->setFocus();
}

void frmDimSchool::Form_Load()
{
    loadSchool();
}

void frmDimSchool::loadSchool()
{
    try {
        // The :: picks the free function that reads the record; the bare name would mean this
        // member.
        const SchoolRecord s = ::loadSchool();
        txtRegion->setText(s.region);
        txtregionCode->setText(s.regionCode);
        txtSchool->setText(s.name);
        txtSchoolcode->setText(s.code);
    } catch (const DbError &e) {
        showError(e);
    }
}

bool frmDimSchool::saveSchool()
{
    // The four values go by position, so their order must follow the fields of SchoolRecord.
    // Callers take false to mean that the name is missing.
    return ::saveSchool({txtRegion->text(), txtregionCode->text(), txtSchool->text(), txtSchoolcode->text()});
}

void frmDimSchool::CmdOK_Click()
{
    try {
        if (!checkSchoolWide(kCaption))
            return;
        if (saveSchool())
            msgInfo(QStringLiteral("成功保存!"));
        else
            askForName();
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmDimSchool::Cmd_Click()
{
    // An empty name is caught here before closing starts; otherwise close leads on to done, which
    // saves.
    if (m_mayWrite && txtSchool->text().isEmpty()) {
        askForName();
        return;
    }
    close();
}

// Returns false only when saveSchool turns the record down, which keeps the dialog open.
bool frmDimSchool::Form_Unload()
{
    // Who may not write the record leaves it as it is.
    if (!m_mayWrite)
        return true;
    try {
        if (!saveSchool()) {
            askForName();
            return false;
        }
    } catch (const DbError &e) {
        // A record that cannot be written must not hold the user here.
        showError(e);
    }
    return true;
}

// Escape, the title bar and the 返回 button all end here, so none of them skips the save. Returning
// without calling QDialog::done leaves the dialog open.
void frmDimSchool::done(int result)
{
    if (!Form_Unload())
        return;
    QDialog::done(result);
}
