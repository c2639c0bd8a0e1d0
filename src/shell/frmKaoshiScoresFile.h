#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class frmSysSet;

// Sets the level lines of the settings dialog's year and grade from one
// exam by the grade proportions of its subject-limit page, which it reads
// when it computes; the settings dialog stays open underneath.
// Menu: none; the button 使用年段比例法折算 of 系统 → 系统参数 (mnu_SysSet).
class frmKaoshiScoresFile : public QDialog {
    Q_OBJECT
public:
    explicit frmKaoshiScoresFile(frmSysSet &settings, QWidget *parent = nullptr);

    QLabel *lbltips;
    QListWidget *lstScoreType;
    QPushButton *cmdCal;
    QPushButton *cmdQuit;
    QProgressBar *ProBar;

    void listExamsOfGrade();
    void cmdCal_Click();

private:
    frmSysSet &m_settings;
};
