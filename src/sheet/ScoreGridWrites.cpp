#include "ScoreGridWrites.h"
#include "GridRowWriters.h"
#include "ScoreRules.h"

#include "core/ExamKey.h"
#include "core/GridRowChecks.h"
#include "core/ScoreText.h"
#include "core/Selections.h"
#include "core/StudentNames.h"
#include "core/TypedScore.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/NumberRule.h"
#include "shell/Paths.h"
#include "shell/Users.h"
#include "shell/WriteRights.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

bool isSubject(int col)
{
    return col >= ScoreCol::FirstSubject;
}

// A cell that already holds the value is not written, so that the cells
// told as written are the cells changed; an empty text leaves Null as it is.
bool sameValue(const QVariant &held, const QVariant &value)
{
    if (held.isNull() || held.toString().isEmpty())
        return value.toString().isEmpty();
    return held.toString() == value.toString();
}

struct RowPlan {
    int row;
    QList<QPair<int, QVariant>> cells;
};

class Rules {
public:
    Rules(RecordsetModel &grid, const QString &year, const QString &grade)
        : m_grid(grid), m_grade(grade), m_fullMarks(year, grade)
    {
    }

    // The value stored for a text, or an invalid QVariant when the cell is
    // left as it is. A cell outside the rights, of a locked column, with a
    // text that is no score or with a score above the full mark keeps what
    // it holds and is listed.
    QVariant stored(int row, int col, const QString &text, bool emptyClears, GridWriteOutcome &out)
    {
        // The row's class as stored: a row of another teacher's class, or
        // without a class (none, or 0) where the grade's students without a
        // class are not the user's, stays as it is, shown locked alike.
        if (scoreRowOutsideRights(m_grid, row, ScoreCol::Cls, m_rights, m_grade))
            return leftAlone(m_rights.classRowsOutside(m_grade, {storedClass(row)}).value(0, withoutClassLabel()), out);
        if (col <= ScoreCol::Grade)
            return {};
        // A subject outside the rights is told as such, whether locked or not.
        const bool subject = isSubject(col);
        const QString field = m_grid.column(col).dataField;
        if (subject && !m_rights.subject(field))
            return leftAlone(field, out);
        bool notScore = false;
        const QVariant value = subject ? score(text, emptyClears, notScore) : typed(row, col, text, emptyClears, out);
        if (!value.isValid() && !notScore)
            return {};
        if (m_grid.column(col).locked) {
            out.locked << scoreCellName(m_grid, row, m_grid.column(col).caption);
            return {};
        }
        if (notScore) {
            out.notScore << notScoreCellName(m_grid, row, field, text);
            return {};
        }
        // Named by the text given: the stored form of 12345678901 is 1.234568e+10.
        if (subject && m_fullMarks.above(field, value.toString())) {
            out.aboveFullMark << notScoreCellName(m_grid, row, field, text);
            return {};
        }
        return value;
    }

private:
    // What typing the text into the column would store; invalid when it
    // stores nothing.
    QVariant typed(int row, int col, const QString &text, bool emptyClears, GridWriteOutcome &out)
    {
        switch (col) {
        case ScoreCol::Cls:
        case ScoreCol::Num: {
            // Read as the cell editor reads it: "1e2" or "2.5" is refused,
            // named as it was given, and the cell stays.
            QVariant value = text;
            QString why;
            if (!m_grid.readTyped(col, value, &why)) {
                out.refused << scoreCellName(m_grid, row, m_grid.column(col).caption) + QStringLiteral("：") + why;
                return {};
            }
            if (value.isNull())
                return {};
            if (col == ScoreCol::Cls && !m_rights.classRow(m_grade, value.toInt()))
                return leftAlone(m_rights.classRowsOutside(m_grade, {value.toInt()}).value(0), out);
            return value.toLongLong();
        }
        case ScoreCol::Stsex:
        case ScoreCol::Like:
            for (const auto &[value, shown] : m_grid.column(col).valueItems)
                if (shown == text.trimmed())
                    return value;
            return {};
        case ScoreCol::Stname:
            // An empty cell of a pasted block leaves the name; one that
            // clears (a replacement by nothing) is refused as no name.
            if (text.isEmpty() && !emptyClears)
                return {};
            // Blanks are no name, and a name the user cannot give in every
            // row that carries it stays: the student keeps his, and the cell
            // is told.
            if (QString why = studentNameRefusal(text); !why.isEmpty()
                || !(why = renameCellRefusal(m_grid, row, col, text)).isEmpty()) {
                out.refused << scoreCellName(m_grid, row, m_grid.column(col).caption) + QStringLiteral("：") + why;
                return {};
            }
            return text;
        case ScoreCol::Stcode:
        case ScoreCol::Bmh:
        case ScoreCol::Zkh:
        case ScoreCol::Stfrom:
            if (text.isEmpty() && !emptyClears)
                return {};
            return text;
        default:
            break;
        }
        return {};
    }
    // A score read whole, in the form typing stores ("85.5", "85" for
    // " ８５ "); an empty text, or blanks, clears only where emptyClears.
    // Nothing is cleaned into a number: "缺考", "-5", "12abc" or "1e3" set
    // notScore, so that the stored score stays.
    static QVariant score(const QString &text, bool emptyClears, bool &notScore)
    {
        const std::optional<QString> given = givenScore(text);
        if (!given) {
            notScore = true;
            return {};
        }
        if (given->isEmpty())
            return emptyClears ? QVariant(QString()) : QVariant();
        return *given;
    }
    // The row's class as stored; 0 for none.
    int storedClass(int row) const
    {
        const QString text = m_grid.text(row, ScoreCol::Cls);
        return isNumericText(text) ? std::max(int(scoreValue(text)), 0) : 0;
    }
    static QVariant leftAlone(const QString &what, GridWriteOutcome &out)
    {
        out.rights.note(what);
        return {};
    }

    RecordsetModel &m_grid;
    const QString m_grade;
    const WriteRights m_rights;
    SubjectFullMarks m_fullMarks;
};

} // namespace

std::optional<QString> givenScore(const QString &text)
{
    const NumberReading r = readNumberText(text, QString(), NumberForm::Decimal, NumberForm::Unsigned);
    switch (r.state) {
    case NumberReading::Empty: return QString();
    case NumberReading::Refused: return std::nullopt;
    case NumberReading::Number: break;
    }
    return scoreCellValue(r.text);
}

QString scoreRowName(const RecordsetModel &grid, int row)
{
    // A student without a class, stored as Null or as 0, is named alike: by
    // his number and name, never as "0班".
    QStringList parts;
    const QString cls = grid.text(row, ScoreCol::Cls);
    if (isNumericText(cls) && scoreValue(cls) >= 1)
        parts << cls + QStringLiteral("班");
    if (const QString num = grid.text(row, ScoreCol::Num); !num.isEmpty())
        parts << num + QStringLiteral("号");
    parts << grid.text(row, ScoreCol::Stname);
    return parts.join(u' ');
}

QString scoreCellName(const RecordsetModel &grid, int row, const QString &column)
{
    return scoreRowName(grid, row) + u' ' + column;
}

QString notScoreCellName(const RecordsetModel &grid, int row, const QString &subject, const QString &text)
{
    return notScoreCellName(scoreCellName(grid, row, subject), text);
}

QString notScoreCellName(const QString &cell, const QString &text)
{
    return cell + QStringLiteral(" “") + text + QStringLiteral("”");
}

GridWriteOutcome writeScoreGridCells(RecordsetModel &grid, const QList<GridCellWrite> &writes, const QString &year,
                                     const QString &grade, bool emptyClears,
                                     const std::function<QString(int row)> &rowRefusal)
{
    GridWriteOutcome out;
    if (!grid.commitRow()) {
        out.error = QStringLiteral("正在编辑的一行没有保存");
        return out;
    }
    // Rows in the order first met, each written once.
    QVector<RowPlan> plans;
    QHash<int, int> planOf;
    try {
        Rules rules(grid, year, grade);
        for (const GridCellWrite &w : writes) {
            if (w.row < 0 || w.row >= grid.storedRowCount() || w.column < 0 || w.column >= grid.columnCount())
                continue;
            const QVariant v = rules.stored(w.row, w.column, w.text, emptyClears, out);
            if (!v.isValid() || sameValue(grid.value(w.row, w.column), v))
                continue;
            auto it = planOf.find(w.row);
            if (it == planOf.end()) {
                it = planOf.insert(w.row, int(plans.size()));
                plans.push_back({w.row, {}});
            }
            plans[*it].cells.append({w.column, v});
        }
    } catch (const DbError &e) {
        out.error = e.message();
        out.aboveFullMark.clear();
        out.locked.clear();
        out.notScore.clear();
        out.refused.clear();
        return out;
    }

    QString writeError;
    auto savedHandler = grid.onWriteError;
    grid.onWriteError = [&writeError](const QString &m) { writeError = m; };
    try {
        Transaction t(gDB);
        for (const RowPlan &plan : plans) {
            // Named as it stands, before the values given.
            const QString place = scoreRowName(grid, plan.row);
            for (const auto &[col, v] : plan.cells)
                grid.setValue(plan.row, col, v);
            // A row the grid would not store with these values (a class or
            // number given below 1, a row another copy deleted) keeps what
            // it holds and is named; the other rows are written.
            if (const QString why = rowRefusal ? rowRefusal(plan.row) : QString(); !why.isEmpty()) {
                grid.cancelRow();
                out.rowsLeft << place + QStringLiteral("：") + why;
                continue;
            }
            // The grid's owner writes the student's record and roll with
            // the row; a failure takes everything back.
            if (!grid.commitRow())
                throw DbError(writeError.isEmpty() ? QStringLiteral("第%1行没有保存").arg(plan.row + 1) : writeError);
            out.written += int(plan.cells.size());
        }
        try {
            t.commit();
        } catch (const DbError &) {
            out.committedAway = t.committed();
            throw;
        }
    } catch (const DbError &e) {
        grid.cancelRow();
        out.error = e.message();
        out.written = 0;
        out.aboveFullMark.clear();
        out.locked.clear();
        out.notScore.clear();
        out.refused.clear();
        out.rowsLeft.clear();
    }
    grid.onWriteError = savedHandler;
    if (!out.ok()) {
        // The rows show what is stored again: what the rollback left.
        try {
            grid.refresh();
        } catch (const DbError &) {
        }
    }
    return out;
}

QString rightsLeftAloneMessage(const QStringList &outside, int count, const QString &unit)
{
    return rightsRefusalText(outside) + QStringLiteral("\r\n") + QString::number(count) + unit
        + QStringLiteral("没有改动。");
}

void RightsLeftAlone::note(const QStringList &what)
{
    ++count;
    for (const QString &w : what)
        if (!outside.contains(w))
            outside << w;
}

QString RightsLeftAlone::message(const QString &unit) const
{
    return count > 0 ? rightsLeftAloneMessage(outside, count, unit) : QString();
}

namespace {

// A list of cells under its heading; a long one is cut so that the message
// still fits the screen, and says how many there are.
QString cellListMessage(const QString &heading, const QStringList &cells)
{
    constexpr int shown = 20;
    if (cells.size() <= shown)
        return heading + cells.join(QStringLiteral("\r\n"));
    return heading + cells.mid(0, shown).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n……共")
        + QString::number(cells.size()) + QStringLiteral("个单元格");
}

} // namespace

QString rowListMessage(const QStringList &rows)
{
    constexpr int shown = 20;
    const QString heading = QStringLiteral("以下各行没有保存,所填的单元格没有改动:\r\n");
    if (rows.size() <= shown)
        return heading + rows.join(QStringLiteral("\r\n"));
    return heading + rows.mid(0, shown).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n……共")
        + QString::number(rows.size()) + QStringLiteral("行");
}

QString aboveFullMarkListMessage(const QStringList &cells)
{
    return cellListMessage(QStringLiteral("以下成绩大于满分,没有改动:\r\n"), cells);
}

QString filledMessage(int written)
{
    if (written <= 0)
        return QStringLiteral("没有填充任何单元格!");
    return QStringLiteral("成功填充") + QString::number(written) + QStringLiteral("个单元格!谢谢!");
}

QString lockedListMessage(const QStringList &cells)
{
    return cellListMessage(QStringLiteral("以下单元格所在的列已锁定,没有改动:\r\n"), cells);
}

QString notScoreListMessage(const QStringList &cells)
{
    return cellListMessage(QStringLiteral("以下单元格填的不是成绩,没有改动:\r\n"), cells);
}

QString leftAloneListMessage(const GridWriteOutcome &out, const QString &written)
{
    if (!out.leftAlone())
        return {};
    QStringList parts;
    if (out.rights.count > 0)
        parts << out.rights.message();
    if (!out.locked.isEmpty())
        parts << lockedListMessage(out.locked);
    if (!out.notScore.isEmpty())
        parts << notScoreListMessage(out.notScore);
    if (!out.refused.isEmpty())
        parts << cellListMessage(QStringLiteral("以下单元格没有改动:\r\n"), out.refused);
    if (!out.rowsLeft.isEmpty())
        parts << rowListMessage(out.rowsLeft);
    if (!out.aboveFullMark.isEmpty())
        parts << aboveFullMarkListMessage(out.aboveFullMark);
    parts << written;
    return parts.join(QStringLiteral("\r\n"));
}

QVector<QStringList> clipboardTable(const QString &text)
{
    QVector<QStringList> lines;
    QStringList cells;
    QString cell;
    bool atLineStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const bool crlf = ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n';
        if (crlf || ch == u'\n') {
            cells << cell;
            lines << cells;
            cells.clear();
            cell.clear();
            atLineStart = true;
            if (crlf)
                ++i;
            continue;
        }
        atLineStart = false;
        if (ch == u'\t') {
            cells << cell;
            cell.clear();
            continue;
        }
        cell += ch;
    }
    if (!atLineStart) {
        cells << cell;
        lines << cells;
    }
    return lines;
}

QString shortNumberText(double value)
{
    return QString::number(double(float(value)), 'g', 7);
}

bool scoreMatches(const QString &text, double value)
{
    return isNumericText(text) && scoreValue(text) == value;
}

QStringList scoreSoundFiles(const QString &folder, const QString &text)
{
    const auto file = [&folder](const QString &name) {
        const QString found = findNoCase(folder, name + QStringLiteral(".Wav"));
        return found.isEmpty() ? found : QDir(folder).filePath(found);
    };
    if (text.isEmpty())
        return {file(QStringLiteral("QK"))};
    QStringList files;
    const qsizetype point = text.indexOf(u'.');
    const QString before = point < 0 ? text : text.left(point);
    for (QChar c : before)
        files << file(QString(c));
    if (point >= 0) {
        files << file(QStringLiteral("point"));
        for (QChar c : text.mid(point + 1))
            files << file(QString(c));
    }
    return files;
}

bool scoreRowOutsideRights(const RecordsetModel &model, int row, int clsColumn, const WriteRights &rights,
                           const QString &grade)
{
    if (rights.all())
        return false;
    try {
        const int cls = classCellNumber(model.text(row, clsColumn));
        if (cls < 1 && row >= model.storedRowCount())
            return false;
        return cls < 1 ? !rights.classless(grade) : !rights.cls(cls);
    } catch (const DbError &) {
        // A row being deleted has no class left to ask about.
        return false;
    }
}

QString scoreRowStoreRefusal(const RecordsetModel &model, int row, int clsColumn, int numColumn,
                             const WriteRights &rights, const QString &grade,
                             const std::function<QString(int column)> &subjectOf)
{
    if (const QString why = rollRowRefusal(model, row, clsColumn, numColumn); !why.isEmpty())
        return why;
    if (rights.all())
        return QString();
    QVector<int> classes;
    for (const QVariant &cls : {model.value(row, clsColumn), model.storedCell(row, clsColumn)})
        if (isNumericText(cls.toString()))
            classes << int(std::nearbyint(scoreValue(cls.toString())));
    QStringList subjects;
    for (int c : model.pendingColumns())
        if (const QString s = subjectOf(c); !s.isEmpty() && !subjects.contains(s))
            subjects << s;
    return rights.refusalOfAll(grade.isEmpty() ? QStringList() : QStringList{grade}, classes, subjects);
}
