#pragma once

#include <QDialog>

class BoundGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The import dialog of plain score files: the exam that receives the
// scores, the last row to read, the subject mapping, and the import.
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
    QProgressBar *Pro;
    QPushButton *CmdImport;
    QPushButton *cmdTips;
    QPushButton *cmdQuit;

    void Form_Load();
    void iniImportForm();
    void showImportTips();
    void iniSubsRelationGrid();
    void bindSubsRelation();
    void txtRows_Change();
    void cmdTips_Click();
    void CmdImport_Click();
    void cmdQuit_Click();

    // The last sheet row to read: the number in txtRows when above 0,
    // otherwise 1000.
    int lastRow() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_checkingRows = false;
};
