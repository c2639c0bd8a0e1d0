#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class frmGeneraldic;

// "调整班级标签": exchanges the class numbers of two classes of a year and
// grade, in the roll and the division score rows. It stays open for the
// next pair; after each exchange it reloads its opener when Tag names the
// opener's kind ("1" the general platform, "2" the arts/science one).
// Menu: none; the button 班级调整 of 分班 → 通用分班 and 文理分班 (mnu_generalDiC,
//   mnu_WenliDic).
class frmChangeClsLbl : public QDialog {
public:
    explicit frmChangeClsLbl(frmGeneraldic *opener);

    QString Tag;

    QLineEdit *txtXL; // hidden: the year
    QLineEdit *txtNj; // hidden: the grade
    QGroupBox *fraCaption;
    QComboBox *cmbSouCls;
    QPushButton *CmdChange;
    QComboBox *cmbDesCls;

    // Both lists: the classes of the year and grade's roll, none chosen.
    // A database failure reaches the caller.
    void iniCmbcls(const QString &StrXl, const QString &strNJ);
    void CmdChange_Click();

private:
    // True when the two classes were exchanged.
    bool swapClsLabels();

    frmGeneraldic *m_opener;
};
