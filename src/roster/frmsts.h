#pragma once

// Menu: 名单 → 学生信息名单 (mnu_StName).

#include "platform/grid/BoundGrid.h"
#include "platform/ui/Progress.h"

#include <QDialog>
#include <functional>
#include <memory>

class PickBox;
class RosterRights;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;

// The student list editor ("学生名单编辑"): the class roll of one school
// year and grade, class by class or the whole grade. Rows are written as
// the cursor leaves them; a new student gets a name record (tStu) whose ID
// the row keeps.
// The closing steps of a roll editor: the pending row written, the rows
// without a year deleted, and the main window's class list refilled when it
// shows the same year and grade.
void closeRollEditor(BoundGrid &grid, const QString &year, const QString &grade);

class frmsts : public QDialog {
    Q_OBJECT
public:
    explicit frmsts(QWidget *parent = nullptr);
    ~frmsts() override;

    // What other subsystems put behind the buttons; a button without one is
    // disabled. The student exchange installs the first three, the class
    // deletion the last.
    // 导入名单 once a grade, a workbook and its sheet are chosen: the import
    // dialog, which calls cmbNj_Click after a successful import.
    static std::function<void(frmsts &, const QString &file, const QString &sheet)> frmExcelSts;
    // 导出名单 once the checks and the save dialog have passed: writes the
    // roll of the year and grade (one class above 0, else the whole grade).
    static std::function<bool(const QString &file, const QString &year, const QString &grade, int cls,
                              const Progress &progress)> exportStsToExcel;
    // Excel格式: the description of the student file.
    static std::function<void()> frmExcelStsFormat;
    // 删除班级: the class deletion dialog, with this editor's year and grade;
    // it calls cmbNj_Click when it closes.
    static std::function<void(frmsts &)> frmDelSelCls;

    QComboBox *CmbXL;
    QComboBox *cmbNj;
    QLineEdit *txtClss;
    QListWidget *lstClss;
    QLabel *gridCaption;
    BoundGrid *grid;
    QPushButton *CmdImport;
    QPushButton *CmdOutPut;
    QPushButton *cmddel;
    QPushButton *CmdDelCls;
    QPushButton *Cmddisplay;
    QPushButton *CmdEnterFX;
    QPushButton *CmdExcelDataFormat;
    QPushButton *cmdQuit;
    QProgressBar *Pro;
    QMenu *pop_menu;
    QMenu *mnu_Shortcut;

    // The column whose header was clicked last.
    int headerColumn = 0;

    // The grade box's pick, public for the dialogs that change the roll.
    void cmbNj_Click();
    void CmbXL_Click();
    void lstClss_Click();
    void txtClss_Change();
    void grid_Click();
    void cmddel_Click();
    void CmdEnterFX_Click();
    void Cmddisplay_Click();
    void mnu_sheng_Click() { sortStsGrid(false); }
    void mnu_Desc_Click() { sortStsGrid(true); }
    void mnu_Hidefield_Click();
    void mnu_Copy_Click();
    void mnu_Paste_Click();
    void CmdImport_Click();
    void CmdOutPut_Click();
    void CmdExcelDataFormat_Click();
    void CmdDelCls_Click();
    void photoButton_Click(int row);

    // Runs the closing steps (placeholder rows deleted, the main window's
    // class list refilled); every way of closing comes here.
    void done(int result) override;

protected:
    // Esc is a cancel: the row being edited is taken back whole and the
    // dialog stays, showing the row as stored; with no row being edited it
    // closes, as 返回 does. (Esc in an open cell editor takes back that
    // cell only, as the editor's own.)
    void keyPressEvent(QKeyEvent *e) override;

public:
    QString classLabel() const;
    // Updates the buttons whose commands come from other subsystems.
    void refreshHooks();

private:
    void iniFrmsts();
    void setStsGridCaption();
    void setStsClsCount();
    void bindStsRoster();
    void fillStsClsList();
    void sortStsGrid(bool descending);
    void Form_Unload();

    std::unique_ptr<PickBox> m_year;
    std::unique_ptr<PickBox> m_grade;
    std::unique_ptr<RosterRights> m_rights;
    bool m_unloaded = false;
};
