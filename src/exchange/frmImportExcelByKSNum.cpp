#include "frmImportExcelByKSNum.h"
#include "ImportLayout.h"
#include "ScoreImport.h"

namespace {

ImportDialogSettings settingsByKSNum()
{
    ImportDialogSettings s;
    s.caption = QStringLiteral("导入Excel数据(按考场、座位号的顺序)");
    s.layout = &byRoomLayout();
    s.import = importScoresByKSNum;
    s.fromMainWindow = false;
    // Only scores of existing rows are written: no restart is needed.
    s.restartOnReturn = false;
    s.successText = QStringLiteral("成绩数据导入成功！谢谢!");
    return s;
}

} // namespace

frmImportExcelByKSNum::frmImportExcelByKSNum(QWidget *parent) : frmImportExcel(settingsByKSNum(), parent) {}
