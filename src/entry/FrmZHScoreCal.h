#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class PickBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

// "综合科(及其他科)成绩折算": a subject's scores of an exam (the whole
// grade) become the sum of one to three other subjects' scores.
// Menu: 系统 → 综合科换算 (mnu_ZHCal).
class FrmZHScoreCal : public QDialog {
    Q_OBJECT
public:
    explicit FrmZHScoreCal(QWidget *parent = nullptr);
    ~FrmZHScoreCal() override;

    QComboBox *CmbYear;
    QComboBox *CmbXueqi;
    QComboBox *cmbTesttype;
    QComboBox *cmbNj;
    QComboBox *CmbSubSum;
    QComboBox *cmbSub;
    QComboBox *cmbSubEx[3];
    QLabel *Label1[5];
    QPushButton *cmbCal;
    QPushButton *Command2;
    QProgressBar *Pro;

    void cmbCal_Click();
    void showZHOperands();

private:
    void iniFrmZHScoreCal();
    bool checkZHCalInput();
    QStringList operands() const;

    std::unique_ptr<PickBox> m_year, m_xueqi, m_testt, m_grade, m_sub, m_count;
    std::unique_ptr<PickBox> m_operand[3];
};
