#pragma once

#include "core/Exam.h"
#include "core/PendingDefaults.h"
#include "platform/grid/BoundGrid.h"

#include <QDialog>
#include <memory>

class PickBox;
class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;

// "生成各类型成绩总评表": a target exam of a school year and grade made from
// up to four source exams, each subject weighted per source (TSubBLInZP).
// Menu: 综合报表 → 各类型成绩总评表 (mnu_ZongPingScore).
class frmScoreZongPingSet : public QDialog {
    Q_OBJECT
public:
    explicit frmScoreZongPingSet(QWidget *parent = nullptr);
    ~frmScoreZongPingSet() override;

    QComboBox *CmbYear;
    QComboBox *cmbgrade;
    QCheckBox *CheckSouS[4];
    QComboBox *CmbSouXueqi[4];
    QComboBox *cmbSouTesttype[4];
    QComboBox *CmbDesXueqi;
    QComboBox *cmbDesTesttype;
    BoundGrid *grid;
    QPushButton *CmdHeCheng;
    QPushButton *cmdQuit;
    QProgressBar *Pro;

    void CmdHeCheng_Click();
    void done(int result) override;

private:
    void iniZongPingForm();
    void iniZongPingGrid();
    void fillZongPingRows();
    bool checkHeChengInput();
    bool zongPingAllowed(const Exam &target);
    void examChanged();
    void fillSourceTypes(int i);

    std::unique_ptr<PickBox> m_year, m_grade, m_desXueqi, m_desTestt;
    // A grade's default weights, held until the evaluation or an edit stores them.
    PendingDefaults m_defaults;
    std::unique_ptr<PickBox> m_souXueqi[4], m_souTestt[4];
};
