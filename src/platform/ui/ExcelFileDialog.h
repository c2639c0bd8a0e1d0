#pragma once

#include <QString>

// The open dialog of workbooks (.xlsx and .xls): the chosen file's full
// path, empty when cancelled. fileName is the name proposed.
QString openExcelFileDialog(const QString &title = QStringLiteral("打开Excel文件"), const QString &fileName = QString());
// The save dialog of workbooks, offering .xlsx: the file the output gate
// judged (admitOutput) for the path, with ".xlsx" added to a name typed
// without a suffix; empty when cancelled or when the
// output gate refused the file (a school's database, or a file that takes no
// sheets and the user would not have replaced). An existing workbook
// receives the writer's sheets without a question.
QString saveExcelFileDialog(const QString &title, const QString &fileName);
