#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

// "关于中学Tallyra": the program's title, version and what it does.
// Menu: 帮助 → 关于版本 (mnu_About).
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *picIcon;
    QLabel *lblTitle;
    QLabel *lblVersion[3];
    QLabel *lblDescription;
    QPushButton *CmdOK;
    QPushButton *cmdSysInfo;

    void CmdOK_Click();
    // There is no system-information tool to start here; the box says so.
    void StartSysInfo();
};

// The program's picture: a score sheet with a rising line.
QPixmap aboutPicture(int size);
