#pragma once

#include "KaoShiRptDialog.h"

// 考室安排表(按班级分页): the students of one class or of all, with the room, seat and place they were given.
// Menu: 考试管理 → 考场安排表(按班级分页) (mnu_KaoShiAnPaiBiaoByCls).
class frmKaoShiByClsRpt : public KaoShiRptDialog {
    Q_OBJECT
public:
    explicit frmKaoShiByClsRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
};
