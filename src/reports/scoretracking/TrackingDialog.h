#pragma once

#include "ScoreTracking.h"
#include "reports/scoredetail/frmScoresRpt.h"

#include <vector>

class QGroupBox;

// What the two tracking dialogs share: the score detail dialog's tab
// "成绩明细" (sort item and direction, class scope, coefficients, the column
// lists) without its report type and style, a frame of selectors for the
// exams compared with this one, a title without a report name and a
// subtitle naming every exam, and the start values of the tracking frame:
// the papers in code order with Tabloid in landscape and two column sets,
// header 1.5 cm, the head font 宋体 10.5 pt, "名次不连续" ticked and shown.
// Menu: 成绩明细表 → 双次成绩跟踪表 (mnu_TwoTestGenZong) and 多次成绩跟踪表 (mnu_MoreTestgenZong).
class TrackingDialog : public frmScoresRpt {
    Q_OBJECT
public:
    // others: the number of exams compared (1 or 3); frameTitle: the
    // caption of their frame.
    TrackingDialog(const Exam &mainExam, int others, const QString &frameTitle, QWidget *parent = nullptr);

    // The semester and exam-type selectors of each other exam.
    std::vector<std::pair<QComboBox *, QComboBox *>> otherExams;
    QGroupBox *otherExamsFrame;

    void iniRptForm() override;
    void iniRptTitle() override;
    void CmbXueqi_Click() override;
    void cmbTesttype_Click() override;
    void cmdClsQianJiming_Click() override;
    bool checkRptSelection() override;
    RptSettings readSettings() override;

    // Writes the subtitle into txtFuTitle.
    virtual void showGenZongTitle() = 0;

    TrackedExam thisExam() const;
    QVector<TrackedExam> others() const;
    TrackingExtras trackingExtras() const;

protected:
    int m_kind = 19;

private:
    Exam m_mainExam;
};
