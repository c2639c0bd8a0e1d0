#pragma once

// The import and export buttons of the settings workbooks, one flow for
// every window that has them, given its texts.

#include "platform/ui/Progress.h"
#include "platform/workbook/ImportResult.h"
#include "shell/WriteRights.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// What one caller's import button says.
struct WorkbookImportTexts {
    QString table;        // "科目定义表": the question's "[科目定义表]"
    QString question;     // the question's second line
    QString proposedName; // the open dialog's proposed file name
    QString success;      // "成功导入科目定义表!"
    QString dialogTitle = QStringLiteral("保存Excel文件"); // the open dialog's title
};

using WorkbookImporter =
    std::function<std::optional<ImportResult>(const QString &path, const QString &sheet, const Progress &progress)>;
using WorkbookExporter = std::function<void(const QString &path, const Progress &progress)>;

// Import: the open dialog (titled dialogTitle), the file's existence,
// the question to back up first, the sheet picker captioned with the path,
// then import with progress shown, then what was left out followed by the
// success message. stored runs before the message (a grid shows the rows
// the message speaks of). True when rows were stored. Cancel, No and an
// empty choice stop without a word.
bool runWorkbookImport(const WorkbookImportTexts &texts, const WorkbookImporter &import, const Progress &progress,
                       QWidget *parent = nullptr, const std::function<void()> &stored = {});
// Export: the save dialog proposing proposedName, then export with
// progress shown.
void runWorkbookExport(const QString &proposedName, const WorkbookExporter &exportTo, const Progress &progress);

// The buttons of each table with its texts. The subject-limit and teacher
// buttons first ask for the year and grade when either is empty.
bool importSubDimButton(const QString &year, const QString &grade, const Progress &progress = {});
void exportSubDimButton(const QString &year, const QString &grade, const Progress &progress = {});
// The teacher table's import within the rights given (see importTeFromExcel).
bool importTeButton(const QString &year, const QString &grade, const Progress &progress = {},
                    const WriteRights &rights = WriteRights());
void exportTeButton(const QString &year, const QString &grade, const Progress &progress = {});
// The exam types are the whole school's: refused before the file is asked
// for unless the rights given are.
bool importTesttButton(const Progress &progress = {}, const WriteRights &rights = WriteRights());
void exportTesttButton(const Progress &progress = {});
