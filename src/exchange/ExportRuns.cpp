#include "ExportRuns.h"
#include "ExportWriters.h"

#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace {

const QString kAskOpen = QStringLiteral("导出成功!您现在要打开Excel文件么?");

enum class After { Ask, Show };

// Runs one writer: a failure is told with its cause; after saving, a file
// written beside a chosen .xls and the rows left out are told, then the
// question (or the file shown at once). False after a failure.
bool runWriter(const QString &path, const std::function<ExportOutcome()> &write, After after,
               const QString &question = kAskOpen)
{
    ExportOutcome out;
    try {
        out = write();
    } catch (const AppError &e) {
        showError(e);
        return false;
    }
    if (out.written.isEmpty())
        return true;
    const QString shown = QDir::toNativeSeparators(out.written);
    if (QFileInfo(out.written).absoluteFilePath() != QFileInfo(path).absoluteFilePath())
        msgInfo(QStringLiteral("不能写入“%1”这种格式的文件，已保存为“%2”。").arg(QDir::toNativeSeparators(path), shown));
    if (out.leftOut > 0)
        msgInfo(QStringLiteral("有%1名学生没有编排考室或座位号，没有写入文件。").arg(out.leftOut));
    if (after == After::Ask && !msgYesNo(question))
        return true;
    if (!showFileToUser(out.written))
        msgInfo(QStringLiteral("文件已保存为“%1”，但系统无法打开它。").arg(shown));
    return true;
}

} // namespace

void exportScoresToExcel(const QString &path, const QString &year, const QString &xueqi, const QString &testt,
                         const QString &grade, const QVector<qint16> &leftOutCls, const QStringList &subjects,
                         const Progress &progress)
{
    runWriter(path, [&] {
        return writeScoreExport(path, Exam::of(year, xueqi, testt, grade), leftOutCls, subjects, false, progress);
    }, After::Ask);
}

void exportABScoresToExcel(const QString &path, const QString &year, const QString &xueqi, const QString &testt,
                           const QString &grade, const QVector<qint16> &leftOutCls, const QStringList &subjects,
                           const Progress &progress)
{
    runWriter(path, [&] {
        return writeScoreExport(path, Exam::of(year, xueqi, testt, grade), leftOutCls, subjects, true, progress);
    }, After::Ask);
}

void createBlankExcelWithSts(const QString &path, const QString &year, const QString &, const QString &,
                             const QString &grade, const QVector<qint16> &leftOutCls, const QStringList &subjects,
                             const Progress &progress)
{
    runWriter(path, [&] { return writeBlankWithStudents(path, year, grade, leftOutCls, subjects, false, progress); },
              After::Ask);
}

void createBlankExcelWithStsAB(const QString &path, const QString &year, const QString &, const QString &,
                               const QString &grade, const QVector<qint16> &leftOutCls,
                               const QStringList &subjects, const Progress &progress)
{
    runWriter(path, [&] { return writeBlankWithStudents(path, year, grade, leftOutCls, subjects, true, progress); },
              After::Ask);
}

void createBlankExcelByKS(const QString &path, const QString &year, const QString &xueqi, const QString &testt,
                          const QString &grade, const QVector<qint16> &leftOutRooms, const QStringList &subjects,
                          const Progress &progress)
{
    runWriter(path, [&] {
        return writeBlankByRoom(path, Exam::of(year, xueqi, testt, grade), leftOutRooms, subjects, progress);
    }, After::Ask);
}

void exportScoresByKSToExcel(const QString &path, const QString &year, const QString &xueqi, const QString &testt,
                             const QString &grade, const QStringList &subjects, const Progress &progress)
{
    runWriter(path, [&] { return writeScoresByRoom(path, Exam::of(year, xueqi, testt, grade), subjects, progress); },
              After::Ask);
}

bool exportStsToExcel(const QString &path, const QString &year, const QString &grade, int cls,
                      const Progress &progress)
{
    return runWriter(path, [&] { return writeStudentFile(path, year, grade, cls, progress); }, After::Ask,
                     QStringLiteral("成功导出学生信息表!您现在打开Excel文件么?"));
}

void createBlankExcelSts(const QString &path)
{
    runWriter(path, [&] { return writeBlankStudentFile(path); }, After::Show);
}
