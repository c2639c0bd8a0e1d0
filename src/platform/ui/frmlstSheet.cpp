/*
 * Lets the user pick one worksheet name from a list in a modal dialog. chooseSheet runs the whole
 * course: it builds the dialog, fills the box, blocks in exec and turns the outcome into a string.
 * CmdOK_Click accepts nothing but a non-empty entry, so an empty return value means that no sheet
 * was chosen.
 */
#include "frmlstSheet.h"

#include "Messages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmlstSheet::frmlstSheet(QWidget *parent) : QDialog(parent)
{
    Frame1 = new QGroupBox(QStringLiteral("请选定工作表"), this);
    CmbSheet = new QComboBox(Frame1);
    CmbSheet->setMinimumWidth(240);
    CmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdQuit = new QPushButton(QStringLiteral("返回"), this);

    auto *frame = new QVBoxLayout(Frame1);
    frame->addWidget(CmbSheet);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(cmdQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);

    connect(CmdOK, &QPushButton::clicked, this, &frmlstSheet::CmdOK_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmlstSheet::cmdQuit_Click);
}

void frmlstSheet::fillSheets(const QStringList &names)
{
    CmbSheet->clear();
    CmbSheet->addItems(names);
    CmbSheet->addItem(QString());
    // The blank entry is selected so that the user has to choose; with no names it is the sole
    // entry, at index 0.
    CmbSheet->setCurrentIndex(CmbSheet->count() - 1);
}

QString frmlstSheet::choice() const
{
    // The combo box keeps its text after a cancel, so the dialog's result decides.
    return result() == QDialog::Accepted ? CmbSheet->currentText() : QString();
}

void frmlstSheet::CmdOK_Click()
{
    if (CmbSheet->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请选择工作表!"));
        return;
    }
    accept();
}

void frmlstSheet::cmdQuit_Click()
{
    reject();
}

QString frmlstSheet::chooseSheet(const QString &path, const QStringList &names, QWidget *parent)
{
    frmlstSheet picker(parent);
    picker.setWindowTitle(path);
    picker.fillSheets(names);
    picker.exec();
    return picker.choice();
}
