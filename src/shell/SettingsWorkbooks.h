#pragma once

// The four reference tables exchanged with workbooks: subject limits and
// teachers of a school year and grade, the exam types, and the exam rooms
// of an exam. No widgets: the buttons that call these are in
// WorkbookButtons.h.
//
// An export writes its rows to a new sheet of the file (an existing .xlsx
// keeps its other sheets), asks whether to open it and opens it on Yes; it
// writes and says nothing when there is no row. Its failures are told the
// user. It returns the file written, empty when none.
//
// An import reads and checks the whole sheet first, then replaces its rows
// in one transaction, so a failure keeps the old rows. It tells the user
// why when it stores nothing and returns nothing then; otherwise it returns
// what it stored and left out, for the caller's success message to list.
// Subject limits and exam types refuse a sheet with any cell they cannot
// take; teachers and rooms store each row with what could be set.

#include "platform/ui/Progress.h"
#include "platform/workbook/ImportResult.h"
#include "shell/WriteRights.h"

#include <QString>
#include <optional>

// Subject limits (tsubdim) of a school year and grade, rows 2 to 200.
QString exportSubDimToExcel(const QString &path, const QString &year, const QString &grade,
                            const Progress &progress = {});
// With rights that do not cover everything, a grade outside them is
// refused, rows of subjects outside them (总分's too) are listed as not
// imported, and the table's rows of those subjects stay.
std::optional<ImportResult> importSubDimFromExcel(const QString &year, const QString &grade, const QString &path,
                                                  const QString &sheet, const Progress &progress = {},
                                                  const WriteRights &rights = WriteRights());

// Teachers (tte) of a school year and grade, rows 2 to 200; subject
// columns C to AB by their captions.
QString exportTeToExcel(const QString &path, const QString &year, const QString &grade,
                        const Progress &progress = {});
// With rights that do not cover everything, a grade outside them is
// refused, rows of classes outside them are listed as not imported, and the
// table's rows of those classes stay.
std::optional<ImportResult> importTeFromExcel(const QString &year, const QString &grade, const QString &path,
                                              const QString &sheet, const Progress &progress = {},
                                              const WriteRights &rights = WriteRights());

// Exam types (testt), the whole list, rows 2 to 150. The list is the
// whole school's: with rights that are not, the import is refused.
QString exportTesttToExcel(const QString &path, const Progress &progress = {});
std::optional<ImportResult> importTesttFromExcel(const QString &path, const QString &sheet,
                                                 const Progress &progress = {},
                                                 const WriteRights &rights = WriteRights());

// Exam rooms (tKaoShiCanShu) of an exam, every grade, rows 2 to 500.
QString exportKaoShiCanShuToExcel(const QString &path, const QString &year, const QString &xueqi,
                                  const QString &testt, const Progress &progress = {});
// With rights that do not cover everything, a sheet is refused unless every
// grade its rooms are for is the user's.
std::optional<ImportResult> importKaoShiCanShuFromExcel(const QString &year, const QString &xueqi,
                                                        const QString &testt, const QString &path,
                                                        const QString &sheet, const Progress &progress = {},
                                                        const WriteRights &rights = WriteRights());
