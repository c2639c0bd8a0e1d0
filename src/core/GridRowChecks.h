#pragma once

#include <QString>

class RecordsetModel;

// What grids ask before they store a row, shared so that no grid has rules
// of its own: whether the row is still there, and for a row of the roll
// (tXNCN, tHSR, tABSR and the tStu record of the row's ID) its class and
// number.

// The grid asks, before any other check of a changed stored row, whether
// the row is still in its table: a row another copy of the program deleted
// is answered "当前记录已被删除，修改没有保存" and shows what is stored.
void watchRowsDeletedElsewhere(RecordsetModel &grid);

// Empty when the grid's row may go into the roll; else what the user is
// told, in this order: a row another copy deleted, a row without a class,
// a row without a number. A class or number stored and left as it is
// passes, whatever it is (none, 0 or -1: a student without a class is one
// case, stored as Null or as 0); one given now, or a new row's, needs a
// whole one of at least 1. Asked before a row is
// stored and before the student's record or roll row is written from it.
QString rollRowRefusal(const RecordsetModel &grid, int row, int clsColumn, int numColumn);
