#pragma once

#include "KaoShiPrintDialog.h"

// 考室桌面贴条(方式②): a smaller desk label: seat (or admission number) and name.
// Menu: 考试管理 → 考场桌面贴条② (mnu_ZhuomianTietiaoex).
class frmKaoShiZhuoMianTieTiaoEX : public KaoShiPrintDialog {
    Q_OBJECT
public:
    explicit frmKaoShiZhuoMianTieTiaoEX(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
};
