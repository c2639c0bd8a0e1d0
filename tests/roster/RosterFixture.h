#pragma once

#include "sheet/SheetFixture.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>

// The sheet school (初一年, classes 1 and 2 of four students) with one
// student more in each of the classes 3 to 6, and the main window on its
// year and grade.
struct RosterFixture : SheetFixture {
    std::unique_ptr<frmmain> main;
    void SetUp() override
    {
        SheetFixture::SetUp();
        for (int cls = 3; cls <= 6; ++cls) {
            gDB.exec(u("INSERT INTO tStu(StName) VALUES (?)"), {u("学生%1").arg(cls)});
            const qint64 id = gDB.lastInsertRowid();
            gDB.exec(u("INSERT INTO tXNCN(Year, Grade, cls, Num, StName, ID) VALUES (?,1,?,1,?,?)"),
                     {year, cls, u("学生%1").arg(cls), id});
        }
    }
    void openMain()
    {
        main = std::make_unique<frmmain>();
        ASSERT_TRUE(main->choose(main->cmbgrade, u("初一年")));
    }
    void TearDown() override
    {
        if (main) {
            main->markUnloaded();
            main.reset();
        }
        SheetFixture::TearDown();
    }
};

// Selects a block of cells of a grid, as a drag does.
inline void selectBlock(BoundGrid *grid, int top, int left, int bottom, int right)
{
    grid->setSelectionMode(BoundGrid::SelectionMode::Extended);
    auto *m = grid->model();
    grid->view()->selectionModel()->select(QItemSelection(m->index(top, left), m->index(bottom, right)),
                                           QItemSelectionModel::ClearAndSelect);
}

inline QStringList itemsOf(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
