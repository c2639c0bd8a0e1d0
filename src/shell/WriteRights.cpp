/*
 * Answers whether the current user may write given grades, classes and subjects, and words the
 * refusal when he may not. A WriteRights is built from a level and a rights text: either
 * everything passes, or each name is looked up in the set of entries parsed from that text. The
 * single questions feed outsideOf, which collects the names not held; refusalOfAll turns them into
 * a message, and the check methods show it. Rows without a class take a separate path through
 * classless, whose answers are cached per grade. guardGridRows ties such answers to a grid's row
 * commits.
 */
#include "WriteRights.h"
#include "Rights.h"
#include "RightsGuard.h"
#include "RightsModel.h"
#include "Users.h"

#include "core/Deletions.h"
#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/db/DbError.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Messages.h"

#include <algorithm>

namespace {

// Wherever the rights question is linked, the net under it is set at start:
// a limited user's first statement already finds it.
const bool g_guardHooks = (installRightsGuardHooks(), true);

} // namespace

WriteRights::WriteRights() : WriteRights(getPopeDom(gstrUser), gstrAuthority) {}

// When m_all is true the text is not parsed and m_entries stays empty, so holds would say no to a
// plain name. Every question therefore has to test m_all before it looks at the entries.
WriteRights::WriteRights(qint32 level, const QString &rightsText)
    : m_all(level == -1 || level == 1 || doorChecksSwitchedOff()), m_text(rightsText)
{
    // The net under this question: the connection's own guard.
    installRightsGuardHooks();
    if (!m_all) {
        const QStringList entries = parseRights(m_text).entries;
        m_entries = QSet<QString>(entries.begin(), entries.end());
    }
}

// As holdsRight, from the names read once.
bool WriteRights::holds(const QString &item) const
{
    // Names with a leading * are not looked up in the set; holdsRight decides them from the whole
    // text.
    if (item.startsWith(QLatin1Char('*')))
        return holdsRight(m_text, item);
    return !item.isEmpty() && m_entries.contains(item);
}

bool WriteRights::grade(const QString &grade) const
{
    return m_all || holds(grade);
}

bool WriteRights::cls(int cls) const
{
    // The entry looked up has 班 in front of the class label, while a refusal names the label
    // alone.
    return m_all || holds(QStringLiteral("班") + clsLabel(cls));
}

bool WriteRights::subject(const QString &subject) const
{
    return m_all || holds(subject);
}

QString WriteRights::refusal(const QString &gradeName, int clsNumber, const QString &subjectName) const
{
    return refusalOfAll(gradeName.isEmpty() ? QStringList() : QStringList{gradeName}, {clsNumber},
                        subjectName.isEmpty() ? QStringList() : QStringList{subjectName});
}

bool WriteRights::classless(const QString &gradeName) const
{
    if (m_all)
        return true;
    // A missing grade, or one the user does not hold, is answered before the cache and without
    // reading any classes.
    if (gradeName.isEmpty() || !grade(gradeName))
        return false;
    if (const auto known = m_classless.constFind(gradeName); known != m_classless.cend())
        return *known;
    // A grade without a positive code counts as not held, and that answer is cached too.
    const int code = getGcode(gradeName);
    const bool held = code > 0 && RightsModel::everyClassOfGradeIn(code, RightsModel::classesNamed(m_text));
    m_classless.insert(gradeName, held);
    return held;
}

bool WriteRights::classRow(const QString &gradeName, int clsNumber) const
{
    return clsNumber < 1 ? classless(gradeName) : cls(clsNumber);
}

QStringList WriteRights::classRowsOutside(const QString &gradeName, const QList<int> &classes) const
{
    if (m_all)
        return {};
    // Sorting puts classes below 1 first, so they are only flagged in the loop and their label is
    // added at the end. With none held, {3, 0, 1, 3} gives the labels of 1 and 3, then
    // withoutClassLabel().
    QList<int> sorted = classes;
    std::sort(sorted.begin(), sorted.end());
    QStringList out;
    bool withoutClass = false;
    for (int c : sorted) {
        if (classRow(gradeName, c))
            continue;
        if (c < 1)
            withoutClass = true;
        else if (const QString label = clsLabel(c); !out.contains(label))
            out << label;
    }
    if (withoutClass)
        out << withoutClassLabel();
    return out;
}

QString WriteRights::classRowRefusal(const QString &gradeName, int clsNumber, const QString &subjectName) const
{
    // This refusal names only the students without a class, even if the subject is outside as
    // well. If they are held, refusal() skips the class and still asks about grade and subject.
    if (!m_all && clsNumber < 1 && !classless(gradeName))
        return rightsRefusalText({withoutClassLabel()});
    return refusal(gradeName, clsNumber, subjectName);
}

QString withoutClassLabel()
{
    return QStringLiteral("没有班级的学生");
}

QString WriteRights::refusalOfAll(const QStringList &grades, const QVector<int> &classes,
                                  const QStringList &subjects) const
{
    const QStringList outside = outsideOf(grades, classes, subjects);
    return outside.isEmpty() ? QString() : rightsRefusalText(outside);
}

QStringList WriteRights::outsideOf(const QStringList &grades, const QVector<int> &classes,
                                   const QStringList &subjects) const
{
    if (m_all)
        return {};
    // The names are gathered in one list across grades, classes and subjects, so a text already
    // there is not added again.
    QStringList outside;
    auto name = [&](const QString &text) {
        if (!outside.contains(text))
            outside << text;
    };
    for (const QString &g : grades)
        if (!g.isEmpty() && !grade(g))
            name(g);
    // A row without a class is not asked about.
    for (int c : classes)
        if (c > 0 && !cls(c))
            name(clsLabel(c));
    for (const QString &s : subjects)
        if (!s.isEmpty() && !subject(s))
            name(s);
    return outside;
}

namespace {

bool allowedOrShown(const QString &why)
{
    if (why.isEmpty())
        return true;
    msgError(why);
    return false;
}

} // namespace

bool WriteRights::check(const QString &gradeName, int clsNumber, const QString &subjectName) const
{
    return allowedOrShown(refusal(gradeName, clsNumber, subjectName));
}

bool WriteRights::checkAll(const QStringList &grades, const QVector<int> &classes, const QStringList &subjects) const
{
    return allowedOrShown(refusalOfAll(grades, classes, subjects));
}

QStringList WriteRights::outsideOfRow(const QString &gradeName, int clsNumber, const RemovedUnit &unit) const
{
    QStringList outside = outsideOf(unit.grades, unit.classes, unit.subjects);
    // outsideOf skips classes below 1, so a row without a class has to be asked about here.
    if (clsNumber < 1 && !classRow(gradeName, clsNumber) && !outside.contains(withoutClassLabel()))
        outside << withoutClassLabel();
    return outside;
}

bool WriteRights::checkRemoval(const std::function<RemovedUnit()> &unit, const QString &failurePrefix) const
{
    if (m_all)
        return true;
    // The unit is read only for a limited user. A DbError while reading it counts as a refusal,
    // since what would be removed is then unknown.
    try {
        const RemovedUnit u = unit();
        return checkAll(u.grades, u.classes, u.subjects);
    } catch (const DbError &e) {
        showError(e, failurePrefix);
        return false;
    }
}

QStringList WriteRights::writableSubjects(const QStringList &subjects) const
{
    QStringList out;
    for (const QString &s : subjects)
        if (subject(s))
            out << s;
    return out;
}

QString rightsRefusalText(const QStringList &outside)
{
    QString text = QStringLiteral("用户--") + gstrUser + QStringLiteral("的权限不够，请与系统管理员联系!");
    if (!outside.isEmpty())
        text += QStringLiteral("（") + outside.join(QStringLiteral("、")) + QStringLiteral("不在其权限之内）");
    return text;
}

void guardGridRows(RecordsetModel &grid, std::function<bool(int row)> locked, std::function<QString(int row)> refusal)
{
    grid.rowLocked = std::move(locked);
    // The hook is stored in the grid it refers to, so the captured reference needs no other owner.
    // The update is cancelled and the row put back before the message opens, so the stored values
    // already show behind it.
    grid.beforeUpdate = [&grid, refusal = std::move(refusal)](int row, bool &cancel) {
        const QString why = refusal(row);
        if (why.isEmpty())
            return;
        cancel = true;
        grid.cancelRow();
        msgError(why);
    };
}
