#pragma once

#include "platform/ui/PickBox.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TickList;
struct Progress;

// "导出Excel成绩": an exam of one grade, its classes and subjects, written
// to a workbook. The frame of five dialogs; the twins below differ in
// caption, exam types offered, presets, second list and writer.
// Menu: 成绩 → 导出Excel成绩 (mnu_OutPortExcell), 导出Excel成绩(AB卷)
//   (mnu_OutPortExcellAB), 空白Excel成绩文件(包含学生信息) (mnu_blankExcelwithSts),
//   空白Excel成绩文件AB卷(含学生信息) (mnu_blankExcelwithStsAB); 考试管理 → 含有学生信息Excel成绩空表(按考室)
//   (mnu_BlankExcelScore).
class frmOutputExcel : public QDialog {
    Q_OBJECT
public:
    explicit frmOutputExcel(QWidget *parent = nullptr);

    QLineEdit *txtTitle;
    QLineEdit *txtClssTitle; // the room title txtKSTitle in the room twin
    QLineEdit *txtSubsTitle;
    QComboBox *CmbXL;
    QComboBox *CmbXueqi;
    QComboBox *CmbTestt;
    QComboBox *cmbNj;
    QLabel *Label1;
    TickList *lstClss; // the room list lstKaoShi in the room twin
    TickList *lstSubs;
    QPushButton *CmdOutPut;
    QPushButton *cmdQuit;
    QProgressBar *Pro;

    void CmbXL_Click();
    void cmbNj_Click();
    void CmbXueqi_Click();
    void CmbTestt_Click();
    void lstClss_Click();
    void lstSubs_Click();
    void CmdOutPut_Click();
    void cmdQuit_Click();

    // A dialog of the kinds shown without waiting: the one instance,
    // created on first use and shown again after.
    template <class Dialog>
    static void showOnce(QPointer<Dialog> &instance, QWidget *parent)
    {
        if (!instance) {
            instance = new Dialog(parent);
            instance->setAttribute(Qt::WA_DeleteOnClose);
        }
        instance->show();
        instance->raise();
        instance->activateWindow();
    }

protected:
    using Writer = std::function<void(const QString &path, const QString &year, const QString &xueqi,
                                      const QString &testt, const QString &grade, const QVector<qint16> &leftOut,
                                      const QStringList &subjects, const Progress &progress)>;
    // How a twin differs from the frame.
    struct Kind {
        QString caption;
        enum class Types { InHSR, InABSR, All } types = Types::InHSR;
        bool rooms = false;         // a room list in place of the class list
        bool needsFileTitle = false; // the save dialog must give a file title too
        int clientHeight = 6045;    // twips
        int proTop = 5640;
        Writer writer;
    };
    frmOutputExcel(const Kind &kind, QWidget *parent);

    void iniExportForm();
    void refillExamTypes();
    void showExamTitle();
    void showClsTitle();
    void showSubsTitle();
    bool checkExportSelection();
    // The room twin's list.
    void iniLstKaoShi();
    QVector<qint16> leftOutItems() const;

    Kind m_kind;
    PickBox m_year, m_xueqi, m_testt, m_grade;
};

// "导出Excel成绩(AB卷)": the scores of two-paper exams.
class frmOutputExcelAB : public frmOutputExcel {
    Q_OBJECT
public:
    explicit frmOutputExcelAB(QWidget *parent = nullptr);
};

// "导出空白Excel成绩文件(含有学生信息)": the class roll with empty subject columns.
class frmOutputExcelSts : public frmOutputExcel {
    Q_OBJECT
public:
    explicit frmOutputExcelSts(QWidget *parent = nullptr);
};

// "导出空白Excel成绩文件AB卷(含有学生信息)": the same with two papers per subject.
class frmOutputExcelStsAB : public frmOutputExcel {
    Q_OBJECT
public:
    explicit frmOutputExcelStsAB(QWidget *parent = nullptr);
};

// "导出空白Excel成绩文件(按考室)": the students of the chosen exam rooms,
// by room and seat.
class frmOutputExcelByKS : public frmOutputExcel {
    Q_OBJECT
public:
    explicit frmOutputExcelByKS(QWidget *parent = nullptr);

    TickList *lstKaoShi;
    QLineEdit *txtKSTitle;

    void lstKaoShi_Click() { lstClss_Click(); }
};
