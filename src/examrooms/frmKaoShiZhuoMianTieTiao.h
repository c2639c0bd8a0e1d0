#pragma once

#include "KaoShiPrintDialog.h"

// 考室桌面贴条(方式①): a label for each desk of a room: class, number, seat and name.
// Menu: 考试管理 → 考场桌面贴条① (mnu_ZhuomianTietiao).
class frmKaoShiZhuoMianTieTiao : public KaoShiPrintDialog {
    Q_OBJECT
public:
    explicit frmKaoShiZhuoMianTieTiao(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
};
