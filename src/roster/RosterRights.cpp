#include "RosterRights.h"

#include "core/ExamKey.h"
#include "core/ScoreText.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"
#include "sheet/ScoreGridWrites.h"

#include <algorithm>
#include <cmath>

namespace {

int classOf(const QString &text)
{
    return isNumericText(text) ? int(std::nearbyint(scoreValue(text))) : 0;
}

} // namespace

void RosterRights::reset(const QString &grade)
{
    m_grade = grade;
    m_rights = WriteRights();
}

void RosterRights::install(BoundGrid &grid)
{
    RecordsetModel *model = grid.model();
    model->rowLocked = [this, model](int row) { return rowLocked(*model, row); };
    grid.beforeDeleteRows = [this, model](QList<int> &rows) {
        RightsLeftAlone left;
        rows.removeIf([&](int row) {
            const QString why = refusal(*model, row);
            if (why.isEmpty())
                return false;
            left.note(m_rights.grade(m_grade) ? clsLabel(rowClass(*model, row)) : m_grade);
            return true;
        });
        if (left.count > 0)
            msgError(left.message(QStringLiteral("行")));
    };
    // The Delete key deletes the chosen rows the rights leave.
    grid.onDeleteKey = [&grid](const QList<int> &rows) { grid.deleteRowsAsked(rows); };
}

int RosterRights::rowClass(const RecordsetModel &grid, int row) const
{
    try {
        return classOf(grid.text(row, m_clsColumn));
    } catch (const DbError &) {
        // A row being deleted has no class left to ask about.
        return 0;
    }
}

bool RosterRights::rowLocked(const RecordsetModel &grid, int row) const
{
    return !m_rights.all() && !refusal(grid, row).isEmpty();
}

QString RosterRights::refusal(const RecordsetModel &grid, int row) const
{
    if (m_rights.all())
        return QString();
    // A new row has no class until one is typed; a stored one without a
    // class is the user's only where the grade's students without a class
    // are.
    const int cls = rowClass(grid, row);
    return cls < 1 && row >= grid.storedRowCount() ? m_rights.refusal(m_grade) : m_rights.classRowRefusal(m_grade, cls);
}

bool RosterRights::check(const RecordsetModel &grid, int row) const
{
    const QString why = refusal(grid, row);
    if (why.isEmpty())
        return true;
    msgError(why);
    return false;
}

bool RosterRights::allowCell(const RecordsetModel &grid, int row, int column, const QVariant &value,
                             int labelCls) const
{
    if (m_rights.all())
        return true;
    int cls = 0;
    if (column == m_clsColumn)
        cls = classOf(value.toString());
    else if (row >= grid.storedRowCount()) // a new row: its class, or the one it will get
        cls = rowClass(grid, row) > 0 ? rowClass(grid, row) : labelCls;
    return m_rights.check(m_grade, cls, columnSubject ? columnSubject(column) : QString());
}

PasteRules RosterRights::guard(const RecordsetModel &grid, PasteRules rules)
{
    m_left = {};
    // The grid's own rules of a cell come first: a cell they keep is theirs to tell.
    rules.allowed = [this, &grid, own = std::move(rules.allowed)](int row, int column, const QString &text) {
        if (own && !own(row, column, text))
            return false;
        if (m_rights.all())
            return true;
        if (!m_rights.grade(m_grade)) {
            m_left.note(m_grade);
            return false;
        }
        // A stored row without a class (none, or 0) is the user's only where
        // the grade's students without a class are; a new row has none yet.
        const int cls = std::max(rowClass(grid, row), 0);
        if ((cls > 0 || row < grid.storedRowCount()) && !m_rights.classRow(m_grade, cls)) {
            m_left.note(m_rights.classRowsOutside(m_grade, {cls}).value(0));
            return false;
        }
        if (const QString s = columnSubject ? columnSubject(column) : QString(); !s.isEmpty() && !m_rights.subject(s)) {
            m_left.note(s);
            return false;
        }
        const int to = std::max(classOf(text), 0);
        if (column == m_clsColumn && isNumericText(text) && !m_rights.classRow(m_grade, to)) {
            m_left.note(m_rights.classRowsOutside(m_grade, {to}).value(0));
            return false;
        }
        return true;
    };
    return rules;
}

void RosterRights::tellLeftAlone()
{
    if (m_left.count > 0)
        msgError(m_left.message());
    m_left = {};
}
