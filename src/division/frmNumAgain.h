#pragma once

#include "DicRunDialog.h"

#include <QDialog>
#include <memory>

class PickBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class TickList;
class frmGeneraldic;

// "重新编号": numbers the seats of the ticked classes of a year and grade
// again, in the division score rows and in the roll.
// Menu: none; the button 重新编号 of 分班 → 通用分班 and 文理分班 (mnu_generalDiC,
//   mnu_WenliDic).
class frmNumAgain : public QDialog {
public:
    // opener: the platform that is reloaded afterwards, when Tag names its
    // kind ("2" the general platform, "1" the arts/science one).
    explicit frmNumAgain(frmGeneraldic *opener);
    ~frmNumAgain() override;

    QString Tag;

    QComboBox *CmbXL;
    QComboBox *cmbNj;
    TickList *lstClss;
    SeatChoice seat;
    QPushButton *cmdNumAgain;
    QPushButton *cmdCancel;
    QProgressBar *Pro;

    void CmbXL_Click();
    void cmbNj_Click();
    void cmdNumAgain_Click();

private:
    void Form_Load();

    frmGeneraldic *m_opener;
    std::unique_ptr<PickBox> m_year, m_grade;
};
