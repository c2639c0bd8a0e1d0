#pragma once

// The writers as the dialogs and windows call them: each writes its file,
// tells the user what became of it and offers to open it; a failure is
// shown with its cause and leaves the bar at 0. Nothing is shown when there
// was nothing to write.

#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

struct ExportOutcome;

inline const QString kExportAskOpen = QStringLiteral("导出成功!您现在要打开Excel文件么?");
enum class AfterExport { Ask, Show };
// Runs one writer: a failure is told with its cause; after saving, a file
// written beside a chosen .xls and the rows left out are told, then the
// question (or the file shown at once). Nothing is told when the writer
// wrote nothing. False after a failure.
bool runExportWriter(const QString &path, const std::function<ExportOutcome()> &write,
                     AfterExport after = AfterExport::Ask, const QString &question = kExportAskOpen);

void exportScoresToExcel(const QString &path, const QString &year, const QString &xueqi, const QString &testt,
                         const QString &grade, const QVector<qint16> &leftOutCls, const QStringList &subjects,
                         const Progress &progress);
void exportABScoresToExcel(const QString &path, const QString &year, const QString &xueqi, const QString &testt,
                           const QString &grade, const QVector<qint16> &leftOutCls, const QStringList &subjects,
                           const Progress &progress);
// The semester and exam type only name the dialog's choice; the roll has none.
void createBlankExcelWithSts(const QString &path, const QString &year, const QString &xueqi, const QString &testt,
                             const QString &grade, const QVector<qint16> &leftOutCls, const QStringList &subjects,
                             const Progress &progress);
void createBlankExcelWithStsAB(const QString &path, const QString &year, const QString &xueqi,
                               const QString &testt, const QString &grade, const QVector<qint16> &leftOutCls,
                               const QStringList &subjects, const Progress &progress);
void createBlankExcelByKS(const QString &path, const QString &year, const QString &xueqi, const QString &testt,
                          const QString &grade, const QVector<qint16> &leftOutRooms, const QStringList &subjects,
                          const Progress &progress);
void exportScoresByKSToExcel(const QString &path, const QString &year, const QString &xueqi, const QString &testt,
                             const QString &grade, const QStringList &subjects, const Progress &progress);
// False after a failure.
bool exportStsToExcel(const QString &path, const QString &year, const QString &grade, int cls,
                      const Progress &progress);
// Written and shown at once, without a question.
void createBlankExcelSts(const QString &path);
