#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

// "帮助文件": each button opens its help document from the program folder
// with the desktop's handler.
// Menu: 帮助 → 帮助文件 (mnu_HelpNet), and the help button of the 自定义 tables'
//   dialogs.
class frmhelp : public QDialog {
    Q_OBJECT
public:
    explicit frmhelp(QWidget *parent = nullptr);

    QPushButton *CmdChengjiTongji;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QPushButton *Command4;
    QPushButton *Command5;
    QPushButton *cmdQuit;

    void CmdChengjiTongji_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void cmdQuit_Click();
};

// The help documents, by their file names in the program folder.
QStringList helpDocumentNames();
// Shows a file of the program folder with the desktop's handler; false
// when it is missing or no handler took it (the caller tells the user).
bool showProgramFile(const QString &name);
// Opens a document of the program folder; a missing file or no handler
// for it is told, naming the file.
void openHelpDocument(const QString &name);
