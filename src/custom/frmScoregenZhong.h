#pragma once

#include "UdtDialog.h"
#include "UdtWorkbooks.h"

// "定义成绩跟踪表": the students of this exam beside one to three further
// exams of the same school year and grade, a block of lines a student.
// Menu: 成绩明细表 → 自定义复杂跟踪表 (mnu_Genzhong).
class frmScoregenZhong : public UdtDialog {
    Q_OBJECT
public:
    explicit frmScoregenZhong(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptForm() override;
    void iniCmbNum();
    void iniPaiXuFieldList(QComboBox *box);
    void CmbNUm_Click();
    void cmdExcel_Click() override;
    // Asks for the file and writes the table; rows: the exams recomputed,
    // empty to write the stored totals and ranks.
    void outputGenZhong(const QStringList &items, const std::vector<UdtRows> &rows);

    // The number of further exams, 1 to 3.
    int moreExams() const;
    // This exam and the further exams shown.
    std::vector<Exam> trackedExams() const;
    UdtSort sortOrder() const;

    // "更多考试类型"
    QComboBox *CmbNUm;
    std::array<QComboBox *, 3> CmbXueqiMore, cmbTesttypeMore;
    QComboBox *cmbFirstPaiXu, *cmbSecondPaiXu;
    std::array<QRadioButton *, 2> optPaixu;
};
