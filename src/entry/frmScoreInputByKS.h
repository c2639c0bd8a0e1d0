#pragma once

#include "EntryKit.h"
#include "platform/grid/BoundGrid.h"
#include "shell/WriteRights.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class PickBox;
struct Exam;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;

// "按考室座位号进行成绩录入": the scores of an exam typed room by room,
// seat by seat, on score rows made from the exam's room arrangement.
// Menu: 成绩 → 按考室成绩录入 (mnu_ScoreInputByKS) and 按考室导入导出Excel成绩
//   (mnu_ScoreInputByKSEX, the same window).
class frmScoreInputByKS : public QDialog {
    Q_OBJECT
public:
    explicit frmScoreInputByKS(QWidget *parent = nullptr);
    ~frmScoreInputByKS() override;

    // The spreadsheet exchange by room and seat installs these; a button
    // stays disabled while its hook is missing. Import: from the file
    // dialog on. Export: the chosen path and every subject.
    static std::function<void(frmScoreInputByKS &)> importHook;
    static std::function<void(frmScoreInputByKS &, const QString &path, const QStringList &subjects)> exportHook;

    QComboBox *CmbYear;
    QComboBox *CmbXueqi;
    QComboBox *cmbTesttype;
    QComboBox *cmbgrade;
    QComboBox *cmbKS;
    QPushButton *CmdShengCheng;
    QPushButton *CmdOutPut;
    QPushButton *CmdImport;
    QPushButton *cmdQuit;
    QLabel *gridCaption;
    BoundGrid *grid;
    QListWidget *lstSubs;
    QProgressBar *Pro;
    QLabel *Label1;
    QMenu *mnu_Shortcut;
    int gColindex = 0;

    void examChanged();
    void cmbKS_Click();
    void CmdShengCheng_Click();
    void CmdImport_Click();
    void CmdOutPut_Click();
    void bindKSScoresOrdered(const QString &field, int order);
    void fillKSList();

    void done(int result) override;

private:
    void iniFrmScoreInputByKS();
    void iniKSGridColumns();
    bool genKSScoreRows();
    void bindKSScores();
    // Stores what is typed before a pick leaves the rows shown; false, with
    // the selectors back on those rows, when the file refused it (told).
    bool leaveRows();
    void keepShown();
    void setKSGridCaption();
    void delChosenKSRows(const QList<int> &rows);
    void checkKSScoreCell(int column, QVariant &value);
    void loadKSRowClasses(const Exam &exam);
    bool ksRowWritable(int row) const;
    // Why the row may not be stored as it is being typed: its class (as
    // stored and as typed), the grade or a subject of a field it writes
    // lies outside the rights. Empty when it may.
    QString ksRowRefusal(int row) const;
    bool checkKSRowRights(int column);

    struct Bound {
        QString year, grade;
    } m_bound;
    // A room seats students of many classes: only the rows of the user's
    // classes take scores.
    const WriteRights m_rights;
    QHash<qint64, int> m_clsOf; // ID -> class, of the bound exam's rows
    bool m_classlessHeld = false; // the bound grade's students without a class are the user's
    QString m_leftOut;          // the classes the last generation passed over
    std::unique_ptr<PickBox> m_year, m_xueqi, m_testt, m_grade, m_ks;
    ShownPicks m_shown;
};
