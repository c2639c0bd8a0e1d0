#include "PaperSumCheck.h"
#include "ImportKeys.h"
#include "ImportScoreCells.h"

#include "core/ExamRows.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "entry/ScoreTools.h"
#include "platform/db/Database.h"

namespace {
// Read per subject: paper 1, paper 2, the score row's score.
constexpr int kPerSubject = 3;

// What the student's row held of subject k (0, 1: its papers, 2: its score
// now, read where the sheet has the subject's own column); null when the
// row has none.
QString storedOf(const QStringList &stored, std::size_t k, int at)
{
    return stored.isEmpty() ? QString() : stored[int(kPerSubject * k) + at];
}
} // namespace

PaperSumCheck::PaperSumCheck(const Exam &exam, const ScoreSheet &sheet)
    : m_sheet(sheet), m_grade(exam.gcode), m_marks(exam.year, exam.grade)
{
    QHash<QString, int> subjectAt; // lower-case name -> index in m_subjects
    for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
        const QString column = sheet.columns[i].subject;
        const QString paperOf = paperSubjectOf(column);
        const QString name = paperOf.isEmpty() ? column : paperOf;
        auto at = subjectAt.constFind(name.toLower());
        if (at == subjectAt.cend()) {
            at = subjectAt.insert(name.toLower(), int(m_subjects.size()));
            m_subjects.emplace_back().name = name;
        }
        Subject &s = m_subjects[size_t(*at)];
        if (paperOf.isEmpty())
            s.own = int(i);
        else
            s.paper[column.endsWith(QLatin1Char('2')) ? 1 : 0] = int(i);
    }

    const TableDef absr = gDB.tableDef(QStringLiteral("tABSR"));
    for (Subject &s : m_subjects)
        if (const FieldDef *f = absr.field(s.name))
            s.ownField = *f;
    // Per subject: its two papers, and the score as the student's score
    // row holds it now, which judges a subject's own cell. The score rows
    // are read once and found by student: looked up per row and subject in
    // tHSR, whose index serves the exam but not the student, they made the
    // import quadratic.
    const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));
    QString papers, scores;
    bool ownCells = false;
    for (const Subject &s : m_subjects) {
        for (const QString &column : {s.name + QLatin1Char('1'), s.name + QLatin1Char('2')})
            papers += QLatin1Char(',') + (absr.field(column) ? quoteName(column) : QStringLiteral("NULL"));
        const bool read = s.own >= 0 && hsr.field(s.name);
        scores += QLatin1Char(',') + (read ? quoteName(s.name) : QStringLiteral("NULL"));
        ownCells = ownCells || read;
    }
    const ExamRows rows(exam);
    // The first score row of each student, as the sums find it.
    QHash<qint64, QStringList> scoreRowOf;
    if (ownCells) {
        const QString key = importrows::rowKeyOf(QStringLiteral("tHSR"));
        Statement st(gDB, QStringLiteral("SELECT [ID]%1 FROM [tHSR] WHERE ").arg(scores) + rows.where
                              + QStringLiteral(" AND [ID] IS NOT NULL ORDER BY %1").arg(key));
        st.bindAll(rows.params);
        while (st.step()) {
            const qint64 id = st.integer(0);
            if (scoreRowOf.contains(id))
                continue;
            QStringList &row = scoreRowOf[id];
            for (int c = 1; c <= int(m_subjects.size()); ++c)
                row << (st.isNull(c) ? QString() : st.text(c));
        }
    }
    // The row the import finds: the first of its class and number.
    importrows::loadFirstRows(m_stored, m_grade,
                              QStringLiteral("SELECT %1,[cls],[num],[ID]%2 FROM [tABSR] WHERE ")
                                      .arg(importrows::rowKeyOf(QStringLiteral("tABSR")), papers)
                                  + rows.where,
                              rows.params, [&](const Statement &st, StoredPapers &e) {
                                  const auto score =
                                      st.isNull(3) ? scoreRowOf.cend() : scoreRowOf.constFind(st.integer(3));
                                  e.scoreRow = score != scoreRowOf.cend();
                                  e.papers.reserve(kPerSubject * int(m_subjects.size()));
                                  for (std::size_t k = 0; k < m_subjects.size(); ++k) {
                                      for (int c = 0; c < 2; ++c) {
                                          const int at = 4 + 2 * int(k) + c;
                                          e.papers << (st.isNull(at) ? QString() : st.text(at));
                                      }
                                      e.papers << (e.scoreRow ? score->at(int(k)) : QString());
                                  }
                              });
}

// The cells of one row as they will be written, and those left as stored
// listed in the report.
struct PaperSumCheck::RowCells {
    const ScoreSheet &sheet;
    const ScoreSheetRow &r;
    ImportResult &report;
    std::vector<importrows::PaperCell> &paperCells;
    std::vector<std::optional<QString>> out = r.scores;

    // Whether the sheet has the column and the row a value in it.
    bool given(int at) const { return at >= 0 && r.scores[size_t(at)]; }
    // The row's cell of column `at` listed with why it is not written as given.
    void list(int at, const QString &why)
    {
        const ScoreColumn &c = sheet.columns[size_t(at)];
        const QString &cell = *r.scores[size_t(at)];
        const QString value = hasScore(cell) ? QStringLiteral("“%1”").arg(cell) : QStringLiteral("（空白）");
        report.skipped.push_back({r.row, c.col, c.subject + QStringLiteral("成绩") + value + why});
    }
    // The row's cells of the columns left as stored, each listed.
    void hold(const QString &why, std::initializer_list<int> columns)
    {
        for (const int at : columns) {
            if (!given(at))
                continue;
            out[size_t(at)].reset();
            list(at, why);
        }
    }
};

// What each paper holds after the row: the cell's value, or the stored
// paper where the cell was refused or the sheet has none.
struct PaperSumCheck::Papers {
    QString paper[2];
    bool unknown = false; // a refused cell over no stored paper
    // A paper given another value, or cleared: the sums add this row's
    // papers. One restated in any form of its number is no change.
    bool brought = false;
};

PaperSumCheck::Papers PaperSumCheck::papersAfter(const Subject &s, std::size_t k, const QStringList &stored,
                                                 const ScoreSheetRow &r)
{
    Papers p;
    for (int i = 0; i < 2; ++i) {
        p.paper[i] = storedOf(stored, k, i);
        if (s.paper[i] < 0)
            continue;
        const std::optional<QString> &cell = r.scores[size_t(s.paper[i])];
        if (cell) {
            const importrows::Value before =
                p.paper[i].isNull() ? importrows::Value() : importrows::Value::of(p.paper[i]);
            p.brought =
                p.brought
                || (cell->isNull() ? !before.isNull() : !importrows::sameScore(importrows::Value::of(*cell), before));
            p.paper[i] = *cell;
        } else if (!hasScore(p.paper[i])) {
            p.unknown = true;
        }
    }
    return p;
}

// The papers the row brings make a sum: refused above the full mark, else
// the subject's score, written over its own cell.
void PaperSumCheck::takeSum(const Subject &s, const QString &sum, RowCells &row)
{
    if (SubjectFullMarks::above(scoreValue(sum), m_marks.fullMark(s.name))) {
        row.hold(QStringLiteral("：两卷之和%1大于%2的满分，原来的成绩保持不变").arg(sum, s.name),
                 {s.paper[0], s.paper[1], s.own});
        return;
    }
    if (!row.given(s.own))
        return;
    // The sums write the subject's score over its own cell.
    if (s.ownField && !fieldAccepts(*s.ownField, sum)) {
        row.hold(QStringLiteral("：两卷之和%1超过了成绩列的长度，原来的成绩保持不变").arg(sum), {s.own});
        return;
    }
    const QString &own = *row.r.scores[size_t(s.own)];
    if (hasScore(own) && scoreValue(own) != scoreValue(sum))
        row.list(s.own, QStringLiteral("没有导入：%1的成绩是两卷之和%2").arg(s.name, sum));
    row.out[size_t(s.own)] = sum;
}

// No paper, or none the row changes: the subject's own cell is its score.
// Left blank beside its papers it gives none: the score stands as its
// papers made it, or as converted or typed since. One other than what is
// stored and than the sum the papers make contradicts them: it is listed
// and the score stands. Over a score cleared since, the sum restated is
// no restatement: the score stays blank, and the cell is listed as any
// other would be. False when the own cell is left to the full-mark check.
bool PaperSumCheck::ownBesidePapers(const Subject &s, const Papers &p, std::size_t k, const StoredPapers &stored,
                                    RowCells &row)
{
    if (!row.given(s.own) || (s.paper[0] < 0 && s.paper[1] < 0))
        return false;
    const QString &own = *row.r.scores[size_t(s.own)];
    if (own.isNull()) {
        row.paperCells[size_t(s.own)] = importrows::PaperCell::NotGiven;
        return true;
    }
    // The score as the row holds it now (converted or typed since the
    // papers were summed) is what the own cell is judged by; the two-paper
    // table's own column may be a step behind it.
    const importrows::Value given = importrows::Value::of(own);
    const QString scoreNow = storedOf(stored.papers, k, 2);
    const importrows::Value now = scoreNow.isNull() ? importrows::Value() : importrows::Value::of(scoreNow);
    if (!now.isNull() && importrows::sameScore(given, now)) {
        row.paperCells[size_t(s.own)] = importrows::PaperCell::Restated;
        return true;
    }
    const QString standing = abPaperSum(p.paper[0], p.paper[1]);
    if (standing.isEmpty())
        return false;
    if (stored.scoreRow && !hasScore(scoreNow)) {
        row.hold(QStringLiteral("没有导入：%1的成绩已被清除，两卷（之和%2）没有改动，成绩保持空白").arg(s.name, standing),
                 {s.own});
        return true;
    }
    // The sum of papers the row does not change, restated by a file made
    // before a conversion or a typed score: no change.
    if (scoreValue(own) == scoreValue(standing))
        row.paperCells[size_t(s.own)] = importrows::PaperCell::NotGiven;
    else
        row.hold(QStringLiteral("没有导入：%1的成绩是两卷之和%2").arg(s.name, standing), {s.own});
    return true;
}

void PaperSumCheck::checkSubject(const Subject &s, std::size_t k, const StoredPapers &stored, RowCells &row)
{
    const Papers p = papersAfter(s, k, stored.papers, row.r);
    // The other paper alone is no sum of both.
    if (p.unknown) {
        row.hold(QStringLiteral("：%1有一卷没有导入，无法得出两卷之和，原来的成绩保持不变").arg(s.name),
                 {s.paper[0], s.paper[1], s.own});
        return;
    }
    if (p.brought && !row.given(s.own) && (hasScore(p.paper[0]) || hasScore(p.paper[1]))
        && scoreValue(p.paper[0]) + scoreValue(p.paper[1]) < double(m_marks.fullMark(s.name)) - 1)
        return; // a sum well within the full mark, and no own cell to write it over
    if (const QString sum = p.brought ? abPaperSum(p.paper[0], p.paper[1]) : QString(); !sum.isEmpty()) {
        takeSum(s, sum, row);
        return;
    }
    if (ownBesidePapers(s, p, k, stored, row))
        return;
    if (row.given(s.own) && hasScore(*row.r.scores[size_t(s.own)])
        && SubjectFullMarks::above(scoreValue(*row.r.scores[size_t(s.own)]), m_marks.fullMark(s.name)))
        row.hold(QStringLiteral("大于%1的满分，原来的成绩保持不变").arg(s.name), {s.own});
}

std::vector<std::optional<QString>> PaperSumCheck::cells(const ScoreSheetRow &r, ImportResult &report,
                                                         std::vector<importrows::PaperCell> &paperCells)
{
    RowCells row{m_sheet, r, report, paperCells};
    paperCells.assign(row.out.size(), importrows::PaperCell::Given);
    const StoredPapers stored = m_stored.value(importrows::keyOf(m_grade, r.cls, r.num));
    for (std::size_t k = 0; k < m_subjects.size(); ++k)
        checkSubject(m_subjects[k], k, stored, row);
    return std::move(row.out);
}
