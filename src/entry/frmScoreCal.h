#pragma once

#include <QDialog>
#include <memory>

class PickBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "成绩折算工具": one subject's scores of an exam (the whole grade)
// multiplied, divided, increased or decreased by a factor.
// Menu: 系统 → 成绩换算 (mnu_ScoreCal).
class frmScoreCal : public QDialog {
    Q_OBJECT
public:
    explicit frmScoreCal(QWidget *parent = nullptr);
    ~frmScoreCal() override;

    QComboBox *CmbYear;
    QComboBox *CmbXueqi;
    QComboBox *cmbTesttype;
    QComboBox *cmbNj;
    QComboBox *cmbSub;
    QComboBox *CmbOperator;
    QLineEdit *txtDiscount;
    QPushButton *cmdCal;
    QPushButton *cmdQuit;
    QProgressBar *Pro;

    void cmdCal_Click();

private:
    void iniFrmScoreCal();
    void iniCalOperators();
    bool checkScoreCalInput();

    std::unique_ptr<PickBox> m_year, m_xueqi, m_testt, m_grade, m_sub, m_op;
};
