#pragma once

// Menu: none; the frame of the column dialogs: 编辑 → 隐藏字段 and 显示字段, and the
//   field buttons of 名单 → 学生信息名单, 科任教师名单 and the division platforms.

#include "BoundGrid.h"

#include "platform/ui/DialogKit.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

// What differs between the column dialogs of the program's grids.
struct ColumnListSettings {
    QString caption = QStringLiteral("显示/隐藏字段");
    QString heading = QStringLiteral("要显示的字段请打勾:");
    QString note; // under the list; none when empty
    int firstColumn = 0;
    int lastColumn = -1; // -1: the grid's last column
    // The item that stands for a column; empty: its caption. A column whose
    // item text is empty is not listed.
    std::function<QString(const GridColumn &)> itemText;
    // Item j goes to display position j + positionOffset.
    int positionOffset = 0;
    // Whether a column that the list hides may still be resized.
    bool resizableWhenHidden = false;
    // After the list is applied: the grid reads its rows again, where asked.
    std::function<void()> afterApply;
    // ↑ and ↓ on the list's current item.
    std::function<void(ListBox &)> moveUp;
    std::function<void(ListBox &)> moveDown;
};

// Lists the grid's columns from the first to the last, each ticked when
// shown.
void fillColumnList(BoundGrid &grid, ListBox &list, const ColumnListSettings &settings);

// Applies a list to the grid: every listed column whose caption equals an
// item is shown when the item is ticked and hidden otherwise, unlocked,
// resizable as the settings say, and moved to the item's place. A column
// that matches no item keeps its settings.
void applyColumnList(BoundGrid &grid, const ListBox &list, const ColumnListSettings &settings);

// The column dialog: a check list, ↑ and ↓ to move the current item with
// its tick, 应用 to apply the list to the grid (the dialog stays open) and
// 返回 to close, dropping what was not applied. It acts on the grid that
// its opener hands it.
class ColumnDialog : public QDialog {
    Q_OBJECT
public:
    ColumnDialog(BoundGrid &grid, ColumnListSettings settings, QWidget *parent = nullptr);

    QLabel *SkinLabel1;
    TickList *lstFields;
    QLabel *noteLabel = nullptr;
    QPushButton *CmdUp;
    QPushButton *CmdDown;
    QPushButton *CmdApply;
    QPushButton *cmdQuit;

    void fillFieldList();
    void applyFieldList();

private:
    BoundGrid &m_grid;
    ColumnListSettings m_settings;
};
