#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TickList;
class frmmain;

// The column lock dialog ("锁定/解锁字段") of the score grid: every column
// from 学籍号 on, ticked when it may be typed into. 应用 locks the unticked
// and unlocks the ticked columns and leaves the dialog open. A subject the
// user holds no right for stays locked whatever its tick.
// Menu: 编辑 → 解锁字段 (mnu_locked).
class frmLocked : public QDialog {
    Q_OBJECT
public:
    explicit frmLocked(frmmain &window, QWidget *parent = nullptr);

    QLabel *Label1;
    TickList *lstLockFlds;
    QLabel *Label2;
    QPushButton *CmdOK;
    QPushButton *cmdQuit;

    void iniLstLockFlds();
    void applyLockFlds();
    void CmdOK_Click() { applyLockFlds(); }
    void cmdQuit_Click() { reject(); }

private:
    frmmain &m_window;
};
