#pragma once

#include "core/PendingDefaults.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/Progress.h"
#include "shell/WriteRights.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <optional>
#include <functional>
#include <memory>

class PickBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The settings dialog "系统参数": the school record, the exam types, the
// subject limits and the teachers of a year and grade, the grade names and
// the user accounts with the rights switch, one page each. Every page
// writes straight into the database. It opens on the opener's year and
// grade, and refills the opener's grade list when the grade names change.
// Menu: 系统 → 系统参数 (mnu_SysSet).
class frmSysSet : public QDialog {
    Q_OBJECT
public:
    // The year and grade to open on (empty: the current year, no grade),
    // and the opener's refill of its grade list.
    frmSysSet(const QString &year, const QString &grade, std::function<void()> refillOpenerGrades,
              QWidget *parent = nullptr);
    ~frmSysSet() override;

    enum Page { SchoolPage, TesttPage, SubDimPage, TeacherPage, GradePage, UserPage };

    QTabWidget *tabsys;
    QComboBox *CmbXL;
    QComboBox *cmbNj;
    QProgressBar *Pro;
    std::array<QPushButton *, 4> cmdQuit{}; // the 返回 of pages 2 to 5

    // 学校定义
    QGroupBox *FrameSchool;
    QLineEdit *txtSchool;
    QLineEdit *txtSchoolcode;
    QLineEdit *txtRegion;
    QLineEdit *txtregionCode;
    QPushButton *CmdSchoolSave;
    QPushButton *cmdSchoolQuit;

    // 考试类型
    BoundGrid *gridTestt;
    QPushButton *CmdOutPut;
    QPushButton *CmdImport;
    QPushButton *cmdDelTestt;
    QPushButton *CmdTesttQuit;

    // 考试科目
    QLabel *subDimCaption;
    BoundGrid *GridSubsDim;
    QCheckBox *CheckAutoHuanShuan;
    QLineEdit *txtEs;
    QLineEdit *txtLiang;
    QLineEdit *txtJige;
    QLineEdit *txtlows;
    std::array<QLabel *, 4> sknForeDengji{};
    QLabel *sknLowBack;
    QLineEdit *txtBiLiEs;
    QLineEdit *txtBiliLiang;
    QLineEdit *txtBiliJIge;
    QLineEdit *txtBiliLows;
    QPushButton *cmdBili;
    QPushButton *CmdAddSub;
    QPushButton *cmddel;
    QPushButton *CmdEnterFX;
    QPushButton *cmdLbl;
    QPushButton *CmdImportSubs;
    QPushButton *cmdOutPutSubs;

    // 科任老师
    QLabel *teCaption;
    BoundGrid *Gridte;
    QPushButton *cmdDelKeren;
    QPushButton *CmdImportTe;
    QPushButton *cmdOutPutTe;

    // 年级名称
    BoundGrid *GridNJ;
    QPushButton *cmdReset;
    QPushButton *CmdRefrsh;

    // 权限设置
    QGroupBox *FrameUser;
    QTreeWidget *LVUser;
    QCheckBox *CheckUserauthority;
    QPushButton *CmdAddUser;
    QPushButton *CmdDelUser;
    QPushButton *CmdUserProperty;
    QGroupBox *FrameMima;
    QPushButton *CmdSetMima;
    QLabel *lbltips;

    // The frame.
    void iniSysSet();
    void tabsys_Click();
    // The reload of the year and grade boxes and of a page switch: the
    // subject limits or the teachers, when their page is shown.
    void reloadPage();
    Progress progress();

    // School page.
    void loadSchool();
    bool saveSchool();
    void CmdSchoolSave_Click();

    // Exam-type page.
    void iniTesttGrid();
    void cmdDelTestt_Click();
    void CmdImport_Click();
    void CmdOutPut_Click();

    // Subject-limit page.
    void setBiliLabels();
    void setSubDimGridCaption();
    // The four percentages as the full-mark conversion takes them.
    QStringList percentTexts() const;
    void CmdEnterFX_Click();
    void cmddel_Click();
    void CmdAddSub_Click();
    void cmdLbl_Click();
    void cmdBili_Click();
    void CmdImportSubs_Click();
    void cmdOutPutSubs_Click();
    // What the level-line dialog reads: the four proportions (nothing for
    // an empty box), the direction of the low proportion and the level
    // names as the proportion frame shows them; and the grid it refreshes.
    std::array<std::optional<float>, 4> biliPercents() const;
    bool lowProportionFromBottom() const { return m_lowFromBottom; }
    // Stores the default limits the page shows, with a command that writes lines.
    void storeSubDimDefaults();
    std::array<QString, 4> levelNamesShown() const;
    QString fourthLevelName() const;

    // Teacher page.
    void setTeGridCaption();
    void cmdDelKeren_Click();
    void CmdImportTe_Click();
    void cmdOutPutTe_Click();

    // Grade page.
    void iniGradeGrid();
    void cmdReset_Click();
    void CmdRefrsh_Click();

    // Users page.
    void iniLVUser();
    void setQiYongAuthority();
    void getQiYongAuthority();
    void LVUser_ItemClick();
    void CmdAddUser_Click();
    void CmdUserProperty_Click();
    void CmdDelUser_Click();
    void CmdSetMima_Click();

    void done(int result) override;

private:
    // The subject page's default limits of a grade, held until a command or an edit stores them.
    PendingDefaults m_subDimDefaults;
    // While the subject dialog of 增加科目 is open: its restart stores them.
    bool m_addingSubject = false;

    QWidget *buildSchoolPage();
    QWidget *buildTesttPage();
    QWidget *buildSubDimPage();
    QWidget *buildTeacherPage();
    QWidget *buildGradePage();
    QWidget *buildUserPage();
    QPushButton *quitButton(int page);
    // Writes the rows being typed in every grid.
    void writeTypedRows();
    void refillGradeLists();
    static QStringList gradeNames();
    // The name of the list's current user; empty when none.
    QString currentUser() const;
    bool refuseWithoutRight();

    QString m_openYear;
    QString m_openGrade;
    QStringList m_gradeNamesShown; // what the opener's grade list shows
    std::function<void()> m_refillOpenerGrades;
    std::unique_ptr<PickBox> m_year;
    std::unique_ptr<PickBox> m_grade;
    bool m_loading = true;
    bool m_unloaded = false;
    bool m_lowFromBottom = true; // as sknLowBack reads
    // The opening user's rights: the school record, the exam types, the
    // grade names and the level names are the whole school's, shown read
    // only to anyone else.
    WriteRights m_rights{0, QString()};
    bool mayWriteSchoolWide(const QString &caption) const;
    WriteRights m_teRights{-1, QString()}; // read again whenever the teachers are bound
};
