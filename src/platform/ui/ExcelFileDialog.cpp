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
    agreeToReplace(QString());
    if (path.isEmpty())
        return path;
    // The gate judges the file the writer will really open. A workbook
    // there receives the sheets; any other file is replaced only after the
    // user's yes, which the writer is then given.
    const QString target = workbookTargetPath(path);
    const QFileInfo info(target);
    const bool addsSheets = !info.exists() || info.isDir() || takesSheets(target);
    // The writer is given the file judged: the end of a link, the name a
    // folder that folds letter case has for it.
    const QString admitted = admitOutput(target, addsSheets ? AtExisting::AddSheets : AtExisting::Replace);
    if (admitted.isEmpty() || !writesAsAdmitted(admitted, workbookTargetPath(admitted)))
        return QString();
    if (!addsSheets)
        agreeToReplace(admitted);
    // The name chosen where it is the file judged: a chosen .xls is then told
    // as written beside it, as .xlsx.
    return admitted == target ? path : admitted;
}
