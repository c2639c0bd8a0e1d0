#pragma once

#include "core/Exam.h"
#include "core/PendingDefaults.h"

#include <QDialog>

class BoundGrid;
class ClassTopXCaller;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "班级前几名": the top-X limit of every class of one exam, edited in a grid,
// and the statistics range "班级前X名" applied for the report dialog that
// opened it (read through its class top-X interface).
// Menu: none; "定义" of the class top-X range in every report dialog and in the
//   自定义 tables' dialogs of 成绩明细表.
class frmclsx : public QDialog {
    Q_OBJECT
public:
    explicit frmclsx(ClassTopXCaller &caller, QWidget *parent = nullptr);
    ~frmclsx() override;

    // Shows the dialog for a caller, its exam in the four boxes.
    static void open(ClassTopXCaller &caller, QWidget *parent);

    void Form_Load();
    void cmdAdd_Click();
    void bindClsx(const QString &year, const QString &xueqi, const QString &testt, const QString &grade);
    void CmdApply_Click();
    void cmdQuit_Click();
    void done(int result) override;

    QLineEdit *CmbYear, *CmbXueqi, *cmbTesttype, *cmbNj;
    QLabel *gridCaption;
    BoundGrid *grid;
    QPushButton *cmdAdd, *CmdApply, *cmdQuit;
    QLabel *lbl, *lbltips;
    QProgressBar *ProBar;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void iniClsxGrid();
    void showCaptions();
    void holdDefaults(const Exam &exam);
    void leave();

    ClassTopXCaller &m_caller;
    // The limits of the user's classes that have none yet, shown at 30 and
    // stored with 应用 or an edited limit; leaving writes nothing.
    PendingDefaults m_defaults;
};
