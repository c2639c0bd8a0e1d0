#pragma once

#include "core/PendingDefaults.h"
#include "platform/grid/BoundGrid.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class PickBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

// The subject limits editor ("科目定义表"): full mark, level lines and
// coefficient of every subject of one school year and grade (tsubdim).
// While "系统自动换算" is ticked, a stored full mark sets the four lines to
// the percentages of the boxes.
// Menu: 编辑 → 定义科目 (mnu_DimSubs, an item kept hidden).
class frmDimSubs : public QDialog {
    Q_OBJECT
public:
    explicit frmDimSubs(QWidget *parent = nullptr);
    ~frmDimSubs() override;

    QComboBox *cmbXL;
    QComboBox *cmbNJ;
    QLabel *gridCaption;
    BoundGrid *grid;
    QLineEdit *txtEs;
    QLineEdit *txtLiang;
    QLineEdit *txtJige;
    QLineEdit *txtlows;
    QCheckBox *CheckAutoHuanShuan;
    QLabel *lblsystips;
    QPushButton *CmdReset;
    QPushButton *CmdDel;
    QPushButton *cmdAddSub;
    QPushButton *cmdHelp;
    QLabel *lbltips;
    QPushButton *cmdQuit;

    void cmbXL_Click();
    void CmdReset_Click();
    void CmdDel_Click();
    void cmdHelp_Click();
    // The four percentages as the full-mark conversion takes them.
    QStringList percentTexts() const;

    void done(int result) override;

private:
    // The constructor's steps; each returns the layout of what it made.
    QLayout *makeSelectors();
    void makeGrid();
    QLayout *makeConversion();
    QLayout *makeButtons();

    void iniDimSubsForm();
    void setSubDimGridCaption();

    std::unique_ptr<PickBox> m_year;
    std::unique_ptr<PickBox> m_grade;
    // A grade's default limits, held until an edit stores them.
    PendingDefaults m_defaults;
};
