/*
 * Runs each workbook writer behind one common ending. The export functions wrap their arguments in
 * a lambda and pass it to runExportWriter, which calls it at once, turns a thrown AppError into a
 * message and otherwise reads the returned ExportOutcome to decide what the user is told and
 * whether the file is opened. The lambdas capture by reference, which holds only because they run
 * before the export function returns; storing one for later would leave dangling references.
 */
#include "ExportRuns.h"
#include "ExportWriters.h"

#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

// True means only that no AppError was caught: it also covers an export without rows, a declined
// question and a saved file that would not open.
bool runExportWriter(const QString &path, const std::function<ExportOutcome()> &write, AfterExport after,
                     const QString &question)
{
    ExportOutcome out;
    try {
        out = write();
    } catch (const AppError &e) {
        showError(e);
        return false;
    }
    // Tests the path, not the row count: the blank student file reports rows = 0 although it was
    // saved.
    if (out.written.isEmpty())
        return true;
    const QString shown = QDir::toNativeSeparators(out.written);
    // Both sides are made absolute first, so a relative path and its absolute form do not count as
    // a changed name.
    if (QFileInfo(out.written).absoluteFilePath() != QFileInfo(path).absoluteFilePath())
        msgInfo(QStringLiteral("不能写入“%1”这种格式的文件，已保存为“%2”。").arg(QDir::toNativeSeparators(path), shown));
    if (out.leftOut > 0)
        msgInfo(QStringLiteral("有%1名学生没有编排考室或座位号，没有写入文件。").arg(out.leftOut));
    // With AfterExport::Show the left side is false, so the question is never put.
    if (after == AfterExport::Ask && !msgYesNo(question))
        return true;
    if (!showFileToUser(out.written))
        msgInfo(QStringLiteral("文件已保存为“%1”，但系统无法打开它。").arg(shown));
    return true;
}


void exportScoresToExcel(const QString &path, const QString &year, const QString &xueqi, const QString &testt,
                         const QString &grade, const QVector<qint16> &leftOutCls, const QStringList &subjects,
                         const Progress &progress)
{
    runExportWriter(path, [&] {
        // Exam::of is called inside the lambda, so an AppError thrown there is reported too.
        return writeScoreExport(path, Exam::of(year, xueqi, testt, grade), leftOutCls, subjects, false, progress);
    }, AfterExport::Ask);
}

void exportABScoresToExcel(const QString &path, const QString &year, const QString &xueqi, const QString &testt,
                           const QString &grade, const QVector<qint16> &leftOutCls, const QStringList &subjects,
                           const Progress &progress)
{
    runExportWriter(path, [&] {
        // True selects tABSR and two columns per subject: 数学 becomes 数学1 and 数学2.
        return writeScoreExport(path, Exam::of(year, xueqi, testt, grade), leftOutCls, subjects, true, progress);
    }, AfterExport::Ask);
}

void createBlankExcelWithSts(const QString &path, const QString &year, const QString &, const QString &,
                             const QString &grade, const QVector<qint16> &leftOutCls, const QStringList &subjects,
                             const Progress &progress)
{
    runExportWriter(path, [&] { return writeBlankWithStudents(path, year, grade, leftOutCls, subjects, false, progress); },
              AfterExport::Ask);
}

void createBlankExcelWithStsAB(const QString &path, const QString &year, const QString &, const QString &,
                               const QString &grade, const QVector<qint16> &leftOutCls,
                               const QStringList &subjects, const Progress &progress)
{
    runExportWriter(path, [&] { return writeBlankWithStudents(path, year, grade, leftOutCls, subjects, true, progress); },
              AfterExport::Ask);
}

void createBlankExcelByKS(const QString &path, const QString &year, const QString &xueqi, const QString &testt,
                          const QString &grade, const QVector<qint16> &leftOutRooms, const QStringList &subjects,
                          const Progress &progress)
{
    // The one writer here that sets leftOut, for students lacking a room or seat.
    runExportWriter(path, [&] {
        return writeBlankByRoom(path, Exam::of(year, xueqi, testt, grade), leftOutRooms, subjects, progress);
    }, AfterExport::Ask);
}

void exportScoresByKSToExcel(const QString &path, const QString &year, const QString &xueqi, const QString &testt,
                             const QString &grade, const QStringList &subjects, const Progress &progress)
{
    runExportWriter(path, [&] { return writeScoresByRoom(path, Exam::of(year, xueqi, testt, grade), subjects, progress); },
              AfterExport::Ask);
}

bool exportStsToExcel(const QString &path, const QString &year, const QString &grade, int cls,
                      const Progress &progress)
{
    // A cls of 0 or less exports the whole grade.
    return runExportWriter(path, [&] { return writeStudentFile(path, year, grade, cls, progress); }, AfterExport::Ask,
                     QStringLiteral("成功导出学生信息表!您现在打开Excel文件么?"));
}

void createBlankExcelSts(const QString &path)
{
    runExportWriter(path, [&] { return writeBlankStudentFile(path); }, AfterExport::Show);
}
