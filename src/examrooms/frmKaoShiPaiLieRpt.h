#pragma once

#include "KaoShiPrintDialog.h"

// 考室座位安排表: the plan of a room: its desks by the room's layout, each with its student.
// Menu: 考试管理 → 考场安排表(按桌面排列) (mnu_KaoShiAnPaiByZuomian).
class frmKaoShiPaiLieRpt : public KaoShiPrintDialog {
    Q_OBJECT
public:
    explicit frmKaoShiPaiLieRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
    // The room heading the chart printed stays in the subtitle box; the
    // students it had no desk for are named before the preview or file.
    bool makeReport(bool omitFrameShape) override;

private:
    SeatingChart m_chart;
};
