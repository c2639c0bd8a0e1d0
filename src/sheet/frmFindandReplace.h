#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class frmmain;

// 查找替换: finds a value in one column of the main window's score grid,
// moves the grid to the row found, and replaces it in that row or in every
// row. Replacements are written as if typed into the cells.
// Menu: 编辑 → 查找替换 (mnu_FindandReplace; toolbar 查找).
class frmFindandReplace : public QDialog {
    Q_OBJECT
public:
    explicit frmFindandReplace(frmmain &window, QWidget *parent = nullptr);

    QLineEdit *txtFind;
    QLineEdit *txtReplace;
    QComboBox *cmbFindField;
    QComboBox *cmbFangxiang;
    QPushButton *cmdFindFirst;
    QPushButton *cmdFindLast;
    QPushButton *cmdFindNext;
    QPushButton *cmdReplace;
    QPushButton *cmdReplaceall;
    QPushButton *cmdQuit;
    QPushButton *cmdhelp;
    QGroupBox *fraHint;

    // The data field of the caption chosen.
    QString getFindField() const;
    void cmdFindFirst_Click();
    void cmdFindLast_Click();
    void cmdFindNext_Click();
    void cmdReplace_Click();
    void cmdReplaceall_Click();
    void cmdhelp_Click();

private:
    enum class From { Top, Bottom, Current };
    void search(From from);
    bool isNumericCaption() const;
    bool matches(int row, int column, const QString &target) const;
    // The replacement of a number field (班级, 座号, a subject) read whole:
    // false, told with the box's name, for a text that is no number.
    bool takeReplacement();

    frmmain &m_window;
};
