/*
 * Sets up the shared import dialog for score files that hold two grades, with their own layout,
 * format description and import routine.
 */
#include "frmImportExcelTwoNJ.h"
#include "ImportLayout.h"
#include "ScoreImport.h"
#include "frmExcelDataFormatDNJ.h"

namespace {

ImportDialogSettings settingsTwoNJ()
{
    ImportDialogSettings s;
    s.caption = QStringLiteral("导入Excel数据(双年级考室合编)");
    s.layout = &twoGradeLayout();
    // Adapts the routine to the common signature; only three exam fields go on, since the grade is
    // empty here.
    s.import = [](const Exam &e, const QString &path, const QString &sheet, int lastRow, const Progress &progress) {
        return importTwoNjScoresFromExcel(e.year, e.xueqi, e.testt, path, sheet, lastRow, progress);
    };
    s.gradeChoice = false;
    s.tips = [](QWidget *parent) {
        frmExcelDataFormatDNJ format(parent);
        format.exec();
    };
    s.successText = QStringLiteral("成绩数据导入成功,强烈建议您重新启动该程序以便生效！谢谢!");
    return s;
}

} // namespace

frmImportExcelTwoNJ::frmImportExcelTwoNJ(QWidget *parent) : frmImportExcel(settingsTwoNJ(), parent) {}
