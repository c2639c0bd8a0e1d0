#pragma once

#include "OverviewGenerator.h"
#include "reports/framework/QualityLevelsTab.h"
#include "reports/framework/ReportDialogFrame.h"

#include <utility>

// "报表设置--教学质量一览表(交叉统计)": the report dialog frame with the tab
// "等级、分数段". Before a report it fills the ticked segments' empty bounds,
// stores the total's lines, and puts "总分" last among the subjects when
// "启用总分项目" is ticked (a working total of the ticked subjects, with or
// without coefficients, when "重新计算" is ticked too).
// Menu: 综合报表 → 教学质量一览表(交叉统计)① (mnu_JiaoXueZhiLiang; also the toolbar button
//   打印教学质量一览表).
class frmJiaoxueZhiliangRpt : public ReportDialogFrame {
    Q_OBJECT
public:
    explicit frmJiaoxueZhiliangRpt(const Exam &mainExam, QWidget *parent = nullptr);

    QualityLevelsTab *levelsTab;
    OverviewForm form() const { return m_form; }

    void iniRptForm() override;
    void cmbNj_Click() override;
    void lstSubs_Click() override;
    bool checkRptSelection() override;
    RptSettings readSettings() override;
    std::function<void()> storedWithReport() override;

    // What the "Word报表" button hands the overview's document writer: the
    // settings as the document reads them (the classes left out among them)
    // and the tab's options.
    virtual std::pair<RptSettings, QualityExtras> documentRequest();

protected:
    frmJiaoxueZhiliangRpt(const Exam &mainExam, OverviewForm form, const QualityLevelsTab::Variant &variant,
                          QWidget *parent);

private:
    OverviewForm m_form;
};
