#pragma once

// Menu: 成绩明细表 → 成绩明细一览表 (mnu_ScoresRpt); its lists also serve ABCD成绩简明表 and the
//   tracking sheets.

#include "core/ScoreEngine.h"
#include "reports/framework/RptSettings.h"
#include "platform/ui/Progress.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ReportCanvas;

// What the score detail dialog hands its score lists besides the settings
// record (which already carries the left-out classes and the coefficient
// flag).
struct ScoreListExtras {
    int colsPerPage = 1;        // "每页栏数": rows or strips side by side
    QString clsScope;           // a class label ("3班") or a group item ("全年段")
    QString sortItem = QStringLiteral("编号");
    bool sortAscending = true;
    RankStyle rankStyle = RankStyle::Competition; // Dense: "名次不连续" unticked
    bool showZFOneTwo = false;     // 总分一 and 总分二 instead of 总分
    int rowSpacing = 1;            // strips only: the band's height times this
    QStringList selCols;           // column captions in report order
};

// Totals and ranks a score list works out for itself, in memory, and shows
// in place of the stored ones: per field (总分, 班级名次 ...), values by
// rowid of tHSR. A row given no total shows its stored one; a row outside
// a working ranking shows no rank.
class WorkingScores {
public:
    bool isEmpty() const { return m_fields.isEmpty(); }
    bool holds(const QString &field) const { return m_fields.contains(field.toLower()); }
    QStringList fields() const;
    bool isRank(const QString &field) const;
    // The value of a field in a row, or the stored value given.
    QVariant value(const QString &field, qint64 rowid, const QVariant &stored) const;

    void set(const QString &field, const std::vector<qint64> &rowids, const std::vector<std::optional<float>> &totals);
    void set(const QString &field, const std::vector<qint64> &rowids, const std::vector<std::optional<qint32>> &ranks);

    template <typename F>
    void forEach(const QString &field, F &&f) const
    {
        const auto it = m_fields.constFind(field.toLower());
        if (it != m_fields.cend())
            for (auto v = it->values.cbegin(); v != it->values.cend(); ++v)
                f(v.key(), v.value());
    }

    // Puts the values into rows read from tHSR (columns named as fields,
    // rowids aligned with the rows).
    void applyTo(const QStringList &columns, const std::vector<qint64> &rowids,
                 std::vector<QVariantList> &rows) const;

private:
    struct Field {
        QString name;
        bool rank = false;
        QHash<qint64, QVariant> values;
    };
    QHash<QString, Field> m_fields; // by lower-case name
};

// The two kinds and two styles of the score lists.
enum class ScoreListKind { List, Strips };
enum class ScoreListStyle { Lines, Boxes };

// Where a score list's rows come from, when not from the stored score rows
// as they stand: another table keyed like tHSR (the letter-grade table),
// its own table code, the text a caption is headed by, and a rebuild of
// that table (given the list's working totals and ranks, empty without
// calcAgain) run in one unit with the reading of the rows. Progress: framed
// once the page frame is laid, the working totals from recomputeFrom over
// recomputeSpan.
struct ScoreListSource {
    QString table = QStringLiteral("tHSR");
    QString code;                                    // empty: scoreListCode
    std::function<QString(const QString &)> heading; // none: the caption itself
    std::function<void(const Progress &, const WorkingScores &)> rebuild;
    double framed = 20;
    double recomputeFrom = 30;
    double recomputeSpan = 60;
};

// Lays a score list out on the canvas (its page already set up): titles,
// the table code, page columns, the column captions and one bound band per
// counted score row. With calcAgain the totals and ranks of the chosen
// total mode are worked out afresh for this list (scoreListWorking) and
// shown and sorted by; nothing is stored. Failures rise as AppError
// (DbError for the database).
void buildScoreList(ReportCanvas &rpt, ScoreListKind kind, ScoreListStyle style, const RptSettings &s,
                    const ScoreListExtras &x, const Progress &progress, const ScoreListSource &source = {});

// Titles, date, footnote, the table code, page columns and the page-count
// chain: what every score list lays out the same way.
void layoutScoreListFrame(ReportCanvas &rpt, const RptSettings &s, const QString &code, int cols,
                          const Progress &progress, double framed = 20);

// The table code a layout prints: "(表一.样式①)" and so on.
QString scoreListCode(ScoreListKind kind, ScoreListStyle style);

// The working totals and ranks of the chosen total mode over the ticked
// subjects, for one output and never stored: 总分 (with coefficients when
// s.useDiscount), the class ranks of the ticked classes and the grade rank
// less the left-out classes; or 总分一 and 总分二 by the grade's
// compositions (all ticked subjects where a composition names none of
// them, or the grade has none) with their ranks, 总分, 班级名次 and 年段名次
// then shown as stored. Ranks take the settings' student scope and x.rankStyle. The
// exam's rows are read once. Progress runs from progressFrom over
// progressSpan.
WorkingScores scoreListWorking(const RptSettings &s, const ScoreListExtras &x, const Progress &progress = {},
                               double progressFrom = 30, double progressSpan = 60);

namespace stats { class WorkingField; }
// While they live, the statistics read the working totals (not the ranks)
// of an exam instead of the stored ones.
std::vector<std::unique_ptr<stats::WorkingField>> workingTotalFields(const Exam &exam, const WorkingScores &w);

// The counted score rows of a list (of tHSR, or of a table keyed alike), in
// its order: the fields the captions stand for (columns named as the
// fields), each field once. Working values (rows of tHSR only) stand in
// for the stored ones, in the cells and in the order.
struct ScoreListRows {
    QStringList columns;
    std::vector<QVariantList> rows;
    std::vector<qint64> rowid;
};
ScoreListRows selectScoreListRows(const RptSettings &s, const ScoreListExtras &x,
                                  const QString &table = QStringLiteral("tHSR"),
                                  const WorkingScores &working = {});
