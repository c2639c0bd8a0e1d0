#pragma once

#include "core/PendingDefaults.h"

#include <QDialog>
#include <memory>

class BoundGrid;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class WriteRights;

// "设置桌椅排列方式及考室地点": the rooms of one exam (every grade), their
// number, numbering, desk layouts, locations and grades, with the room
// workbook's import and export.
// Menu: 考试管理 → 考场参数... (mnu_TestCanShuAndZhuoYi).
class frmKaoShiCanShu : public QDialog {
    Q_OBJECT
public:
    explicit frmKaoShiCanShu(QWidget *parent = nullptr);

    QComboBox *CmbYear;
    QComboBox *CmbXueqi;
    QComboBox *cmbTesttype;
    QComboBox *CmbKaoShiNums;
    QComboBox *CmbKaoShiStart;
    QComboBox *cmbNj;
    BoundGrid *grid;
    QLabel *gridCaption; // the grid's caption bar
    QPushButton *CmdApplyKaoShiNums;
    QPushButton *cmdTianChong;
    QPushButton *CmdImport;
    QPushButton *CmdOutPut;
    QPushButton *cmdCal;
    QPushButton *cmdhelp;
    QPushButton *cmdQuit;
    QLabel *lblHelp;
    QProgressBar *Pro;
    QMenu *mnu_Shortcut;
    QAction *mnu_Copy;
    QAction *mnu_Paste;

    void Form_Load();
    // Binds the grid to the exam's rooms, creating the default rooms when
    // it has none.
    void loadKaoShiCanShu();
    void setGridCaption();
    void CmdApplyKaoShiNums_Click();
    void cmdTianChong_Click();
    void cmdCal_Click();
    void CmdImport_Click();
    void CmdOutPut_Click();
    void cmdhelp_Click();
    void cmdQuit_Click();
    void mnu_Copy_Click();
    void mnu_Paste_Click();

protected:
    void done(int result) override;

private:
    QString examText() const;
    // An exam's default rooms, until the user does something.
    PendingDefaults m_defaults;
    // The user's rights, read when the dialog opens.
    std::shared_ptr<const WriteRights> m_rights;
};
