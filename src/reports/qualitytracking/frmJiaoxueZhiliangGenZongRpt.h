#pragma once

#include "TrackingReport.h"
#include "reports/framework/ReportDialogFrame.h"
#include "reports/framework/QualityLevelsTab.h"

class QComboBox;
class ComboBoxAdapter;

// "报表设置(教学质量对比跟踪表--交叉统计)": the report dialog frame with the
// tab "等级、分数段", whose inner tabs gain "指定另一考试成绩" for the exam
// compared (its semester and exam type; the year and grade are this
// exam's). The subtitle names both exams and is rewritten whenever one of
// their semesters or exam types is chosen. Before a report the ticked
// segments' empty bounds get their defaults, the total's lines are
// stored, and "总分" is put last among the subjects when "启用总分项目" is
// ticked (a working total of the ticked subjects, with or without
// coefficients, when "重新计算" is ticked too; the stored totals stay).
// Menu: 综合报表 → 教学质量跟踪表(交叉统计)① (mnu_JiaoXueZhiLiangGenZong).
class frmJiaoxueZhiliangGenZongRpt : public ReportDialogFrame {
    Q_OBJECT
public:
    // What the segment dialog changes.
    struct Variant {
        TrackingForm form = TrackingForm::Cross;
        QString caption = QStringLiteral("报表设置(教学质量对比跟踪表--交叉统计)");
        QString footnote = QStringLiteral("注：各等级为交叉统计(有累计);各分数段为小计\n");
        QString secondNote = QStringLiteral("2.其它等级均是交叉统计(有累计),如:良好段则包含了优秀段,及格段则包含了优良段");
        bool rangeNote = true;   // the note on regenerating scores, tab "统计范围"
        bool tipsOnLoad = true;  // lbltips shown before a range option is clicked
        // "定义" of the class top-X: looks at the listed classes before the
        // grade (cross), or refuses without a grade first (segment).
        bool classesBeforeGrade = true;
    };

    explicit frmJiaoxueZhiliangGenZongRpt(const Exam &mainExam, QWidget *parent = nullptr);

    QualityLevelsTab *levelsTab;
    QComboBox *CmbXueqiEx, *CmbTesttypeEx;
    TrackingForm form() const { return m_variant.form; }

    void iniRptForm() override;
    void CmbXueqi_Click() override;
    void cmbTesttype_Click() override;
    void cmbNj_Click() override;
    void lstSubs_Click() override;
    void cmdClsQianJiming_Click() override;
    bool checkRptSelection() override;
    RptSettings readSettings() override;
    std::function<void()> storedWithReport() override;

    void showGenZongTitle();
    // The tab's options as the tracking table reads them: the ticked
    // segments only, and the exam compared.
    QualityTrackingExtras extras() const;

protected:
    frmJiaoxueZhiliangGenZongRpt(const Exam &mainExam, const Variant &variant, QWidget *parent);

private:
    QWidget *buildComparedPage();

    Exam m_mainExam;
    Variant m_variant;
    std::unique_ptr<ComboBoxAdapter> m_xueqiExBox, m_testtExBox;
};
