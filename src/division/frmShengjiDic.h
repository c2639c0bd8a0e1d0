#pragma once

// Menu: 分班 → 升级分班 (mnu_ShengjiDic).

#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;

// "升级分班": carries a roll into another school year and grade, and brings
// the saved roll of the destination back.
// The restore of a year and grade's roll from its backup, as the restore
// buttons ask and report it; reload runs after a restore, before its report.
void askAndRestoreRoll(const QString &year, const QString &grade, const std::function<void()> &reload = {});

class frmShengjiDic : public QDialog {
public:
    explicit frmShengjiDic(QWidget *parent = nullptr);

    void CmdShengji_Click();
    void cmdRestore_Click();
    void cmdQuit_Click();

    QComboBox *CmbDesXl;
    QComboBox *CmbDesNj;
    QComboBox *CmbSouXL;
    QComboBox *CmbSouNJ;
    QPushButton *CmdShengji;
    QPushButton *cmdRestore;
    QPushButton *cmdCancel;

private:
    void Form_Load();
};
