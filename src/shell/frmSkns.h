#pragma once

#include <QColor>
#include <QDialog>

class QListWidget;
class QPushButton;

// "界面皮肤": the skins of the program folder, applied and remembered,
// imported, the plain look, and a tint for this run.
// Menu: 系统 → 界面皮肤 (mnu_Skn).
class frmSkns : public QDialog {
    Q_OBJECT
public:
    explicit frmSkns(QWidget *parent = nullptr);

    QListWidget *sknFile;
    QPushButton *CmdImport;
    QPushButton *CmdOK;
    QPushButton *cmdReset;
    QPushButton *cmdthemeCol;
    QPushButton *reSet;
    QPushButton *cmdQuit;

    // Re-reads the *.qss files of the program folder, keeping the selection.
    void fillSkins(const QString &select = QString());

    void CmdOK_Click();
    void CmdImport_Click();
    void cmdReset_Click();
    void cmdthemeCol_Click();
    void reSet_Click();
    void cmdQuit_Click();

private:
    // Applies the skin of that file name in the program folder and
    // remembers it; a skin that does not parse, or under which a window
    // does not fit the screen, is refused.
    bool applySkin(const QString &name);
    // Remembers the skin of that file name for the next start.
    void remember(const QString &name);

    QColor m_tint;
};
