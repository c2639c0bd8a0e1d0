#pragma once

#include "BandReport.h"

#include "reports/framework/ReportDialogFrame.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class ShuduanGrid;

// 报表设置(总分分数段分布情况一览表): the total-score band distribution. The
// frame's dialog with the tab "总分分数段": the bands (equal steps or the
// band grid over tZFFenShuduan), the numbers of names listed, precision,
// style and the coefficient choice.
class frmZongFenRpt : public ReportDialogFrame {
    Q_OBJECT
public:
    explicit frmZongFenRpt(const Exam &mainExam, QWidget *parent = nullptr, const FrameParts &parts = {});

    void iniRptForm() override;
    void iniRptTitle() override;
    void lstSubs_Click() override;
    bool checkRptSelection() override;
    RptSettings readSettings() override;

    virtual void showSubsMaxs();
    void optstytle_Click(int index);
    // The band settings as the outputs read them.
    BandSettings bandSettings();

    ShuduanGrid *bands;
    QLineEdit *txtSubsZongFen;
    QLineEdit *txtGradeX, *txtclsX;
    QCheckBox *CheckHouzhui, *Checkdiscount;
    std::array<QRadioButton *, 2> optJingdu;
    std::array<QRadioButton *, 2> optstytle;
    QWidget *bandTab;
    QGroupBox *fraTopN;

protected:
    // The band part of the selection check: custom bands must have rows;
    // empty step boxes get their defaults from the full mark, then the
    // boxes are checked (the upper limit above 0 where asked).
    bool checkBandBoxes(float fullMark, bool upperAboveZero);
    // Shows the box that the check refused, with the focus in it.
    void focusBandBox(QWidget *box);
    // The single-subject dialogs: "单科满分为:" with the subject's full mark
    // (150 without a subject), and "应用" by the subject's own score.
    void showSubjectMaxs(const QString &subject);
    void applyBySubject(const QString &subject);

private:
    float subjectsFullMark(const QString &year) const;
};

// Opens the dialog for the main window's exam (mnu_ZongFenFenbu).
void registerScoreBandCommands();
