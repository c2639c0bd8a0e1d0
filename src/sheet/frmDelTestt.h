#pragma once

#include "platform/ui/ListBoxAdapters.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// Deleting the score rows of one exam of a grade ("删除考试成绩"). It opens
// on its opener's year, semester and grade with no exam type chosen; after a
// deletion it runs what its opener asks (the main window reloads its class
// list and rows).
// Menu: 编辑 → 删除考试成绩 (mnu_DelScoreTest; pop-up 删除考试).
class frmDelTestt : public QDialog {
    Q_OBJECT
public:
    frmDelTestt(const QString &year, const QString &xueqi, const QString &grade, std::function<void()> afterDelete,
                QWidget *parent = nullptr);

    QLineEdit *txttips;
    QComboBox *CmbXL;
    QComboBox *CmbXueqi;
    QComboBox *cmbNj;
    QListWidget *lstTestt;
    QPushButton *cmddel;
    QPushButton *cmdQuit;

    void CmbXL_Click() { refillTestt(); }
    void CmbXueqi_Click() { refillTestt(); }
    void cmbNj_Click() { refillTestt(); }
    void lstTestt_Click() { setTips(); }
    void cmddel_Click();
    void cmdQuit_Click() { reject(); }

    // The exam named: year, semester, grade and exam type run together.
    QString tips() const;

private:
    bool checkDelTesttInput();
    void refillTestt();
    void setTips();
    QString selectedTestt() const;

    ComboBoxAdapter m_year, m_xueqi, m_grade;
    ListWidgetAdapter m_testt;
    std::function<void()> m_afterDelete;
};
