/*
 * Turns a user's level and rights text into a RightsModel, and works out from it which tables,
 * rows and cells of the open database lie outside those rights. The model is built by querying
 * gDB; tableRights then sorts a table by its name and columns, and rowOutsideSql writes the result
 * as an SQL condition on one row. outsideRows applies the same rules in C++ and lists what is
 * outside as sorted text, so two listings can be compared. A rule changed in one form has to be
 * changed in the other. With m.all set, the grade and class sets stay empty, so that flag is
 * tested first.
 */
#include "RightsModel.h"
#include "Rights.h"
#include "Users.h"

#include "core/ExamKey.h"
#include "core/References.h"
#include "core/ScoreText.h"
#include "db/ColumnOwners.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <algorithm>

namespace {

// SQLite ignores ASCII case in table and column names, so names are matched here whatever spelling
// the file uses.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool named(const QString &table, std::initializer_list<const char16_t *> names)
{
    for (const char16_t *n : names)
        if (sameName(table, QString::fromUtf16(n)))
            return true;
    return false;
}

// Rebuilt by the outputs for themselves; the bands an output's dialog
// stores as it shows them; the column mapping every import rewrites before
// it reads. No one's record: any user of those outputs and imports writes
// them.
bool unguarded(const QString &table)
{
    return named(table, {u"tHSRex", u"MoreSR", u"tePingGuBiao", u"tavgpm", u"tZFFenShuduan", u"tSinSubShuduan",
                         u"tSubsRelation"})
           || table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// The order of names decides, not that of columns: with Subject and Sub both present, {Subject,
// Sub} gives Subject. The answer keeps the table's own spelling, which outsideRows needs for its
// exact indexOf; empty means no such column.
QString columnNamed(const QStringList &columns, std::initializer_list<const char16_t *> names)
{
    for (const char16_t *n : names)
        for (const QString &c : columns)
            if (sameName(c, QString::fromUtf16(n)))
                return c;
    return {};
}

QString sqlText(const QString &text)
{
    // Doubling the quote keeps a text with an apostrophe one SQL literal: a'b becomes 'a''b'.
    // Trigger text cannot carry bound parameters, so values have to be written into it.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Whether a column's value is one of the texts: a chain of comparisons,
// not IN, whose list the engine would build into a table anew for every
// row a trigger sees. The column's own collation applies.
QString oneOfTexts(const QString &column, const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts)
        out << column + QLatin1Char('=') + sqlText(t);
    // An empty list gives 0, so NOT of it is true and every value tested counts as not held. The
    // parentheses let callers put NOT before the whole chain.
    return out.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + out.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The same for whole numbers, in runs: classes 1 to 60 are one comparison.
QString oneOfNumbers(const QString &column, const QSet<int> &numbers)
{
    QList<int> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList out;
    // Each pass takes the longest run of consecutive numbers from i to j, which needs the sorted
    // list. Classes {5,1,2,3} give ([Cls] BETWEEN 1 AND 3 OR [Cls]=5).
    for (qsizetype i = 0; i < sorted.size();) {
        qsizetype j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1)
            ++j;
        out << (i == j ? QStringLiteral("%1=%2").arg(column).arg(sorted[i])
                       : QStringLiteral("%1 BETWEEN %2 AND %3").arg(column).arg(sorted[i]).arg(sorted[j]));
        i = j + 1;
    }
    return out.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + out.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// These tables are queried for [Grade] and [Cls] together, so a table added here must have both
// columns. One the file does not have is skipped.
const char16_t *const kClassTables[] = {u"tXNCN", u"tHSR", u"tABSR", u"tte"};

// The grades held whose every class the rights name; none for a user
// whose rights name no class.
QSet<int> gradesOfHeldClasses(const RightsModel &m)
{
    QSet<int> out;
    if (m.all || m.classes.isEmpty())
        return out;
    for (const int g : m.gradeCodes)
        if (RightsModel::everyClassOfGradeIn(g, m.classes))
            out << g;
    return out;
}

} // namespace

bool isUnguardedTable(const QString &table)
{
    // A name ending in __rebuild gets the answer of the name before it: MoreSR__rebuild is asked
    // as MoreSR.
    const QString suffix = QStringLiteral("__rebuild");
    return unguarded(table.endsWith(suffix, Qt::CaseInsensitive) ? table.chopped(suffix.size()) : table);
}

RightsModel RightsModel::of(const QString &user, qint32 level, const QString &rightsText)
{
    RightsModel m;
    m.user = user;
    m.all = level == -1 || level == 1;
    if (m.all)
        return m;
    // Order matters from here: gradeCodes and classes must be filled before wholeFile and
    // classlessGrades, which are found by checking the file against those two sets.
    const RightsText r = parseRights(rightsText);
    for (const QVariantList &g : gDB.rows(QStringLiteral("SELECT [Grade],[Gcode] FROM [tGrade]")))
        if (r.entries.contains(g[0].toString()) && !g[1].isNull())
            m.gradeCodes << g[1].toInt();
    m.classes = classesNamed(rightsText);
    // Every entry is a possible subject: the rights text does not say which
    // an entry is, and holdsRight asks the whole entry.
    m.subjects = r.entries;
    m.wholeFile = fileGradesAndClassesOutside(m, true).isEmpty();
    m.classlessGrades = gradesOfHeldClasses(m);
    // The totals of three to six subjects are 总分's, as its ranking
    // conditions and limits are.
    if (r.entries.contains(QStringLiteral("总分")))
        for (const char16_t *total : {u"三科总分", u"四科总分", u"五科总分", u"六科总分"})
            m.subjects << QString::fromUtf16(total);
    return m;
}

QSet<int> RightsModel::classesNamed(const QString &rightsText)
{
    QSet<int> out;
    for (const QString &e : parseRights(rightsText).entries) {
        if (e.startsWith(QStringLiteral("班")) && e.size() > 1) {
            // The label has to survive the round trip: an entry counts only if writing the number
            // back gives the same text, so one that merely parses to a class number is not taken
            // for that class.
            const int c = getClsFromLabel(e.mid(1));
            if (c > 0 && clsLabel(c) == e.mid(1))
                out << c;
        }
    }
    return out;
}

bool RightsModel::everyClassOfGradeIn(int gradeCode, const QSet<int> &classes)
{
    if (classes.isEmpty())
        return false;
    for (const char16_t *name : kClassTables) {
        const QString table = gDB.tableName(QString::fromUtf16(name));
        if (table.isEmpty())
            continue;
        // Looks for one counterexample: with classes {1,2}, a single row of the grade in class 3
        // makes the answer false. Rows with a null or zero class do not count, and a grade with no
        // classed row at all passes.
        if (!gDB.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE [Grade]=? AND [Cls]>0 AND NOT %2 LIMIT 1")
                            .arg(quoteName(table), oneOfNumbers(QStringLiteral("[Cls]"), classes)),
                        {gradeCode})
                 .isNull())
            return false;
    }
    return true;
}

RightsModel RightsModel::current()
{
    // The model is built anew at each call from the login globals and the file, so a copy a caller
    // keeps does not follow a later login.
    if (gstrUser.isEmpty())
        return {};
    return of(gstrUser, getPopeDom(gstrUser), gstrAuthority);
}

QStringList fileGradesAndClassesOutside(const RightsModel &m, bool firstOnly)
{
    if (m.all)
        return {};
    QStringList out;
    QList<int> grades, classes;
    // The tables a subject has columns in, and the rolls.
    for (const char16_t *name : kClassTables) {
        const QString table = gDB.tableName(QString::fromUtf16(name));
        if (table.isEmpty())
            continue;
        // A row comes back if its grade or its class is outside. Null and zero fail the >0 tests,
        // while an empty set turns its test into NOT 0, so every positive number is outside.
        const QString sql =
            QStringLiteral("SELECT DISTINCT [Grade],[Cls] FROM %1 WHERE ([Grade]>0 AND NOT %2) OR ([Cls]>0 AND NOT %3)%4")
                .arg(quoteName(table), oneOfNumbers(QStringLiteral("[Grade]"), m.gradeCodes),
                     oneOfNumbers(QStringLiteral("[Cls]"), m.classes),
                     firstOnly ? QStringLiteral(" LIMIT 1") : QString());
        for (const QVariantList &r : gDB.rows(sql)) {
            const int g = r[0].isNull() ? 0 : r[0].toInt(), c = r[1].isNull() ? 0 : r[1].toInt();
            // The row may have been chosen for its other column, so each value is checked again:
            // with grade 7 held and class 3 not, only 3 is added.
            if (g > 0 && !m.gradeCodes.contains(g) && !grades.contains(g))
                grades << g;
            if (c > 0 && !m.classes.contains(c) && !classes.contains(c))
                classes << c;
            if (firstOnly)
                break;
        }
        // With firstOnly the list holds what one row showed, enough for wholeFile's question
        // whether anything is outside, but not a full list.
        if (firstOnly && !(grades.isEmpty() && classes.isEmpty()))
            break;
    }
    std::sort(grades.begin(), grades.end());
    std::sort(classes.begin(), classes.end());
    for (const int g : grades) {
        // A code that tGrade does not name is shown by its number, so it still appears in the
        // list.
        const QString name = gDB.scalar(QStringLiteral("SELECT [Grade] FROM [tGrade] WHERE [Gcode]=?"), {g}).toString();
        out << (name.isEmpty() ? QStringLiteral("年级代码%1").arg(g) : name);
    }
    for (const int c : classes)
        out << clsLabel(c);
    return out;
}

QStringList fileSubjects()
{
    QStringList out;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY rowid")))
        if (!r[0].toString().isEmpty() && !out.contains(r[0].toString()))
            out << r[0].toString();
    return out;
}

bool holdsValue(const QVariant &v)
{
    // Blanks as every score reader takes them (a no-break space, a tab...).
    return hasScore(v);
}

// The counterpart of holdsValue for use inside a condition; it counts on scoreSql giving null for
// a cell without a score.
QString holdsValueSql(const QString &expression)
{
    // Null first: most cells of a subject outside hold nothing, and the
    // engine stops there without calling a function.
    return QStringLiteral("(%1 IS NOT NULL AND %2 IS NOT NULL)").arg(expression, scoreSql(expression));
}

TableRights tableRights(const QString &table, const QStringList &columns, const QStringList &subjects,
                        const RightsModel &m)
{
    TableRights t;
    if (unguarded(table)) {
        t.kind = TableRights::Unguarded;
        return t;
    }
    // Only a user whose grades and classes cover the whole file has tsubs judged by its columns,
    // as other tables are. For other limited users the table as a whole is outside, so this test
    // comes before the column lookups.
    if (named(table, {u"tsubs"}) && !m.all && !m.wholeFile) {
        t.kind = TableRights::SchoolWide;
        return t;
    }
    // The destination grade of a division is its grade.
    // The grades' names are the whole school's: renaming one changes what
    // every user's rights name.
    if (named(table, {u"tGrade"})) {
        // Decided before gradeColumn is looked up, because tGrade's Grade holds names, not codes,
        // and would otherwise be compared as a number.
        t.kind = TableRights::SchoolWide;
        return t;
    }
    t.gradeColumn = named(table, {u"TdicT"}) ? columnNamed(columns, {u"DesGrade"}) : columnNamed(columns, {u"Grade"});
    t.classColumn = columnNamed(columns, {u"cls"});
    t.rollKeyed = named(table, {u"tXNCN", u"tHSR", u"tABSR"});
    t.subjectColumn = columnNamed(columns, {u"Subject", u"Sub"});
    if (named(table, {u"tStu"}))
        t.studentColumn = columnNamed(columns, {u"Id"});
    // Rows of a table with none of these columns cannot be told apart by rights, so the table
    // counts as school-wide. A new table without them is therefore closed to limited users by
    // default.
    const bool rows =
        !t.gradeColumn.isEmpty() || !t.classColumn.isEmpty() || !t.subjectColumn.isEmpty() || !t.studentColumn.isEmpty();
    t.kind = rows ? TableRights::Rows : TableRights::SchoolWide;
    // A subject's cells are the columns the registry gives it: its score,
    // papers, rank and teacher columns, each of one owner only.
    t.subjectCells = ColumnOwners::subjectCells(table, columns, subjects);
    return t;
}

QString rowOutsideSql(const TableRights &t, const RightsModel &m, const QString &alias, const QString &studentsTable)
{
    // Empty means there is no row condition, not that the table is open: a SchoolWide table gives
    // it too, so t.kind has to be looked at as well. alias and studentsTable enter the SQL as they
    // stand, so they must come already quoted where needed.
    if (m.all || t.kind != TableRights::Rows)
        return {};
    const auto col = [&](const QString &c) { return alias + QLatin1Char('.') + quoteName(c); };
    QStringList parts;
    if (!t.gradeColumn.isEmpty()) {
        const QString g = col(t.gradeColumn);
        parts << QStringLiteral("(%1>0 AND NOT %2)").arg(g, oneOfNumbers(g, m.gradeCodes));
    }
    if (!t.classColumn.isEmpty()) {
        const QString c = col(t.classColumn);
        // In a roll-keyed table a missing class counts against the row. With classes {1,2} and
        // classlessGrades {7}, class 3 is outside, and a row without a class is held in grade 7
        // only. coalesce makes a null grade 0, so NOT puts that row outside instead of leaving the
        // condition null.
        if (!t.rollKeyed)
            parts << QStringLiteral("(%1>0 AND NOT %2)").arg(c, oneOfNumbers(c, m.classes));
        else if (t.gradeColumn.isEmpty() || m.classlessGrades.isEmpty())
            parts << QStringLiteral("(%1 IS NULL OR NOT %2)").arg(c, oneOfNumbers(c, m.classes));
        else
            parts << QStringLiteral("(CASE WHEN %1>0 THEN NOT %2 ELSE NOT coalesce(%3,0) END)")
                         .arg(c, oneOfNumbers(c, m.classes), oneOfNumbers(col(t.gradeColumn), m.classlessGrades));
    }
    if (!t.subjectColumn.isEmpty())
        parts << QStringLiteral("(%1<>'' AND NOT %2)").arg(col(t.subjectColumn), oneOfTexts(col(t.subjectColumn), m.subjects));
    if (!t.studentColumn.isEmpty() && !studentsTable.isEmpty())
        parts << QStringLiteral("(%1 IN (SELECT [id] FROM %2))").arg(col(t.studentColumn), studentsTable);
    return parts.join(QStringLiteral(" OR "));
}

QString rollOutsideSql(const RightsModel &m)
{
    const QString roll = gDB.tableName(QStringLiteral("tXNCN"));
    if (roll.isEmpty())
        return {};
    QStringList columns;
    for (const FieldDef &f : gDB.columns(roll))
        columns << f.name;
    return rowOutsideSql(tableRights(roll, columns, {}, m), m, quoteName(roll), {});
}

QSet<qint64> studentsOutside(const RightsModel &m)
{
    QSet<qint64> out;
    // One outside roll row is enough to put a student outside, even if another row of the same ID
    // is held. An ID absent from the roll is not in the set.
    const QString where = rollOutsideSql(m);
    if (where.isEmpty())
        return out;
    for (const QVariantList &r :
         gDB.rows(QStringLiteral("SELECT [ID] FROM [tXNCN] WHERE [ID] IS NOT NULL AND (%1)").arg(where)))
        out << r[0].toLongLong();
    return out;
}

QStringList outsideRows(const RightsModel &m)
{
    return m.all ? QStringList() : outsideRows(m, studentsOutside(m));
}

// Taking the IDs as a parameter lets two listings share one set, so a roll changed in between does
// not alter which students' rows are listed.
QStringList outsideRows(const RightsModel &m, const QSet<qint64> &students)
{
    if (m.all)
        return {};
    const QStringList subjects = fileSubjects();
    QStringList lines;
    // The schema is listed too, so an added, dropped or altered table, index or trigger changes
    // the result. tbl_name ties each object to its table, which decides whether it is skipped.
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name")))
        if (!unguarded(r[2].toString()))
            lines << QStringLiteral("schema|") + r[0].toString() + QLatin1Char('|') + r[1].toString() + QLatin1Char('|')
                         + r[3].toString();
    for (const QString &table : gDB.tables()) {
        QStringList names;
        for (const FieldDef &f : gDB.columns(table))
            names << f.name;
        const TableRights t = tableRights(table, names, subjects, m);
        if (t.kind == TableRights::Unguarded)
            continue;
        // A column the table lacks is an empty name in t, which indexOf turns into -1; the >= 0
        // tests below rely on that.
        const int grade = int(names.indexOf(t.gradeColumn)), cls = int(names.indexOf(t.classColumn));
        const int subject = int(names.indexOf(t.subjectColumn)), student = int(names.indexOf(t.studentColumn));
        QList<int> cells;
        for (const auto &[column, s] : t.subjectCells)
            if (!m.subject(s))
                cells << int(names.indexOf(column));
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT * FROM %1").arg(quoteName(table)))) {
            bool whole = t.kind == TableRights::SchoolWide;
            if (grade >= 0 && !r[grade].isNull())
                whole = whole || (r[grade].toDouble() > 0 && !m.gradeCode(r[grade].toInt()));
            if (cls >= 0) {
                // Null, zero and negative all count as no class, as in the SQL's CASE. Such a row
                // is outside only in a roll-keyed table, and there only if its grade is not held
                // without classes.
                const bool none = r[cls].isNull() || r[cls].toDouble() <= 0;
                const bool heldWithout = grade >= 0 && !r[grade].isNull() && m.classless(r[grade].toInt());
                whole = whole
                        || (t.rollKeyed ? (none ? !heldWithout : !m.cls(r[cls].toInt()))
                                        : !none && !m.cls(r[cls].toInt()));
            }
            if (subject >= 0 && !r[subject].isNull())
                whole = whole || !m.subject(r[subject].toString());
            if (student >= 0 && !r[student].isNull())
                whole = whole || students.contains(r[student].toLongLong());
            // A row wholly outside lists every column, with <null> keeping null apart from empty
            // text. A held row lists only filled cells of subjects not held, such as 数学=95, so
            // edits to its other cells leave the listing unchanged.
            QStringList line{table};
            for (int i = 0; i < names.size(); ++i)
                if (whole || (cells.contains(i) && holdsValue(r[i])))
                    line << names[i] + QLatin1Char('=') + (r[i].isNull() ? QStringLiteral("<null>") : r[i].toString());
            // A line with only the table name means nothing in the row is outside, so it is left
            // out.
            if (line.size() > 1)
                lines << line.join(QLatin1Char('|'));
        }
    }
    // Rows are compared by what they hold, whatever their order or rowid.
    std::sort(lines.begin(), lines.end());
    return lines;
}

QString guardRefusalText(const QString &user, const QString &table, const QStringList &outside)
{
    QString text = QStringLiteral("用户--") + user + QStringLiteral("的权限不够，请与系统管理员联系!");
    if (outside.isEmpty())
        return text;
    // For table tHSR and outside {数学, 英语} the text ends in （数据表“tHSR”：数学、英语不在其权限之内）; an empty
    // table name drops the part before the colon.
    const QString what = outside.join(QStringLiteral("、")) + QStringLiteral("不在其权限之内");
    return text + (table.isEmpty() ? QStringLiteral("（%1）").arg(what) : QStringLiteral("（数据表“%1”：%2）").arg(table, what));
}
