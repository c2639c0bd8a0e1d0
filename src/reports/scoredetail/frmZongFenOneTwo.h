#pragma once

#include <QDialog>
#include <memory>

class ComboBoxAdapter;
class ListWidgetAdapter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TickList;

// "定义总分一、总分二": the subjects of a grade's two extra totals. Ticked
// subjects go to a composition with "=>", in list order; "保存" checks and
// stores, "返回" stores what is complete without a word and closes.
// Menu: none; the button 显示总分一、总分二 of the column lists of 成绩明细表 → 成绩明细一览表 and
//   the dialogs built on it.
class frmZongFenOneTwo : public QDialog {
    Q_OBJECT
public:
    explicit frmZongFenOneTwo(QWidget *parent = nullptr);
    ~frmZongFenOneTwo() override;

    void Form_Load();
    void cmbNj_Click();
    void cmdZFone_Click();
    void cmdTwo_Click();
    void cmdSave_Click();
    void cmdQuit_Click();

    QComboBox *cmbNj;
    TickList *lstSubs;
    QLabel *Label1, *Label2;
    QPushButton *cmdZFone, *cmdTwo, *cmdSave, *cmdQuit;
    QLineEdit *txtZongFenOne, *txtZongFenTwo;

private:
    void fillZFOneTwoText(QLineEdit *box);
    // Stores the boxes for the grade; false when nothing was written. A
    // database failure is told and gives false.
    bool save();

    std::unique_ptr<ComboBoxAdapter> m_grades;
    std::unique_ptr<ListWidgetAdapter> m_subjects;
};
