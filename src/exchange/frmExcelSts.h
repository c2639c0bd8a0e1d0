#pragma once

#include <QDialog>

class frmsts;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "导入Excel学生信息数据": the student information file into the class roll
// of the editor's year and grade. The student list editor fills the boxes
// of the file, the sheet, the year and the grade before showing it; after
// a successful import the editor reloads its roll and the dialog closes.
// Menu: none; the button 导入名单 of 名单 → 学生信息名单 (mnu_StName).
class frmExcelSts : public QDialog {
    Q_OBJECT
public:
    explicit frmExcelSts(frmsts *editor, QWidget *parent = nullptr);

    QLineEdit *txtLoadFile;
    QLineEdit *txtFiletips;
    QLineEdit *Text2;
    QLineEdit *txtSheetTips;
    QLineEdit *Text1;
    QLineEdit *txtTips;
    QLabel *Label1;
    QLineEdit *txtRows;
    QLabel *Label2;
    QLineEdit *txtXl;
    QLineEdit *txtNj;
    QPushButton *CmdImport;
    QPushButton *CmdQuit;
    QProgressBar *Pro;

    void CmdImport_Click();
    void CmdQuit_Click();

private:
    frmsts *m_editor;
};

// The 导入名单 hook of the student list editor: the dialog filled from the
// editor and the chosen file and sheet, shown modally.
void showExcelStsImport(frmsts &editor, const QString &path, const QString &sheet);
