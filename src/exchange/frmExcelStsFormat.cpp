/*
 * Supplies the student file's format dialog with its text, a sample sheet picture and an action
 * that creates a blank file.
 */
#include "frmExcelStsFormat.h"
#include "ExchangeCommands.h"
#include "ExportRuns.h"
#include "ExportWriters.h"
#include "SampleSheetPicture.h"

#include <QPushButton>

namespace {

// A class of invented students as a teacher starts the file: class,
// number and name.
SampleSheetPicture *studentSheetPicture()
{
    const char *const names[] = {"李明轩", "赵雨欣", "孙浩宇", "钱梓涵", "周子墨", "吴思琪",
                                 "郑一鸣", "冯嘉禾", "陈若溪", "褚天佑", "卫晓彤"};
    std::vector<QStringList> rows;
    // The bound must match the number of names above.
    for (int i = 0; i < 11; ++i) {
        // The name goes in the fifth column, so the first row starts "1", "1", two blanks, then
        // the name.
        QStringList row{QStringLiteral("1"), QString::number(i + 1), QString(), QString(), QString::fromUtf8(names[i])};
        // Pads the five cells to ten with blanks.
        while (row.size() < 10)
            row << QString();
        rows.push_back(row);
    }
    return new SampleSheetPicture(studentFileCaptions(), rows, QSize(569, 319));
}

} // namespace

frmExcelStsFormat::frmExcelStsFormat(QWidget *parent)
    : DataFormatDialog(QStringLiteral("Excel学生信息的格式说明"), excelStsFormatText(), studentSheetPicture(),
                       [] {
                           const QString path = askBlankFileName(QStringLiteral("空白Excel学生信息数据文件"));
                           // An empty path means no file name was given, so nothing is created.
                           if (!path.isEmpty())
                               createBlankExcelSts(path);
                       },
                       parent)
{
    setObjectName(QStringLiteral("frmExcelStsFormat"));
    setWindowTitle(QStringLiteral("Excel学生信息数据格式"));
}
