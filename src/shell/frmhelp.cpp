/*
 * Opens the help documents that lie in the program folder and offers them as a column of buttons.
 * Each document button passes a fixed file name to openHelpDocument, which tries showProgramFile
 * and turns a false result into a message. The free functions do not depend on the dialog, so
 * other code can open a document or list the names without it.
 */
#include "frmhelp.h"
#include "Paths.h"

#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"

#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These must equal the file names in the program folder exactly; the buttons and helpDocumentNames
// share them, so a rename is made here once.
const QString kScores = QStringLiteral("HowToUlvo.docx");
const QString kDivision = QStringLiteral("HowTodic.docx");
const QString kRooms = QStringLiteral("如何考场编排.docx");
const QString kCustom = QStringLiteral("新增自定义表说明.xlsx");
const QString kAdvanced = QStringLiteral("高级使用.docx");

} // namespace

// Gives the names in the order of the dialog's buttons. A new document needs an entry here as well
// as its constant and button.
QStringList helpDocumentNames()
{
    return {kScores, kDivision, kRooms, kCustom, kAdvanced};
}

bool showProgramFile(const QString &name)
{
    const QString path = appFile(name);
    // isFile is false for a missing path and for a folder, and then the desktop's handler is not
    // tried at all.
    return QFileInfo(path).isFile() && showFileToUser(path);
}

void openHelpDocument(const QString &name)
{
    if (showProgramFile(name))
        return;
    // The ending chooses which program the message names: 新增自定义表说明.xlsx gets the Excel text, and
    // any other ending, such as that of 高级使用.docx, gets the Word text. Since showProgramFile
    // returns a plain false for both causes, the message names both the missing program and the
    // missing file.
    if (name.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        msgError(QStringLiteral("您可能还未安装Excel软件或者文件《%1》丢失。").arg(name));
    else
        msgError(QStringLiteral("您可能还未安装Word软件或者帮助文件《%1》已经丢失!").arg(name));
}

frmhelp::frmhelp(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("帮助文件"));
    auto *buttons = new ButtonRow(this, Qt::Vertical);
    CmdChengjiTongji = buttons->add(QStringLiteral("成绩统计"));
    Command1 = buttons->add(QStringLiteral("分班操作"));
    Command2 = buttons->add(QStringLiteral("考室编排"));
    Command3 = buttons->add(QStringLiteral("新增自定义表"));
    Command4 = buttons->add(QStringLiteral("高级应用"));
    Command5 = buttons->add(QStringLiteral("访问作者网站"));
    cmdQuit = buttons->add(QStringLiteral("返回"), ButtonRow::Cancel);
    // Runs after the last button is added, because findChildren sees just those that exist by now;
    // one added below would miss the common width.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setMinimumWidth(160);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buttons);

    connect(CmdChengjiTongji, &QPushButton::clicked, this, &frmhelp::CmdChengjiTongji_Click);
    connect(Command1, &QPushButton::clicked, this, &frmhelp::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmhelp::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmhelp::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmhelp::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmhelp::Command5_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmhelp::cmdQuit_Click);
}

void frmhelp::CmdChengjiTongji_Click()
{
    openHelpDocument(kScores);
}

void frmhelp::Command1_Click()
{
    openHelpDocument(kDivision);
}

void frmhelp::Command2_Click()
{
    openHelpDocument(kRooms);
}

void frmhelp::Command3_Click()
{
    openHelpDocument(kCustom);
}

void frmhelp::Command4_Click()
{
    openHelpDocument(kAdvanced);
}

void frmhelp::Command5_Click()
{
    // The program has no web site; the help menu's 访问网站 says the same.
    msgInfo(QStringLiteral("本程序暂时没有网站。"));
}

void frmhelp::cmdQuit_Click()
{
    reject();
}
