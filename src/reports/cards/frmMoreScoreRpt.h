#pragma once

#include "CardDialog.h"
#include "CardLayouts.h"

#include <array>
#include <optional>

// 学生多次成绩报送单: one card per student with a line for each of up to
// four exams of the year, read from the card table MoreSR.
// Menu: 成绩明细表 → 多次成绩报送单 (mnu_MoreScoreBaoSong).
class frmMoreScoreRpt : public CardDialog {
    Q_OBJECT
public:
    explicit frmMoreScoreRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptForm() override;
    void iniRptTitle() override;
    bool checkRptSelection() override;

    // ①, ②, ③ (two empty texts when not ticked), then the dialog's own exam.
    CardExams examTable() const;
    MoreScoreExtras moreScoreExtras();
    // The refill an output asks for; the scope is that of its settings.
    MoreSrRequest moreSrRequest(int scope = 0);
    // Whether the refill r is due: "重新计算" ticked, or the exams,
    // subjects, classes or scope differ from those of the last refill.
    bool refillDue(const MoreSrRequest &r);

    std::array<QComboBox *, 3> CmbXueqiN;   // CmbXueqi2 .. CmbXueqi4
    std::array<QComboBox *, 3> cmbTesttypeN; // cmbTesttype2 .. cmbTesttype4
    std::array<QCheckBox *, 3> ChecktestN;   // Checktest2 .. Checktest4

private:
    // Lays the cards out, refilling the card table first when due.
    void layOut(ReportCanvas &rpt, const RptSettings &s, const Progress &p);

    Exam m_mainExam;
    std::optional<MoreSrRequest> m_lastRefill;
};
