#pragma once

#include "platform/grid/ColumnDialog.h"

class frmmain;

// The score grid's column dialog ("显示/隐藏字段"): the columns from 学籍号
// (index 5) on, item j at place j + 5 behind the five leading columns,
// unlocked, resizable only when shown; 应用 makes the grid read its rows
// again. A subject the user holds no right for stays locked.
// Menu: 编辑 → 隐藏字段 and 显示字段 (mnu_HideFields).
class frmDisplayFieldsex : public ColumnDialog {
    Q_OBJECT
public:
    explicit frmDisplayFieldsex(frmmain &window, QWidget *parent = nullptr);
    static ColumnListSettings settings(frmmain &window);
};
