/*
 * Carries the import and export buttons for three workbook tables from click to final message.
 * Each button function first tests what it needs, then hands its wording and a lambda around the
 * actual reader or writer to one of two shared runners. The import runner goes through file,
 * confirmation, sheet, import and report in that order, and a refusal at one step ends the run
 * before the next. The export runner only asks for a target file and calls the writer. Progress is
 * shown just around the reader or writer, not during the questions.
 */
#include "WorkbookButtons.h"
#include "SchoolWide.h"
#include "SettingsWorkbooks.h"

#include "platform/ui/ExcelFileDialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/frmlstSheet.h"
#include "platform/workbook/WorkbookReader.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kDialogTitle = QStringLiteral("保存Excel文件");

// One non-empty list is enough: a result with nothing refused or skipped but a single note still
// gets the full report.
bool hasOmissions(const ImportResult &r)
{
    return !r.refused.empty() || !r.skipped.empty() || !r.unread.isEmpty() || !r.notes.isEmpty();
}

// Year and grade must be chosen; the import refuses with the error icon,
// the export with the information icon.
bool yearAndGradeChosen(const QString &year, const QString &grade, MsgIcon icon)
{
    // Year is tested first, so with both empty the user is told only about the year.
    if (year.isEmpty()) {
        msgBox(QStringLiteral("请指定学年!"), MsgButtons::Ok, icon);
        return false;
    }
    if (grade.isEmpty()) {
        msgBox(QStringLiteral("请指定年级!"), MsgButtons::Ok, icon);
        return false;
    }
    return true;
}

} // namespace

// True means the importer returned a result, even one with omissions; a cancel, a refusal or an
// empty result gives false. The import runs synchronously, so callers may pass lambdas that
// capture their own arguments by reference.
bool runWorkbookImport(const WorkbookImportTexts &texts, const WorkbookImporter &import, const Progress &progress,
                       QWidget *parent, const std::function<void()> &stored)
{
    const QString path = openExcelFileDialog(texts.dialogTitle, texts.proposedName);
    if (path.isEmpty())
        return false;
    // isFile also turns away a folder, not just a missing name.
    if (!QFileInfo(path).isFile()) {
        msgError(QDir::toNativeSeparators(path) + QStringLiteral("不存在！请您指定另一个文件名!"));
        return false;
    }
    // arg is applied to the first piece alone, before the joining, so a percent sign in
    // texts.question is left as it is.
    if (!msgYesNo(QStringLiteral("强烈建议您在导入数据前先导出[%1]进行备份！").arg(texts.table) +
                  QStringLiteral("\r\n") + texts.question))
        return false;
    // Declared outside the try block because the choice must outlive the reader, which is
    // destroyed at the block's end.
    QString sheet;
    try {
        // Held only while the sheet is chosen; the import reads the file again.
        const WorkbookReader book = WorkbookReader::open(path);
        sheet = frmlstSheet::chooseSheet(QDir::toNativeSeparators(path), book.sheetNames(), parent);
    } catch (const AppError &e) {
        showError(e);
        return false;
    }
    if (sheet.isEmpty())
        return false;
    progress.setVisible(true);
    const std::optional<ImportResult> result = import(path, sheet, progress);
    // Hidden before the result is tested, so that an import without a result doesn't leave the
    // progress showing.
    progress.setVisible(false);
    if (!result)
        return false;
    // The callback is optional, and calling an empty std::function would throw. It runs before the
    // closing message, so the caller has already reacted when the user reads it.
    if (stored)
        stored();
    // What was left out comes first: a success line above it hides it.
    if (hasOmissions(*result))
        msgInfo(importReportText(*result) + QStringLiteral("\n\n") + texts.success);
    else
        msgInfo(texts.success);
    return true;
}

// Nothing is returned and no success is announced here; a cancelled dialog ends it silently.
void runWorkbookExport(const QString &proposedName, const WorkbookExporter &exportTo, const Progress &progress)
{
    const QString path = saveExcelFileDialog(kDialogTitle, proposedName);
    if (path.isEmpty())
        return;
    progress.setVisible(true);
    exportTo(path, progress);
    progress.setVisible(false);
}

bool importSubDimButton(const QString &year, const QString &grade, const Progress &progress)
{
    if (!yearAndGradeChosen(year, grade, MsgIcon::Error))
        return false;
    // Year "2023" and grade "高一" propose the file name "2023高一科目定义表", the same name
    // exportSubDimButton proposes, so an exported workbook matches on the way back.
    const WorkbookImportTexts texts{QStringLiteral("科目定义表"),
                                    QStringLiteral("您确定要导入[科目定义表]的数据(数据库中的信息将被覆盖)?"),
                                    year + grade + QStringLiteral("科目定义表"), QStringLiteral("成功导入科目定义表!")};
    return runWorkbookImport(
        texts,
        [&](const QString &path, const QString &sheet, const Progress &p) {
            return importSubDimFromExcel(year, grade, path, sheet, p);
        },
        progress);
}

void exportSubDimButton(const QString &year, const QString &grade, const Progress &progress)
{
    if (!yearAndGradeChosen(year, grade, MsgIcon::Information))
        return;
    runWorkbookExport(
        year + grade + QStringLiteral("科目定义表"),
        [&](const QString &path, const Progress &p) { exportSubDimToExcel(path, year, grade, p); }, progress);
}

bool importTeButton(const QString &year, const QString &grade, const Progress &progress, const WriteRights &rights)
{
    if (!yearAndGradeChosen(year, grade, MsgIcon::Error))
        return false;
    // The two-argument arg fills both places in one pass, so a "%2" inside year would not be
    // replaced by grade.
    const WorkbookImportTexts texts{
        QStringLiteral("教师班主任定义表"),
        QStringLiteral("您确定要导入[教师班主任定义表]的数据(数据库中%1%2的教师、班主任名单将被覆盖)?").arg(year, grade),
        year + grade + QStringLiteral("教师班主任定义表"), QStringLiteral("成功导入教师班主任定义表!")};
    return runWorkbookImport(
        texts,
        [&](const QString &path, const QString &sheet, const Progress &p) {
            return importTeFromExcel(year, grade, path, sheet, p, rights);
        },
        progress);
}

void exportTeButton(const QString &year, const QString &grade, const Progress &progress)
{
    if (!yearAndGradeChosen(year, grade, MsgIcon::Information))
        return;
    runWorkbookExport(
        year + grade + QStringLiteral("教师班主任定义表"),
        [&](const QString &path, const Progress &p) { exportTeToExcel(path, year, grade, p); }, progress);
}

bool importTesttButton(const Progress &progress, const WriteRights &rights)
{
    // This table takes no year or grade; the school-wide check stands in their place, ahead of the
    // file dialog, and the same rights go on to the importer.
    if (!checkSchoolWide(QStringLiteral("考试类型"), rights))
        return false;
    const WorkbookImportTexts texts{QStringLiteral("考试类型表"),
                                    QStringLiteral("您确定要导入[考试类型表]的数据(数据库中的信息将被覆盖)?"),
                                    QStringLiteral("考试类型表"), QStringLiteral("成功导入考试类型数据!")};
    return runWorkbookImport(
        texts,
        [&](const QString &path, const QString &sheet, const Progress &p) {
            return importTesttFromExcel(path, sheet, p, rights);
        },
        progress);
}

void exportTesttButton(const Progress &progress)
{
    runWorkbookExport(
        QStringLiteral("考试类型表"), [](const QString &path, const Progress &p) { exportTesttToExcel(path, p); },
        progress);
}
