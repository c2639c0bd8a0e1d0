#pragma once

#include "UdtData.h"

#include "core/Exam.h"
#include "core/PendingDefaults.h"
#include "platform/ui/Progress.h"
#include "reports/framework/ReportJob.h"
#include "reports/framework/StatsRangePanel.h"

#include <QDialog>
#include <array>

class BoundGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TickList;

// The one frame of the three user-defined-table dialogs: the exam
// selectors, the class and item lists, the tabs of ranking conditions,
// three- to six-subject totals and statistics range, and the buttons. A
// dialog is a subclass that brings its output (cmdExcel_Click) and, for
// the tracking table, its fourth tab.
//
// Every step works on the dialog's own exam, the statistics range too.
// Construct, then run Form_Load() once.
// Menu: 成绩明细表 → 自定义复杂成绩单 (mnu_Score), 自定义平均分排名表 (mnu_PJF) and 自定义复杂跟踪表
//   (mnu_Genzhong).
class UdtDialog : public QDialog, public StatsRangeCaller {
    Q_OBJECT
public:
    struct Look {
        QString caption;
        int width = 9615, height = 6510; // twips of the design, for the starting size
        bool calcAgain = false;          // "重新计算平均分及排名"
        bool abShown = true;             // "同时导出AB卷的成绩"
        QStringList tabs = {QStringLiteral("各科排名条件"), QStringLiteral("定义几个科目总分"), QStringLiteral("统计范围")};
    };
    // mainExam: the main window's texts; its year, grade and semester preset
    // the dialog's selectors.
    UdtDialog(const Look &look, const Exam &mainExam, QWidget *parent = nullptr);
    ~UdtDialog() override;

    void Form_Load();
    virtual void iniRptForm();
    void CmbYear_Click();
    void cmbNj_Click();
    void iniRptSubsList();
    void lstSubs_Click(int row);
    void CmdUp_Click();
    void CmdDown_Click();
    void cmdTips_Click();
    void cmdQuit_Click();

    // Three- to six-subject totals; index n - 3 of the arrays.
    void iniNSubLists();
    void iniZfotDefault();
    void List_Click(int n);
    void CheZF_Click(int n);
    void selectNSubs(int n, const QString &text);
    void showNSubsText(int n);
    // A ticked total whose list lacks subjects: told, true.
    bool refuseNTotals();
    bool saveZfot();
    void cmdSave_Click();
    bool checkUdtChoice();

    // Ranking conditions.
    void iniPmtjtjGrid();
    void CmdRefresh_Click();

    // Statistics range.
    void loadTongjifanWei();
    void OptFanWei_Click(int index);
    void CmdApply_Click();
    void cmdClsQianJiming_Click();

    virtual void cmdExcel_Click() = 0;

    // What the outputs read.
    Exam dialogExam() const;
    QStringList chosenItems() const;
    QVector<qint16> leftOutClasses() const;
    QVector<qint16> chosenClasses() const;
    std::array<bool, 4> nTotalBoxes() const;
    // A recomputation as the dialog asks for it, the rows written only in
    // the classes of the user's rights.
    UdtRecompute recomputation(const Exam &exam) const;
    // Names the classes whose rows a recomputation left as stored.
    static void tellLeftAlone(const std::vector<const UdtRows *> &runs);
    bool twoPapers() const;
    Progress progress() const;
    // A table the output adds rank columns to, and whether with teacher
    // columns.
    struct RankedTable {
        QString table;
        bool teacherColumns = false;
    };
    // Checks (the rank columns among them), stores the totals' subjects and
    // adds the rank columns: the first steps of every output. False (told)
    // when the output stops; a refusal stores nothing.
    bool startOutput(const QList<RankedTable> &tables);
    void endOutput();

    // ClassTopXCaller, besides what the range panel answers.
    Exam topXExam() const override;
    QStringList topXSubjects() const override;
    QVector<qint16> topXListedClasses() const override;
    QVector<qint16> topXUnselClasses() const override;

    QComboBox *CmbYear, *CmbXueqi, *cmbTesttype, *cmbNj;
    TickList *lstCls, *lstSubs;
    QPushButton *CmdUp, *CmdDown, *cmdExcel, *cmdSave, *CmdRefresh, *cmdTips, *CmdQuit;
    QCheckBox *CheckAB, *CheckZF, *CheckCalAgain = nullptr;
    QProgressBar *pro;
    QTabWidget *SSTab;
    // "各科排名条件"
    QLabel *gridCaption;
    BoundGrid *grid;
    QLabel *Label1, *Label10;
    // "定义几个科目总分": List[0] is List3 ... List[3] is List6.
    std::array<QListWidget *, 4> List;
    std::array<QLabel *, 4> txt;
    std::array<QCheckBox *, 4> CheZF;
    // "统计范围": the range panel's widgets (StatsRangeControls).

private:
    // The constructor's steps.
    void makeControls();
    void layOut();
    void makeRankingTab();
    void makeTotalsTab();
    void makeRangeTab();
    void connectControls();

protected:
    // The condition being edited is written when the dialog closes, by its
    // button, the window's close box or Esc.
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    const Look m_look;
    const Exam m_main;
    bool m_loaded = false;
    // A grade's default ranking conditions, held until 保存, an output or an edit stores them.
    PendingDefaults m_defaults;
    // The totals' subjects as the grade's settings showed them.
    std::array<QString, 4> m_nTotalsShown;
};
