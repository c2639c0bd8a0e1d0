#pragma once

// Menu: 成绩明细表 → 双次成绩跟踪表 (mnu_TwoTestGenZong) and 多次成绩跟踪表 (mnu_MoreTestgenZong).

#include "reports/scoredetail/ScoreList.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

// Another exam a student is followed through: this exam's school year and
// grade with a semester and exam type of its own.
struct TrackedExam {
    QString semester;
    QString examType;
    QString name() const { return semester + examType; }
};

// What the tracking dialogs hand their sheets and document besides the
// settings record: the score lists' columns, order, class scope, rank style,
// total mode and column sets, and the exams compared with this one (上次;
// or ①, ② and ③).
struct TrackingExtras {
    ScoreListExtras list;
    QVector<TrackedExam> others;
};

// The roster columns: one cell of this exam's value. Every other caption (a
// subject, a total, a rank) is tracked across the exams.
bool isStudentColumn(const QString &caption);

// The change (升降) of a value from before to now: "↑5.5", "↓5" or "0", taken
// at the decimals the two values show, so that 90.5 against 90.4 is "↑0.1".
// Ranks alike: from 10 to 5 is "↓5". Empty when either has no score.
QString changeText(const QVariant &now, const QVariant &before);

// The subtitles the dialogs propose: "本次(上学期期末考);上次(上学期期中考)" and
// "本次(…);第①次(…);第②次(…);第③次(…)".
QString twoTestSubtitle(const TrackedExam &now, const TrackedExam &before);
QString moreTestSubtitle(const TrackedExam &now, const QVector<TrackedExam> &others);

// The values of one output: the counted rows of this exam in the score
// lists' scope and order, and for each other exam the counted row of the
// same student (ID), each exam read once. With calcAgain every exam shows
// its working totals and ranks (scoreListWorking), this exam's order too;
// nothing is stored.
class TrackingData {
public:
    int rowCount() const { return int(m_rows.rows.size()); }
    int examCount() const { return int(m_others.size()); }
    // The value of a chosen column in this exam's row.
    QVariant now(int row, int caption) const;
    // The value in another exam; null when the student has no counted row
    // there.
    QVariant other(int exam, int row, int caption) const;

private:
    friend TrackingData readTrackingData(const RptSettings &s, const TrackingExtras &x);
    ScoreListRows m_rows;       // this exam, ID last
    std::vector<int> m_at;      // caption -> column
    int m_idColumn = -1;
    std::vector<QHash<qint64, QVariantList>> m_others; // by ID, columns as m_rows
};

TrackingData readTrackingData(const RptSettings &s, const TrackingExtras &x);

// The settings of another exam compared with this one.
RptSettings trackedExamSettings(const RptSettings &s, const TrackedExam &exam);

// The table codes.
QString twoTestSheetCode();
QString moreTestSheetCode();

// The two sheets on the canvas (its page already set up): titles, date, the
// table code and the page count; then, when this exam has counted rows, the
// table fitted on one page. Tracked columns are split under the captions
// "上次", "本次", "升降" or "①", "②", "③", "本次". With calcAgain every exam
// shown takes its working totals and ranks. Failures rise as AppError.
void buildTwoTestGenZongRpt(ReportCanvas &rpt, const RptSettings &s, const TrackingExtras &x,
                            const Progress &progress);
void buildMoreTestGenZongRpt(ReportCanvas &rpt, const RptSettings &s, const TrackingExtras &x,
                             const Progress &progress);

// The two-exam sheet as a word-processor document: a centred title in the
// data font naming both exams, then a caption row and a row per counted
// row; a tracked cell reads "80/90" (上次/本次), "/90", "80" or nothing. On the
// dialog's page. With calcAgain every exam takes its working totals and
// ranks. Returns the path written.
QString writeTwoTestGenZongWord(const QString &file, const RptSettings &s, const TrackingExtras &x,
                                const Progress &progress);
