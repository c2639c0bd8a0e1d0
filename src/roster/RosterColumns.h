#pragma once

// Menu: none; the button 显示字段 of 名单 → 学生信息名单 (mnu_StName), the button 字段 of 名单
//   → 科任教师名单 (mnu_tename), and the grid's pop-up of 分班 → 通用分班 and 文理分班.

#include "platform/grid/ColumnDialog.h"

// The roster column dialog ("显示/隐藏字段"): columns 0 to 10 of the student
// list's grid, item j at place j, unlocked, resizable whether shown or not;
// the rows are not read again.
class frmDisplayFields : public ColumnDialog {
    Q_OBJECT
public:
    explicit frmDisplayFields(BoundGrid &grid, QWidget *parent = nullptr);
    static ColumnListSettings settings();
};

// The teacher grid column dialog ("显示或隐藏字段"): the subject-teacher
// columns from index 4 on, listed as subject + "老师", item j at place
// j + 4, unlocked, resizable only when shown; the rows are not read again.
class frmHideOrDisplayTe : public ColumnDialog {
    Q_OBJECT
public:
    explicit frmHideOrDisplayTe(BoundGrid &grid, QWidget *parent = nullptr);
    static ColumnListSettings settings();
};
