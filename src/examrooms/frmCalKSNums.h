#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "计算所需考室个数": how many rooms a grade's roll needs in a school year
// at so many seats per room. It only shows the result.
class frmCalKSNums : public QDialog {
    Q_OBJECT
public:
    explicit frmCalKSNums(QWidget *parent = nullptr);

    QComboBox *CmbYear;
    QComboBox *cmbNj;
    QLabel *Label1;
    QLineEdit *txtKSSts;
    QPushButton *cmdCal;
    QPushButton *cmdQuit;
    QLabel *lbltips;

    void Form_Load();
    void cmdCal_Click();
    void cmdQuit_Click();
};
