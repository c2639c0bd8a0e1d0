#pragma once

#include "platform/ui/ListBoxAdapters.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class TickList;

// Deleting the students of chosen classes of a school year and grade
// ("删除选定班级"), with their score rows. It opens on its opener's year and
// grade (the main window's, the student list's, the two-paper entry's) with
// every class ticked, and on closing runs what its opener reloads.
// Menu: 编辑 → 删除班级 (mnu_DelCls); the delete-classes buttons of 名单 → 学生信息名单 and
//   成绩 → AB卷成绩录入.
class frmDelSelCls : public QDialog {
    Q_OBJECT
public:
    frmDelSelCls(const QString &year, const QString &grade, std::function<void()> onReturn,
                 QWidget *parent = nullptr);

    QComboBox *CmbXL;
    QComboBox *cmbNj;
    TickList *lstCls;
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *cmddel;
    QPushButton *cmdQuit;

    void CmbXL_Click() { refillClasses(); }
    void cmbNj_Click() { refillClasses(); }
    void cmddel_Click();
    void cmdQuit_Click() { reject(); }

    // Every way of closing (返回, the close box, Escape) reloads the opener.
    void done(int result) override;

private:
    void refillClasses();

    ComboBoxAdapter m_year, m_grade;
    std::function<void()> m_onReturn;
};
