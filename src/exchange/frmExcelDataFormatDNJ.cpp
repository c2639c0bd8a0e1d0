/*
 * Hands the base dialog the two-grade kind, then titles it.
 */
#include "frmExcelDataFormatDNJ.h"

frmExcelDataFormatDNJ::frmExcelDataFormatDNJ(QWidget *parent) : DataFormatDialog(ScoreFileKind::TwoGrades, parent)
{
    setWindowTitle(QStringLiteral("双年级考场合并Excel成绩文件的数据格式说明"));
}
