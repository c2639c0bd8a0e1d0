#pragma once

// The user-defined tables without widgets: the grade's three- to six-subject
// total definitions (ZFOT), its ranking conditions (tPMTJTJ), the rank and
// teacher columns, and one exam's rows as the tables show them, with their
// totals, ranks and averages.
//
// What the tables store: the ticked three- to six-subject totals with their
// rank columns and the rank column of every chosen subject. The item "总分"
// (the plain sum of the chosen subjects), its rank and every average are
// worked out in memory: the stored 总分, 总分一 and 年段名次 of the score rows
// are never written here.
// Menu: 成绩明细表 → 自定义复杂成绩单, 自定义平均分排名表 and 自定义复杂跟踪表 (mnu_Score, mnu_PJF,
//   mnu_Genzhong).

#include "core/Exam.h"
#include "core/ScoreEngine.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// ---- three- to six-subject totals ----

// n from 3 to 6: "三科总分" .. "六科总分".
QString nTotalField(int n);
// The subjects of a total when the grade has stored none.
QString nTotalDefault(int n);
// The whole names of a subject text split at "+", empty parts dropped.
QStringList splitSubjectText(const QString &text);
// The grade's four subject texts (index n - 3): its ZFOT row's, a Null
// field giving the empty text, or the defaults when it has no row.
std::array<QString, 4> loadNTotalTexts(const QString &grade);
// Stores the texts given (an empty optional keeps the stored one) in the
// grade's ZFOT row, adding the row when it has none.
void storeNTotalTexts(const QString &grade, const std::array<std::optional<QString>, 4> &texts);
// The refusal of a ticked total whose list does not hold exactly n
// subjects, for the first such total; empty when none.
QString nTotalRefusal(const std::array<bool, 4> &ticked, const std::array<int, 4> &counts);
// The subjects that enter the n-subject total: the chosen items named in
// the grade's stored text, in item order; the defaults when it has no row.
QStringList getNSubs(int n, const QString &grade, const QStringList &items);

// ---- ranking conditions ----

// The subject whose right a condition row asks: a total's row (三科总分 ..
// 总分) is 总分's, any other the row's own subject.
QString conditionSubject(const QString &item);

// The items a generation makes rows for: the subjects of tsubs but the
// deleted ones, then the five totals.
QStringList conditionItems();

// The condition rows a generation left as stored, or did not add, for the
// items it may not write.
struct ConditionsLeftAlone {
    int rows = 0;      // stored rows kept
    QStringList items; // their items and those not added, once each, in order
};

// The grade's condition rows: the subjects of tsubs but the deleted ones,
// then the five totals, all "全年段". Nothing for an empty grade; a grade
// that has rows keeps them unless clear is set, when they are made anew.
// With writes (the user's rights), only the rows of the items it passes are
// deleted and added, and "has rows" asks about those alone; the others stay
// as stored and are told. One unit of work.
ConditionsLeftAlone iniPMTJTJ(const QString &grade, bool clear,
                              const std::function<bool(const QString &item)> &writes = {});

// The rank column of every subject item missing from table (the totals have
// theirs); with teacherColumns also its teacher column and, in tavgpm, its
// average column. Refused (ScoreError, nothing added) when one of them
// would be a column that stands for something else: see udtColumnsRefusal.
void addSubMingciColumns(const QString &table, const QStringList &items, bool teacherColumns);
// Why the table may not have the columns addSubMingciColumns makes for the
// items: one of them is a fixed field, a total's or another subject's (书法
// ranked beside a subject 书法排名, 三科 beside 三科总分's 三科排名), named with
// its owner. Empty when it may.
QString udtColumnsRefusal(const QString &table, const QStringList &items, bool teacherColumns);

// ---- one exam's rows ----

bool isUdtTotal(const QString &item); // "总分" and the four n-subject totals
QString udtScoreTable(bool twoPapers); // tHSR or tABSR

// A value as the tables rank and average it: none for a blank.
std::optional<float> udtNumber(const QVariant &value);

struct UdtRow {
    qint64 rowid = 0;
    QVariant id; // the student, the same in every exam
    QVariant cls, num, stcode, zkh, name, sex, like, stfrom;
    bool counted = true;                // blnTongji
    std::vector<QVariant> value, rank;  // per item, as the tables show them
    std::vector<QVariant> paper1, paper2; // two-paper tables: per item
    // The values read as numbers once (none for a blank), for the averages.
    std::vector<std::optional<float>> number, number1, number2;
    std::vector<QVariant> extra;        // the extra fields asked for
};

struct UdtRows {
    Exam exam;
    QStringList items;
    std::vector<UdtRow> rows;
    // Rows whose totals or ranks were computed but not written, for the
    // writer's rights, and their classes in ascending order.
    int leftAlone = 0;
    QVector<int> leftAloneClasses = {};
    // Subjects whose rank columns were computed but not written.
    QStringList leftAloneSubjects = {};
};

// The exam's rows of every class, the items as stored.
UdtRows readUdtRows(const Exam &exam, const QStringList &items, bool twoPapers, const QStringList &extra = {});

// Whether a row lies in the grade less the left-out classes (the single 0
// when every class is chosen); a row without a class (none, or below 1) is
// of 0班, left out when 0 is.
bool inChosenClasses(const UdtRow &row, const QVector<qint16> &leftOut);

// The ranking condition of each item in the grade: 0 the grade, 1 each
// stream, 2 each source category.
std::vector<int> udtConditions(const QStringList &items, const QString &grade);

// Ranks every item by its condition over the rows of the chosen classes,
// whatever their flag: the grade, each stream, or each source category
// (Null and the empty text one group). A blank gets no rank, nor does a
// student without a class; an item of any other condition keeps its ranks.
void rankUdtRows(std::vector<UdtRow> &rows, const QStringList &items, const QString &grade,
                 const QVector<qint16> &leftOut, RankStyle style);

// Writes the ranks of the items at the indexes ranked into their rank
// columns of table, for the rows of the chosen classes. Joins the caller's
// unit of work.
// With writesClass, only the rows of the classes it passes are written.
void storeUdtRanks(const QString &table, const std::vector<UdtRow> &rows, const QVector<qint16> &leftOut,
                   const std::vector<size_t> &ranked, const QStringList &items,
                   const std::function<bool(int cls)> &writesClass = {});

// What to recompute for one exam.
struct UdtRecompute {
    Exam exam;
    QStringList items;
    QVector<qint16> leftOut;
    bool twoPapers = false;
    RankStyle rankStyle = RankStyle::Competition; // by "名次不连续"
    std::array<bool, 4> nTotals{true, true, true, true}; // the boxes "报表"
    bool rankRows = true; // false: totals only (the average table ranks classes)
    // The classes whose rows may be written (the user's rights); empty:
    // every class. A row without a class is asked about as class 0.
    std::function<bool(int cls)> writesClass = {};
    // The subjects whose rank columns may be written; empty: every subject.
    // The totals are the rows' own and not asked about.
    std::function<bool(const QString &subject)> writesSubject = {};
};
// Stores the ticked n-subject totals, reads the rows, sums "总分" in
// memory and ranks every item; stores the rank columns but 年段名次. Rows
// of classes writesClass refuses, and rank columns of subjects writesSubject
// refuses, are computed and shown, never written, and told in leftAlone.
// Joins the caller's unit of work.
UdtRows recomputeUdtRows(const UdtRecompute &r, const QStringList &extra = {});

// The average of a value over the counted rows of a class (cls >= 1), or
// of the grade less the left-out classes in the group the condition picks
// (stream like, or source category), blanks left out; 0 when none.
struct UdtAverageGroup {
    int cls = 0;
    int condition = 0;
    bool like = true;
    QString source;
};
float udtAverage(const std::vector<UdtRow> &rows, const QVector<qint16> &leftOut, const UdtAverageGroup &group,
                 const std::function<std::optional<float>(const UdtRow &)> &value);

// udtAverage of every class at once, by class number, in one pass over the
// rows (a class with no counted row has none).
std::unordered_map<int, float> udtClassAverages(const std::vector<UdtRow> &rows,
                                                const std::function<std::optional<float>(const UdtRow &)> &value);

// A number rounded to the hundredth, as "##0.##" and "##0.00" show it.
double roundHundredth(double value);
