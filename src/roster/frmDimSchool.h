#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

// The school record dialog ("定义学校"): the school's name, which is
// required, and its code, district name and district code. Every closing
// stores the four boxes; the dialog cannot be closed while the name is
// empty. The record is the whole school's: to a user whose rights are not,
// the boxes are read only, 修改 is refused and closing stores nothing.
// Menu: none; shown after 文件 → 新建文件 (mnu_new) makes a file, through the command
//   "frmDimSchool".
class frmDimSchool : public QDialog {
    Q_OBJECT
public:
    explicit frmDimSchool(QWidget *parent = nullptr);

    QGroupBox *FrameDimSchool;
    QLineEdit *txtRegion;
    QLineEdit *txtregionCode;
    QLineEdit *txtSchool;
    QLineEdit *txtSchoolcode;
    QPushButton *CmdOK;
    QPushButton *Cmd;

    void Form_Load();
    void loadSchool();
    bool saveSchool();
    void CmdOK_Click();
    void Cmd_Click();

    // Every way of closing (返回, the close box, Escape) comes here.
    void done(int result) override;

private:
    // Stores the boxes; false when the dialog must stay open.
    bool Form_Unload();

    bool m_mayWrite = false; // the opening user's rights are the whole school's
};

// The dialog in the command registry, under its own name, for the main
// window's new-database command.
void registerRosterCommands();
