#pragma once

#include "platform/grid/BoundGrid.h"

#include <QDialog>
#include <functional>
#include <memory>

class PickBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class frmChangeClsLbl;

// A division platform: the class roll of one destination year and grade in
// an editable grid, the source exam whose scores rank the students, and the
// buttons that divide, renumber, swap class labels and restore the roll.
// The general platform "通用分班" and the arts/science platform "文理分班" are
// this one window in two kinds; they differ in caption, button order, the
// division dialogs they open and the tags they give the shared dialogs.
// Menu: 分班 → 通用分班 (mnu_generalDiC) and 分班 → 文理分班 (mnu_WenliDic).
class frmGeneraldic : public QDialog {
    Q_OBJECT
public:
    enum class Kind { General, Wenli };

    explicit frmGeneraldic(Kind kind = Kind::General, QWidget *parent = nullptr);
    ~frmGeneraldic() override;

    Kind kind() const { return m_kind; }

    // Destination.
    QComboBox *CmbXL;
    QComboBox *cmbNj;
    QLineEdit *txtClss;
    QListWidget *lstClss;
    QLabel *gridCaption;
    BoundGrid *grid;
    // Source.
    QGroupBox *fraSouDataCaption;
    QComboBox *CmbSouXL;
    QComboBox *CmbXueqi;
    QComboBox *CmbSouNJ;
    QComboBox *CmbTestt;
    // Buttons (the restore button is named CmdRestoreScore on the
    // arts/science platform).
    QPushButton *cmdBalance;
    QPushButton *cmdJindu;
    QPushButton *cmdChangCls;
    QPushButton *cmdNumAgain;
    QPushButton *cmdRestore;
    QPushButton *cmdQuit;
    QMenu *pop_menu;

    // The column whose heading was clicked last, -1 before any.
    qint16 headerColumn = -1;

    // Reloads caption, class count, class list and roll for the
    // destination; the division dialogs call it after a run.
    void cmbNj_Click();
    void txtClss_Change();
    void lstClss_Click();
    void souCombo_Click();
    void CmbTestt_Click();
    void cmdBalance_Click();
    void cmdJindu_Click();
    void cmdChangCls_Click();
    void cmdNumAgain_Click();
    void cmdRestore_Click();
    void mnu_Hidefield_Click();
    void mnu_display_Click();
    // A new row is begun in the grid.
    void grid_OnAddNew();
    // After a cell of the grid's row changed.
    void grid_AfterColUpdate(int row, int column);

    // Caption, year, grade and class lists of the label swap; a database
    // failure reaches the caller.
    void showChangeClsLbl(frmChangeClsLbl &dialog);
    // The passing choice, or false after its message.
    bool checkDicInput();
    QString classLabel() const;

    // Runs the closing steps; every way of closing comes here.
    void done(int result) override;

private:
    void iniDicPlatform();
    void iniDicGridCaption();
    void iniDicSouCombos();
    void showDicSouCaption();
    void setDicClsCount();
    void fillDicClsList();
    void showDicGridCaption();
    void bindDicRoster();
    void lockDicRoster();
    void Form_Unload();

    Kind m_kind;
    std::unique_ptr<PickBox> m_year, m_grade, m_souYear, m_xueqi, m_souGrade, m_testt;
    bool m_unloaded = false;
};
