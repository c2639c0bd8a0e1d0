/*
 * Hands the base dialog the plain file kind, then titles it.
 */
#include "frmExcelDataFormat.h"

frmExcelDataFormat::frmExcelDataFormat(QWidget *parent) : DataFormatDialog(ScoreFileKind::Plain, parent)
{
    setWindowTitle(QStringLiteral("Excel成绩文件的数据格式说明"));
}
