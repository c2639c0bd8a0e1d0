#include "frmImportExcelAB.h"
#include "ImportLayout.h"
#include "ScoreImport.h"
#include "frmExcelDataFormatAB.h"

namespace {

ImportDialogSettings settingsAB()
{
    ImportDialogSettings s;
    s.caption = QStringLiteral("导入Excel数据(AB卷)");
    s.layout = &twoPaperLayout();
    s.import = importABScoresFromExcel;
    s.tips = [](QWidget *parent) {
        frmExcelDataFormatAB format(parent);
        format.exec();
    };
    // Each caption is the column it fills: a changed mapping would change nothing.
    s.mappingEditable = false;
    s.successText = QStringLiteral("成绩数据导入成功,强烈建议您重新启动该程序以便生效！谢谢!");
    return s;
}

} // namespace

frmImportExcelAB::frmImportExcelAB(QWidget *parent) : frmImportExcel(settingsAB(), parent) {}
