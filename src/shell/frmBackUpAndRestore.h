#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Backup copies of the working database in a folder the user chooses:
// backup, delete, restore and upgrade. The folder list shows the parent
// ("..") and the subfolders of the current folder; the file list its
// database files.
// Menu: 系统 → 数据备份 (mnu_Backup) and 数据恢复 (mnu_Restore).
class frmBackUpAndRestore : public QDialog {
    Q_OBJECT
public:
    explicit frmBackUpAndRestore(QWidget *parent = nullptr);

    // Run after a restore has reopened gDB (the main window's reload).
    std::function<void()> reloadMainWindow;

    QLabel *Label1;
    QLineEdit *txtFolder;      // the current folder; a typed folder is taken on Enter
    QListWidget *DirPath;
    QListWidget *BackUpFile;
    QPushButton *CmdBackUp;
    QPushButton *CmdRetore;
    QPushButton *cmddel;
    QPushButton *CmdShengji;
    QPushButton *cmdQuit;

    QString folder() const { return m_folder; }
    // Moves the lists to folder; false (lists unchanged) when it cannot be read.
    bool setFolder(const QString &folder);
    // The selected file's name, empty when none.
    QString selectedFile() const;

    void iniBackUpPath();
    void refreshFiles();
    void CmdBackUp_Click();
    void CmdRetore_Click();
    void cmddel_Click();
    void CmdShengji_Click();
    void cmdQuit_Click();

protected:
    // Files come and go between two openings: the lists are read afresh.
    void showEvent(QShowEvent *event) override;

private:
    void DirPath_DblClick(QListWidgetItem *item);
    void txtFolder_Enter();

    QString m_folder;
};
