#include "ExcelFileDialog.h"
#include "Messages.h"
#include "OutputGate.h"

#include "platform/workbook/WorkbookWriter.h"

#include <QFileInfo>

namespace {

QString askFile(const FileRequest &request)
{
    const QString path = fileDialog(request);
    // A path without a file name counts as cancelled.
    if (path.isEmpty() || QFileInfo(path).fileName().isEmpty())
        return QString();
    return path;
}

} // namespace

QString openExcelFileDialog(const QString &title, const QString &fileName)
{
    FileRequest request;
    request.title = title;
    request.filter = QStringLiteral("Excel文件(*.xlsx;*.xls)|*.xlsx;*.xls");
    request.fileName = fileName;
    return askFile(request);
}

QString saveExcelFileDialog(const QString &title, const QString &fileName)
{
    FileRequest request;
    request.save = true;
    request.title = title;
    request.filter = QStringLiteral("Excel工作簿(*.xlsx)|*.xlsx");
    request.fileName = fileName;
    QString path = askFile(request);
    // The dialog names the file it writes: a name typed bare gets the
    // workbook's suffix here, not a notice after the writing.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += path.endsWith(QLatin1Char('.')) ? QStringLiteral("xlsx") : QStringLiteral(".xlsx");
    // An existing workbook receives the sheets; the gate judges the file
    // the writer will really open.
    if (!path.isEmpty() && !mayWriteOutput(workbookTargetPath(path), AtExisting::AddSheets))
        return QString();
    return path;
}
