#pragma once

#include "EntryKit.h"
#include "platform/grid/BoundGrid.h"
#include "shell/WriteRights.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class PickBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

// "AB卷(双卷式)成绩录入": the two paper scores of one subject per student
// (tABSR); the subject's score is their sum, written back with the student
// to the roll, the student record and the exam's score row.
// Menu: 成绩 → AB卷成绩录入 (mnu_ABScoresinput).
class frmABScoreInput : public QDialog {
    Q_OBJECT
public:
    explicit frmABScoreInput(QWidget *parent = nullptr);
    ~frmABScoreInput() override;

    enum : int { SumColumn = 14, Paper1Column = 15, Paper2Column = 16 };

    QComboBox *CmbYear;
    QComboBox *CmbXueqi;
    QComboBox *cmbTesttype;
    QComboBox *cmbgrade;
    QComboBox *cmbcls;
    QComboBox *cmbSub;
    QLabel *gridCaption;
    BoundGrid *grid;
    QPushButton *cmdShengChengR;
    QPushButton *CmdEnterKey;
    QPushButton *cmdDelRec;
    QPushButton *CmdDelCls;
    QPushButton *cmdQuit;
    QLabel *Label1;
    QProgressBar *Pro;
    QMenu *ShortMenu;
    int gColindex = 0;

    void cmbgrade_Click();
    void cmbcls_Click();
    void cmbSub_Click();
    void cmdShengChengR_Click();
    void delABScoreRecord();
    void CmdDelCls_Click();
    void CmdEnterKey_Click();
    void bindABScores(const QString &field, int descending);
    void mnu_lock_Click();
    void mnu_unlock_Click();

    void done(int result) override;

private:
    // The constructor's steps.
    void makeControls();
    void makeShortMenu();
    void layOut();
    void setUpGrid();

    void iniFrmABScoreInput();
    // Stores what is typed before a pick leaves the rows shown; false, with
    // the selectors back on those rows, when the file refused it (told).
    bool leaveRows();
    void keepShown();
    void setABPaperColumns();
    void setABGridCaption();
    void loadRows(bool generate);
    void delChosenABRows(const QList<int> &rows);
    void checkABScoreCell(int column, QVariant &value);
    // After a cell: the row's class, exam keys and the sum of its papers.
    void fillABRow(int column);
    // The row written, in one unit with the student's record, roll and
    // score row.
    void saveABRow(int row, const std::function<void()> &writeRow);
    // The row's sum of its papers when one was typed, from the papers as
    // stored in the row's unit and those typed.
    void sumPapersAsStored(int row);

    // The exam and class the rows were bound for.
    bool checkABRowRights(int column, const QVariant &value);
    // Whether rows made from the score rows take this subject's scores:
    // only the user's own subjects.
    std::function<bool(const QString &)> copiedSubjects() const;
    void keepWritableClasses();

    const WriteRights m_rights;
    struct Bound {
        QString year, xueqi, testt, grade, cls;
    } m_bound;
    std::unique_ptr<PickBox> m_year, m_xueqi, m_testt, m_grade, m_cls, m_sub;
    ShownPicks m_shown;
};
