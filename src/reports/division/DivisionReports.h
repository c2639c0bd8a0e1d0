#pragma once

// Menu: 分班 → 分班学生花名册 (mnu_StsMingdan) and 分班人数分布表 (mnu_DicstsFenbu).

#include "reports/framework/ReportJob.h"
#include "reports/framework/RptSettings.h"
#include "reports/framework/StatsData.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

class ReportCanvas;

// ---- the division roster (学生名单表) ----

struct StsNameOptions {
    qint16 cls = 0;     // the class listed
    int cols = 2;       // side-by-side lists per page, 1 to 255
    QStringList fields; // captions of the columns, left to right
};

// The roster of one class of the roll tXNCN, in the order of the seats,
// in cols lists per page under their captions. Throws on a failure.
void buildStsNameRpt(ReportCanvas &rpt, const RptSettings &settings, const StsNameOptions &options);

// The roster's title: year, grade, the class (三班 or 3班 as listed) and
// "学生名单".
QString stsNameTitle(const QString &year, const QString &grade, const QString &clsLabel, bool chinese);

// ---- the division distribution (分班总分人数分布一览表) ----

// What the last division of a year and grade left for the distribution:
// the subjects of its totals, the footnote naming them and the streams'
// classes.
struct DicFenBuPlan {
    bool wenli = false;            // an arts/science division
    QStringList subjects1, subjects2; // of 总分一 and 总分二
    QString footnote;
    QVector<qint16> science, arts; // {0} when none
};
// maxCls: the highest class number listed.
DicFenBuPlan readDicFenBuPlan(const QString &year, const QString &grade, int maxCls);

// The division rows of a year and grade (上学期, 分班成绩).
Exam dicExam(const QString &year, const QString &grade);

// 总分一 (and 总分二 after an arts/science division) of every division row
// as working values of one output: computed in memory, read by the
// statistics while the result lives, never stored.
std::vector<std::unique_ptr<stats::WorkingField>> dicWorkingTotals(const Exam &exam, const DicFenBuPlan &plan);

struct FenBuOptions {
    int countForm = 0; // 0 小计, 1 累计, 2 小计/累计
    DicFenBuPlan plan;
    QVector<float> bands{0, 0, 0}; // low, high, step
};

// The one-page table: a column per class of settings.classes, a row per
// band and the four rows of figures. Throws on a failure (no class, a
// step not above 0).
void buildZFFenBuRpt(ReportCanvas &rpt, const RptSettings &settings, const FenBuOptions &options,
                     const Progress &progress);

// The table tag of a count form on a table of that many pages.
QString fenBuPageTag(int countForm, int pages = 1);
// A cell of the count forms: v, the running sum, or both as "v/sum".
QString fenBuCellText(int countForm, qint32 value, qint32 cumulative);
// A figure as the table shows it: the whole number, halves to even.
qint32 fenBuWhole(const QString &figure);

// The distribution as the outputs run it: the working totals, then the
// layout, in one reading of the data.
ReportJob fenBuJob(std::function<FenBuOptions()> options);
// The roster as the outputs run it.
ReportJob stsNameJob(std::function<StsNameOptions()> options);
