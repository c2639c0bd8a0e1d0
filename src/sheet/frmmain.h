#pragma once

#include "MenuTable.h"

#include "platform/grid/BoundGrid.h"
#include "platform/ui/Progress.h"
#include "shell/WriteRights.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class PickBox;
struct GridCellWrite;

// The main window: menus, toolbar, the five exam selectors (school year,
// grade, class, semester, exam type) and the score grid of the chosen exam
// and class. The selectors' texts are the current exam of the whole program;
// dialogs read them from here. There is one main window at a time.
// Menu: none: the window the program starts with. Its menus are the table in
//   MenuTable.cpp; its own commands (文件's items, 编辑's 删除记录 = delCurScoreRecord,
//   删除班级, 删除考试成绩, sorting, the column dialogs, 系统参数, 数据备份) are registered in
//   frmmainFiles.cpp, frmmainColumns.cpp and frmmainEdit.cpp.
class frmmain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmmain(QWidget *parent = nullptr);
    ~frmmain() override;

    // The main window that is open, or null.
    static frmmain *instance();
    // Another main window at this one's place (its lists, choices and
    // caption), never shown, built from gDB as it is then; instance() stays
    // this one. What a skin on trial makes of the main window is measured
    // on it, since a window on the screen must not take the skin.
    std::unique_ptr<frmmain> unseenCopy() const;

    // Controls.
    QToolBar *mditoolbar;
    QToolBar *Toolbar1;
    QProgressBar *pro;
    QComboBox *CmbYear;
    QComboBox *cmbgrade;
    QComboBox *cmbcls;
    QComboBox *CmbXueqi;
    QComboBox *cmbTesttype;
    QLabel *gridCaption;
    BoundGrid *grid;
    QStatusBar *StatusBar1;
    QMenu *Pop_menu = nullptr;
    QMenu *Pop_menuex = nullptr;
    QTimer *Timer;

    // The grid column last clicked in its header or last edited; the column
    // commands act on it.
    qint16 gColindex = 0;

    // Public operations of other dialogs.
    void iniFrmmain();
    void iniGridCaption();
    void cmbgrade_Click();
    void mnu_Refresh_Click();
    // The grade list filled again from tGrade (names may have changed); the
    // grade chosen stays chosen, and the rows shown stay.
    void refillGradeList();
    bool checkExamContext();

    // Choosing an entry by program, as a user's pick: the selector's click
    // handling runs. False when text is no entry of the selector.
    bool choose(QComboBox *selector, const QString &text);

    // What the selectors show (year, semester, exam type, grade, class), and
    // choosing it again where the lists still hold it: the window comes
    // back to it after a restart or a restore.
    QStringList shownPlace() const;
    void returnTo(const QStringList &place);

    // The exam the grid's rows belong to, as the selectors named it when the
    // rows were bound; empty texts while no rows are bound.
    struct BoundExam {
        QString year, grade, cls, xueqi, testt;
    };
    const BoundExam &boundExam() const { return m_bound; }

    // The grid's rows: bound again for the selectors' exam (as a class pick
    // does), or let go of (the row being edited is written first; false,
    // with the rows kept as typed, when the file refuses it: the door that
    // asked stays where it is).
    void loadGrid();
    bool releaseGrid();
    // The score grid's columns, with the subjects, laid out afresh.
    void layoutGridColumns();
    // The progress bar as long work drives it.
    Progress progress() const;

    // The score grid's handlers.
    void checkGridContext();
    void checkScoreCell(int column, QVariant &value);
    void syncGridRowAfterUpdate(int column);
    // The row written, in one unit with the student's record and roll.
    void saveScoreRow(int row, const std::function<void()> &writeRow);
    void delCurScoreRecord();
    // The Delete key: the chosen score rows go, without a question and
    // without touching the student tables. A row outside the rights, or
    // with a score in a locked column, stays and is named.
    void delChosenScoreRecords(QList<int> rows);
    // The rights question, the deletion question, then the deletion.
    void delScoreRecord(int row);
    void toggleEnterDirection();
    void refreshClasses();

    // Commands of the window itself.
    void mnu_new_Click();
    void mnu_open_Click();
    void mnu_Save_Click();
    void mnu_outPortAccess_Click();
    void mnu_up_Click();
    void mnu_logoff_Click();
    void mnu_Backup_Click();
    void mnu_SysSet_Click();
    void kHideFields_Click();

    // Score-entry modes: general entry (the 性别 and 文理科 columns taken
    // away, and on a Yes the grade's missing score rows made), and the
    // two class-division presets.
    void mnu_Scoresinput_Click();
    void mnu_GeneralS_Click();
    void mnu_WenliS_Click();
    // The bound rows again, ordered by a field (descending: 1); nothing
    // while no rows are bound.
    void sortGridByField(const QString &field, int descending);
    void mnu_MShengxu_Click();
    void mnu_MJiangxu_Click();
    // Locks on column gColindex.
    void mnu_lockFlds_Click();
    void mnu_UnlockFlds_Click();
    // Whether a column is locked by the user's rights (a subject the user
    // may not edit): no lock command or dialog unlocks it.
    bool isRightsLocked(int column) const;
    // Whether a stored row of the grid belongs to a class outside the
    // user's rights (under 所有班级): read-only, and the tools skip it.
    bool isRowOutsideRights(int row) const;
    // Why the grid would not store a row as it now stands (its class and
    // number, the rights); empty when it would. Asked when a row is left
    // and by every many-cell write before it writes a row.
    QString rowStoreRefusal(int row) const;
    // Deletes the subject of column gColindex.
    void mnu_DelSub_Click();
    // Takes a subject's column off the grid.
    void removeGridSubColumn(const QString &subject);
    // The dialogs of the edit menu.
    void mnu_locked_Click();
    void mnu_HideFields_Click();
    void mnu_DelScoreTest_Click();
    void mnu_DelCls_Click();

    // Copy, paste, fills, find and replace, voice read-back. Every cell they
    // write goes through writeGridCells, as if typed.
    void mnu_Copy_Click();
    void mnu_Paste_Click();
    void mnu_DownApplend_Click();
    void mnu_UpApplend_Click();
    void mnu_autoApplend_Click();
    void mnu_FindandReplace_Click();
    void mnu_SoundCheck_Click();
    void Timer_Timer();
    // A value has been spoken: on to the next row of its column.
    void speakingEnded(int row, int column);
    // The block of the copy, paste and fill tools: its rows in selection
    // order and the shown columns between its first and last, in the order
    // shown. Empty rows or columns: no block.
    struct ToolBlock {
        QList<int> rows;
        QList<int> columns;
        bool isEmpty() const { return rows.isEmpty() || columns.isEmpty(); }
    };
    ToolBlock toolBlock() const;
    // Writes cells through writeScoreGridCells, in one transaction, and
    // tells the outcome: the failure (headed by notDone); or, when any cell
    // was left as it was (outside the user's rights, a locked column, a text
    // that is no score, a score above the full mark, a row the grid would
    // not store), one message listing
    // them and ending with told(cells written); or else told(cells written)
    // alone, unless quietWhenAllWritten. Gives the cells written, -1 when
    // the write failed and every row was left as it was.
    int writeGridCells(const QList<GridCellWrite> &writes, const std::function<QString(int)> &told,
                       bool emptyClears = false, const QString &notDone = QStringLiteral("没有写入"),
                       bool quietWhenAllWritten = false);
    // The rows holding the last search's value painted yellow, until the
    // next click in the grid.
    void paintFoundRows();

    // Runs a menu item, pop-up item or toolbar button as a user's choice:
    // its right, then its command. Nothing for an item without a command.
    void runMenuItem(const QString &name);
    void runToolButton(int position); // 1 to 11
    QAction *menuAction(const QString &name) const;
    QToolButton *toolButton(int position) const; // 1 to 11
    // Enables the items and buttons whose commands are registered.
    void refreshCommandStates();

    // The close sequence: the row being edited written, placeholder score
    // rows deleted, subject columns applied to the score tables, the
    // database closed. Runs once; closing the window runs it.
    void MDIForm_Unload();
    // Leaves the close sequence out: for a window whose database another
    // start-up has replaced already.
    void markUnloaded() { m_unloaded = true; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum Selector { Year, Grade, Cls, Xueqi, Testt, SelectorCount };

    void buildMenus();
    void buildToolbar();
    void buildSelectors();
    void buildGrid();
    void MDIForm_Load();
    void onPick(Selector which);
    bool pickAllowed();
    void loadScores(bool generate = false);
    void setDivisionColumns(bool withStream);
    // Whether the user may have the exam's score rows of every class made
    // again; the refusal, naming what is outside, is shown.
    bool regenerationAllowed() const;
    QComboBox *selector(Selector which) const;
    int baseColumnWidth() const;
    // 向下填充 and 向上填充: the source row's cells of columns into targets.
    int fillRows(const QList<int> &targets, int source, const QList<int> &columns);
    void rebuildAfterDatabaseChange();

    std::unique_ptr<PickBox> m_box[SelectorCount];
    QString m_accepted[SelectorCount];
    BoundExam m_bound;
    int m_loads = 0;
    QAction *m_proAction = nullptr;
    QHash<QString, QAction *> m_actions;
    QVector<QAction *> m_toolActions;
    bool m_unloaded = false;
    bool m_unseen = false; // a copy from unseenCopy()
    // The read-back: a value being spoken, and the reading past the last row.
    bool m_speaking = false;
    bool m_readPastEnd = false;
    // The user's rights as of the last binding of the rows.
    WriteRights m_rights{-1, QString()};
};

// The data field and value of the last search (a double for 班级, 编号 and
// 座号, else text); kept for the whole run.
extern QString gstrFindField;
extern QVariant gvarFindValue;

// The start-up's main window: unloads the one that is open and shows a new
// one without waiting.
void showMainWindow();

// The desktop's log-out, shutdown or interrupt ends the program as its
// close box does: every dialog open over the main window closes as its own
// close box would, then the main window stores what is typed and closes
// the file, and the program ends.
void endProgramOnDesktopRequests();

// Unloads the main window (its close sequence runs) and runs the start-up
// again, as after a subject has been added; the program ends when the login
// is then cancelled.
void restartProgram();

// The main window's own commands in the command registry.
void registerSheetCommands();
void registerSheetColumnCommands();
void registerSheetEditCommands();

// The twelve toolbar images, 1 to 12.
QIcon toolbarImage(int image);
