#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TickList;

// The subject dialog ("增加或删除科目"): adds a subject (the program then
// restarts, so that its columns exist before scores are typed), marks one
// deleted (its column leaves the score grid at once), and chooses with the
// ticks which subjects the score grid shows.
// Menu: 编辑 → 增加科目 and 删除科目 (mnu_AddSubject; 删除科目 runs the same command).
class addOrDelSub : public QDialog {
    Q_OBJECT
public:
    explicit addOrDelSub(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *txtSub;
    QLabel *Label2;
    TickList *lstSubs;
    QPushButton *cmdAdd;
    QPushButton *cmdDel;
    QPushButton *cmdSave;
    QPushButton *quit;
    QPushButton *cmdHelp;
    QGroupBox *helpFrame;

    void fillSubCheckList();
    bool isSubInList() const;
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdSave_Click() { applySubVisibility(); }
    void applySubVisibility();
    void cmdHelp_Click();
    void quit_Click() { reject(); }
};

// The dialog under the items that open it: 增加科目 of the edit menu and of
// the column pop-up, 删除科目 of the edit menu, and the settings dialog.
void registerSubjectCommands();
