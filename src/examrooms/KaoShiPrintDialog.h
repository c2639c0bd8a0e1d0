#pragma once

// Menu: 考试管理 → 考场安排表(按桌面排列), 考场桌面贴条①/②, 打印考场门签 and 打印考试证表(按班级).

#include "KaoShiRptDialog.h"
#include "RoomPrintouts.h"

#include <functional>

// What tells one printout dialog from another.
struct PrintoutMember {
    QString caption;
    int kind = 15;                // report kind
    QString previewCaption;       // where the kind names another printout
    bool classes = false;         // the class list instead of the rooms
    bool sOrder = false;          // "座位排列按S走向"
    bool zkhBox = true;           // "使用准考号"
    bool landscapeB5 = false;     // B5 landscape instead of A4 portrait
    QString topBottomMargin = QStringLiteral("1.5");
    bool roomNamingTab = false;   // the second tab reads "考室名称"
    bool arabicNaming = false;    // "阿拉伯数字" chosen at the start
    bool thickFrame = true;       // "外框加粗" ticked at the start
    QString saveAsCaption = QStringLiteral("另存文件");
};

// The one design of the five exam-room printout dialogs on the exam-room
// dialog class: a room (or class) to print, "使用准考号", the paper, the
// fonts and the outer frame; "每页栏数" and its neighbours are not theirs.
class KaoShiPrintDialog : public KaoShiRptDialog {
    Q_OBJECT
public:
    KaoShiPrintDialog(const Exam &mainExam, const PrintoutMember &member, QWidget *parent);

protected:
    // The four exam texts in the order a title names them.
    QString examTextYearSemesterTypeGrade() const;
    QString examTextYearSemesterGradeType() const;
    // The chosen room, 0 when none.
    qint32 chosenRoom() const;
    bool chineseNaming() const;
    // The job of a printout: its layout with the dialog's choices.
    void setPrintout(std::function<void(ReportCanvas &, const RptSettings &, const RoomListSettings &, const Progress &)>
                         layout);
};
