#pragma once

#include "platform/grid/BoundGrid.h"
#include "platform/ui/Progress.h"

#include <QDialog>
#include <memory>

class PickBox;
class RosterRights;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

// The teacher table editor ("科任老师、班主任定义表"): the head teacher and
// the subject teachers of every class of one school year and grade (tte).
// Rows are written as the cursor leaves them; a row stored without a class
// above 0 is a placeholder ("空白记录") and goes when the editor closes.
// Menu: 名单 → 科任教师名单 (mnu_tename).
class frmSubOrMasterTeacher : public QDialog {
    Q_OBJECT
public:
    explicit frmSubOrMasterTeacher(QWidget *parent = nullptr);
    ~frmSubOrMasterTeacher() override;

    QComboBox *cmbXL;
    QComboBox *cmbNJ;
    QLabel *gridCaption;
    BoundGrid *grid;
    QProgressBar *pro;
    QPushButton *cmdImport;
    QPushButton *cmdOutPut;
    QPushButton *cmdDel;
    QPushButton *cmdDisplayOrHideFields;
    QPushButton *CmdEnterFX;
    QPushButton *cmdHelp;
    QPushButton *cmdQuit;
    QLabel *Label2;
    QLabel *lbltips;
    QMenu *mnu_Function;

    void cmbXL_Click();
    void cmbNJ_Click() { cmbXL_Click(); }
    void cmdDel_Click();
    void mnu_copy_Click();
    void mnu_paste_Click();
    void cmdImport_Click();
    void cmdOutPut_Click();
    void CmdEnterFX_Click();
    void cmdHelp_Click();
    void cmdDisplayOrHideFields_Click();
    void grid_Click();
    Progress progress();

    // Every way of closing: the placeholder rows go.
    void done(int result) override;

private:
    void guardTeGrid();
    void connectControls();
    void iniTeForm();
    void setTeGridCaption();

    std::unique_ptr<PickBox> m_year;
    std::unique_ptr<PickBox> m_grade;
    std::unique_ptr<RosterRights> m_rights;
    bool m_unloaded = false;
};
