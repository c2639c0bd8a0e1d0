#pragma once

// The three workbooks of the user-defined tables, each one new sheet of a
// new workbook or of an existing .xlsx (see WorkbookWriter for .xls and
// other names). Cells are typed: a score whose text is a number, ranks,
// totals, class numbers, 编号 and averages as numbers; other scores, names,
// 学籍号 and 准考号 as text. Failures throw AppError naming the cause.
// Menu: 成绩明细表 → 自定义复杂成绩单, 自定义平均分排名表 and 自定义复杂跟踪表 (mnu_Score, mnu_PJF,
//   mnu_Genzhong).

#include "UdtData.h"
#include "exchange/ExportWriters.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

// ---- the complex score sheet ----

// The counted rows of the chosen classes by class and number, two columns
// an item (four with two papers), "班级平均" and "年级平均" after each class.
// Nothing is written when no row is counted.
ExportOutcome exportScoreBBToExcel(const QString &path, const UdtRows &data, const QVector<qint16> &leftOut,
                                   const Progress &progress);
ExportOutcome exportScoreBBABToExcel(const QString &path, const UdtRows &data, const QVector<qint16> &leftOut,
                                     const Progress &progress);

// ---- the average-score ranking table ----

// The class rows of tavgpm for the chosen classes: their averages of the
// items over the counted rows (data: the exam's rows as the table shows
// them), the class's stream and source from the roll, the teachers from
// tte (default names written there where none is stored); then the classes
// ranked by each item's condition. Joins the caller's unit of work.
void calcAvgPm(const UdtRows &data, const QVector<qint16> &classes, const QVector<qint16> &leftOut, RankStyle style,
               const Progress &progress);
// The stored class rows of the exam less the classes left out, by class:
// a title row, a caption row and three columns an item. Nothing is written
// when there is no row.
ExportOutcome exportAvgPmToExcel(const QString &path, const Exam &exam, const QVector<qint16> &leftOut,
                                 const QStringList &items, const Progress &progress);

// ---- the complex tracking table ----

// The order of the tracking rows: the first field (empty: class, then
// number), then the second, in one direction. A field is an item, another
// subject or total, "年段名次", "班级" or "编号"; blanks go last.
struct UdtSort {
    QString first, second;
    bool descending = false;
};
// The stored fields the sort needs beyond the items.
QStringList sortExtraFields(const UdtSort &sort, const QStringList &items);
// The counted rows of the chosen classes in the sort's order.
std::vector<const UdtRow *> sortedTrackingRows(const UdtRows &data, const QVector<qint16> &leftOut,
                                               const UdtSort &sort);

// The one tracking writer: one block per student (by ID) in this exam's
// order, its line i the student's row in exam i, empty where exam i has no
// counted row of the student; students only in a further exam follow in
// blocks of their own. The sheet is written even when an exam, or every
// exam, has no row. Each UdtRows must have been read with sortExtraFields.
ExportOutcome exportGenZhong(const QString &path, const std::vector<UdtRows> &exams, const QVector<qint16> &leftOut,
                             bool twoPapers, const UdtSort &sort, const Progress &progress);

// The six forms of it on the stored totals and ranks: one to three further
// exams of the same year and grade, plain or two papers.
// The first exam and what the sheet shows; the further exams are of the
// same year and grade, so only their term and type count.
struct GenZhongRequest {
    Exam exam;
    QVector<qint16> leftOut;
    QStringList items;
    UdtSort sort;
};
ExportOutcome exportGenZhongToExcel1(const QString &path, const GenZhongRequest &how, const Exam &exam1,
                                     const Progress &progress = {});
ExportOutcome exportGenZhongToExcel2(const QString &path, const GenZhongRequest &how, const Exam &exam1,
                                     const Exam &exam2, const Progress &progress = {});
ExportOutcome exportGenZhongToExcel3(const QString &path, const GenZhongRequest &how, const Exam &exam1,
                                     const Exam &exam2, const Exam &exam3, const Progress &progress = {});
ExportOutcome exportGenZhongABToExcel1(const QString &path, const GenZhongRequest &how, const Exam &exam1,
                                     const Progress &progress = {});
ExportOutcome exportGenZhongABToExcel2(const QString &path, const GenZhongRequest &how, const Exam &exam1,
                                     const Exam &exam2, const Progress &progress = {});
ExportOutcome exportGenZhongABToExcel3(const QString &path, const GenZhongRequest &how, const Exam &exam1,
                                     const Exam &exam2, const Exam &exam3, const Progress &progress = {});
