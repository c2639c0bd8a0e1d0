#pragma once

#include <QString>

class RecordsetModel;

// The checks every grid makes before it stores a row of the roll (tXNCN,
// tHSR, tABSR and the tStu record of the row's ID), shared so that no grid
// has rules of its own.

// The grid asks, before any other check of a changed stored row, whether
// the row is still in its table: a row another copy of the program deleted
// is answered "当前记录已被删除，修改没有保存" and shows what is stored.
void watchRowsDeletedElsewhere(RecordsetModel &grid);

// Empty when the grid's row may go into the roll; else what the user is
// told, in this order: a row another copy deleted, a row without a class,
// a row without a number. A row stored with a class or a number of its own
// keeps it (older files hold 0 and -1); a row without one needs a whole one
// of at least 1. Asked before a row is stored and before the student's
// record or roll row is written from it.
QString rollRowRefusal(const RecordsetModel &grid, int row, int clsColumn, int numColumn);
