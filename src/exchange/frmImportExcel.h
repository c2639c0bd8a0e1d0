#pragma once

// Menu: 成绩 → 导入Excel成绩 (mnu_importFromExcel); the frame of the other imports
//   too.

#include "core/Exam.h"
#include "platform/ui/Progress.h"
#include "platform/workbook/ImportResult.h"

#include <QDialog>
#include <functional>

struct ImportLayout;
class BoundGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// What sets one import dialog of the frame apart from the others.
struct ImportDialogSettings {
    QString caption;
    const ImportLayout *layout = nullptr;
    // The import the button runs: the procedure of this layout.
    std::function<ImportResult(const Exam &, const QString &path, const QString &sheet, int lastRow, const Progress &)>
        import;
    bool gradeChoice = true;             // two grades: each row names its grade
    std::function<void(QWidget *)> tips; // the 说明 button; none when empty
    bool mappingEditable = true;         // two papers: the captions are the columns
    bool fromMainWindow = true;          // the presets: the main window's exam, else the opener's
    bool restartOnReturn = true;         // by room: 返回 only closes the dialog
    QString successText;
};

// The frame of the import dialogs: the exam that receives the scores, the
// last row to read, the subject mapping, and the import. This class is the
// dialog of plain score files; the others pass their settings.
// The opener fills txtPath, txtFiletips, txtSheet and txtSheetTips.
class frmImportExcel : public QDialog {
    Q_OBJECT
public:
    explicit frmImportExcel(QWidget *parent = nullptr);
    ~frmImportExcel() override;

    QLineEdit *txtLoadFile;
    QLineEdit *txtFiletips;
    QLineEdit *Text2;
    QLineEdit *txtSheetTips;
    QLineEdit *Text1;
    QLineEdit *txtTips;
    QComboBox *CmbXL;
    QComboBox *CmbXueqi;
    QComboBox *CmbTestt;
    QComboBox *cmbNj;
    QLineEdit *txtRows;
    QLabel *Label1;
    QLineEdit *txtPath;
    QLineEdit *txtSheet;
    QGroupBox *Frame1;
    BoundGrid *grid;
    QLabel *lblNewSubjects;
    QProgressBar *Pro;
    QPushButton *CmdImport;
    QPushButton *cmdTips;
    QPushButton *cmdQuit;

    void Form_Load();
    void iniImportForm();
    void showImportTips();
    void iniSubsRelationGrid();
    void bindSubsRelation();
    // Which captions become new subjects and which are left out.
    void showMappingPreview();
    void cmdTips_Click();
    void CmdImport_Click();
    void cmdQuit_Click();

    // The last sheet row to read: the number in txtRows when above 0,
    // otherwise 1000.
    int lastRow() const;

    // Takes each text that is not empty as the choice of its combo box.
    void presetExam(const QString &year, const QString &xueqi, const QString &testt, const QString &grade);

protected:
    frmImportExcel(ImportDialogSettings settings, QWidget *parent);
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The Delete key: the system subjects of the chosen mapping rows emptied.
    void clearMappingCells();
    ImportDialogSettings m_settings;
};
