#pragma once

#include "reports/framework/ReportJob.h"
#include "reports/framework/RptSettings.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

class ReportCanvas;

// The blank score sheet, the single- and multi-exam report cards and the
// card table MoreSR. Each layout takes the canvas (its page already set up),
// the dialog's settings and an extras value of its own; none sees a widget.
// Failures rise as AppError or DbError with their cause.
// Menu: 成绩明细表 → 空白学生成绩表, 单次成绩报送单 and 多次成绩报送单 (CardCommands.cpp).

// ---- the blank score sheet (kind 8) ----------------------------------------
struct BlankScoreExtras {
    int cls = 0;          // the class printed
    int cols = 2;         // lists a page, 1 or 2
    QStringList captions; // "编号", "姓名", "性别", then the ticked subjects
};
// The class roll of tXNCN for the year, grade and class, by number, with
// the roll's columns filled and the subject columns blank.
void buildBlankScoreRpt(ReportCanvas &rpt, const RptSettings &s, const BlankScoreExtras &x);

// ---- the single-exam report card (kind 24) ---------------------------------
struct SinScoreExtras {
    // A class number (0: the students without a class), or -1 for the grade
    // less the unticked classes.
    int cls = -1;
    bool calcAgain = false;  // "重新计算": working total and ranks of the ticked subjects
    QStringList subjects;    // ticked, in list order, without "总分"
    QVector<qint16> ticked;
    QVector<qint16> unticked; // one element 0 when every class is ticked
};
// The width a card takes in its column, frame included, in twips.
constexpr double kSinCardWidth = 5880;
// Sizes of the card for n subjects and a printable width: subject rows,
// their height and the card columns a page.
struct SinCardSizes {
    int rows = 1;
    float rowHeight = 2240;
    int columns = 1;
};
SinCardSizes sinCardSizes(int subjectCount, double printWidth);
void buildSinScoreRpt(ReportCanvas &rpt, const RptSettings &s, const SinScoreExtras &x, const Progress &progress);

// ---- the card table MoreSR and the multi-exam card (kind 26) ---------------
// One exam of the card: semester and exam type; an unchosen one is empty.
struct CardExam {
    QString xueqi;
    QString testt;
    bool operator==(const CardExam &) const = default;
};
// ①, ②, ③, then the dialog's own exam; column c fills the suffix c + 1.
using CardExams = std::array<CardExam, 4>;

struct MoreSrRequest {
    QString year;
    QString grade;
    CardExams exams;
    bool calcAgain = false;
    QVector<qint16> ticked;
    QVector<qint16> unticked;
    QStringList subjects; // without "总分"
    int scope = 0;        // the student scope of the ranks
};
// Rebuilds the set of the year and grade in MoreSR from the score rows of
// the four exams, in one transaction after every input is read: seeded from
// the own exam (or the first further exam with rows), the further exams
// merged by ID. With calcAgain the totals and ranks copied are the working
// ones of the ticked subjects, computed in memory; tHSR is never written.
void fillMoreSr(const MoreSrRequest &r, const Progress &progress);

struct MoreScoreExtras {
    int cls = -1; // as in SinScoreExtras
    QStringList subjects;
    QVector<qint16> unticked;
    CardExams exams;
};
void buildMoreScoreRpt(ReportCanvas &rpt, const RptSettings &s, const MoreScoreExtras &x, const Progress &progress);

// The MoreSR columns of exam suffix k (1..4): subject column, total, ranks.
QString moreSrSubjectColumn(const QString &subject, int k);
QString moreSrTotalColumn(int k);
QString moreSrGradeRankColumn(int k);
QString moreSrClassRankColumn(int k);
