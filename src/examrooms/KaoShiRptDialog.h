#pragma once

#include "KaoShiBianPaiRpt.h"

#include "reports/framework/ReportDialogFrame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class TickList;

// What one exam-room dialog chooses from: the rooms of the arrangement or
// the classes of the grade, the fields and sort keys it lists.
struct KaoShiDialogParts {
    bool classes = false;        // the class list ("所有班级" last) instead of the rooms
    bool allRooms = false;       // "所有考室" after the rooms
    QStringList fields;          // the field list, every item ticked; empty: none
    bool subjectsInFields = false; // every subject appended to the fields
    QStringList sortItems;       // the sort list; empty: none
    QString sortCurrent;
    bool frameWidth = false;     // "外框加粗几磅" beside "外框加粗"
    QString sOrderCaption;       // the box asking for seats in S order, when given
    bool zkhBox = false;         // "使用准考号"
    bool fixedColumns = false;   // "每页栏数" and its neighbours not for the user
};

// The dialog every exam-room list and printout is chosen in, on the report
// dialog frame: the exam type starts at the first of its list whatever the
// main window shows; the rooms (or classes) of the dialog's exam; the field
// and sort lists; no subjects, statistics range or word-processor output;
// 200 twips off the printable width and height. A dialog of its kind sets
// its captions and start values, its title and its job.
class KaoShiRptDialog : public ReportDialogFrame {
    Q_OBJECT
public:
    KaoShiRptDialog(const Exam &mainExam, const KaoShiDialogParts &parts, QWidget *parent);

    void iniRptForm() override;
    void CmbYear_Click() override;
    void CmbXueqi_Click() override;
    void cmbTesttype_Click() override;
    void cmbNj_Click() override;
    void lstCls_Click() override;
    void Optcls_Click(int index) override;
    bool checkRptSelection() override;

    void iniFldList();
    void iniPaiXuList();
    // Refills the room or class list; a failure is told and leaves it empty.
    void iniChoiceList();
    void lstKaoShi_Click();

    // The room or class chosen; empty when none.
    QString chosenItem() const;
    // The choices the layouts take beside the frame's settings.
    RoomListSettings roomSettings() const;

    QListWidget *lstKaoShi = nullptr;
    TickList *lstFlds = nullptr;
    QComboBox *cmbPaiXu = nullptr;
    QCheckBox *checkPaiXu = nullptr;
    QCheckBox *CheckKSNumS = nullptr; // seats in S order: "座位为S走向排列"
    QCheckBox *checkS = nullptr;      // the same box on the printouts: "座位排列按S走向"
    QCheckBox *CheckZKH = nullptr;
    QLineEdit *txtTips; // the strip that repeats the main title

protected:
    // "每页栏数" before an output: what an empty or zero count becomes, the
    // largest count, and whether a larger one is lowered or refused.
    int columnsZeroAs = 2;
    int columnsAtMost = 255;
    bool columnsCapped = false;
    QListWidget *choiceList() const;
    const KaoShiDialogParts &roomParts() const { return m_roomParts; }

private:
    KaoShiDialogParts m_roomParts;
    bool m_filling = false;
};
