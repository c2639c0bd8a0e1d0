/*
 * Hands the base dialog the two-paper kind, then titles it.
 */
#include "frmExcelDataFormatAB.h"

frmExcelDataFormatAB::frmExcelDataFormatAB(QWidget *parent) : DataFormatDialog(ScoreFileKind::TwoPapers, parent)
{
    setWindowTitle(QStringLiteral("Excel成绩文件(AB卷)的数据格式说明"));
}
