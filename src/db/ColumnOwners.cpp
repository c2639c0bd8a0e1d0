/*
 * Works out which subject or total each column of six tables belongs to, from the schema and the
 * naming rules alone, without reading a database. The functions that list a subject's columns are
 * the single source of the names: the sets of schema-owned and fixed columns are derived from
 * them, and Registry lays fixed fields, totals and subjects into one map in that order of
 * precedence. Lookups go through key(), so table and column names match whatever their case. A new
 * kind of subject column belongs in ofSubject, or the registry will not know its owner.
 */
#include "ColumnOwners.h"

#include <QSet>

bool ColumnOwner::isSubject(const QString &subject) const
{
    // The kind is tested first, so a total or fixed field spelled like the subject does not count
    // as the subject.
    return kind == Subject && name.compare(subject, Qt::CaseInsensitive) == 0;
}

namespace ColumnOwners {

namespace {

const QString kTHSR = QStringLiteral("tHSR");
const QString kTABSR = QStringLiteral("tABSR");
const QString kTHSRex = QStringLiteral("tHSRex");
const QString kTte = QStringLiteral("tte");
const QString kAvg = QStringLiteral("tavgpm");
const QString kMoreSR = QStringLiteral("MoreSR");

QString key(const QString &table, const QString &column)
{
    // Lower-casing both parts makes hash lookups agree with sameName: tHSR and THSR give the same
    // key.
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The tables that a total of chosen subjects has its two columns in.
QStringList totalTables()
{
    return {kTHSR, kTHSRex, kTABSR, kAvg};
}

std::vector<TableDef> schemaTables()
{
    return {ScoreSchema::tHSR(), ScoreSchema::tte(), ScoreSchema::tABSR(), ScoreSchema::tHSRex(),
            ScoreSchema::tavgpm(), ScoreSchema::MoreSR()};
}

// The columns of the tables' own subjects and of the totals, which the
// schema declares besides the fixed fields.
const QSet<QString> &ownedBySchemaOwners()
{
    static const QSet<QString> owned = [] {
        QSet<QString> out;
        for (const QString &s : ScoreSchema::subjectsS())
            for (const OwnedColumn &c : ofSubject(s))
                out.insert(key(c.table, c.column));
        for (const QString &t : subjectCountTotals())
            for (const QString &table : totalTables()) {
                out.insert(key(table, t));
                out.insert(key(table, rankColumn(t)));
            }
        return out;
    }();
    return owned;
}

const QHash<QString, QString> &fixedFields()
{
    // Whatever the schema declares and no built-in subject or total claims is fixed, so a field
    // newly added to a TableDef becomes fixed without a change here. The value keeps the schema's
    // spelling, which problem() shows to the user.
    static const QHash<QString, QString> fixed = [] {
        QHash<QString, QString> out;
        for (const TableDef &t : schemaTables())
            for (const FieldDef &f : t.fields)
                if (!ownedBySchemaOwners().contains(key(t.name, f.name)))
                    out.insert(key(t.name, f.name), f.name);
        return out;
    }();
    return fixed;
}

QString ownerText(const ColumnOwner &o)
{
    switch (o.kind) {
    case ColumnOwner::Subject:
        return QStringLiteral("科目“%1”").arg(o.name);
    case ColumnOwner::Total:
        return QStringLiteral("“%1”").arg(o.name);
    default:
        return {};
    }
}

} // namespace

QStringList tables()
{
    return {kTHSR, kTte, kTABSR, kTHSRex, kAvg, kMoreSR};
}

QString tableLabel(const QString &table)
{
    if (sameName(table, kTte))
        return QStringLiteral("任课教师表");
    if (sameName(table, kTABSR))
        return QStringLiteral("AB卷成绩表");
    if (sameName(table, kTHSRex))
        return QStringLiteral("等级成绩表");
    if (sameName(table, kAvg))
        return QStringLiteral("平均分排名表");
    if (sameName(table, kMoreSR))
        return QStringLiteral("多次成绩表");
    // Reached for tHSR and also for a name that is none of the tables.
    return QStringLiteral("成绩表");
}

// Beyond the schema's own subject columns, 语文 gives 语文排名 in tHSR, tABSR and tavgpm, 语文老师 and 语文 in
// tavgpm, and 语文1 to 语文4 in MoreSR.
QVector<OwnedColumn> ofSubject(const QString &s)
{
    QVector<OwnedColumn> out;
    for (const SubjectColumn &c : ScoreSchema::subjectColumns(s))
        out << OwnedColumn{c.table, c.column, FieldType::Text, c.size};
    // Made by the user-defined tables when they rank the subject, and by
    // the student cards when they lay several exams side by side.
    for (const QString &table : {kTHSR, kTABSR})
        out << ofRankedSubject(table, s, false);
    out << ofRankedSubject(kAvg, s, true);
    for (int k = 1; k <= 4; ++k)
        out << OwnedColumn{kMoreSR, s + QString::number(k), FieldType::Text, 10};
    return out;
}

QVector<OwnedColumn> ofSubjectIn(const QString &table, const QString &subject)
{
    QVector<OwnedColumn> out;
    for (const OwnedColumn &c : ofSubject(subject))
        if (sameName(c.table, table))
            out << c;
    return out;
}

QVector<OwnedColumn> ofRankedSubject(const QString &table, const QString &subject, bool teacherColumn)
{
    QVector<OwnedColumn> out{{table, rankColumn(subject), FieldType::Long, 0}};
    // The parameter hides the function of the same name, hence the qualified call.
    if (teacherColumn)
        out << OwnedColumn{table, ColumnOwners::teacherColumn(subject), FieldType::Text, 100};
    // The average column depends on the table alone, not on teacherColumn.
    if (sameName(table, kAvg))
        out << OwnedColumn{table, subject, FieldType::Text, 10};
    return out;
}

QStringList subjectCountTotals()
{
    return {QStringLiteral("三科总分"), QStringLiteral("四科总分"), QStringLiteral("五科总分"),
            QStringLiteral("六科总分")};
}

QString rankColumn(const QString &item)
{
    // Totals have irregular rank names and must match exactly; anything else gets the suffix, so
    // 总分 gives 年段名次 and 语文 gives 语文排名.
    static const std::pair<const char *, const char *> map[] = {
        {"总分", "年段名次"},     {"总分一", "段名一"},     {"总分二", "段名二"},
        {"三科总分", "三科排名"}, {"四科总分", "四科排名"}, {"五科总分", "五科排名"},
        {"六科总分", "六科排名"}};
    for (const auto &[total, rank] : map)
        if (item == QString::fromUtf8(total))
            return QString::fromUtf8(rank);
    return item + QStringLiteral("排名");
}

QString teacherColumn(const QString &subject)
{
    return subject + QStringLiteral("老师");
}

QString letterColumn(const QString &subject)
{
    return subject + QStringLiteral("等级");
}

QList<std::pair<QString, QString>> subjectCells(const QString &table, const QStringList &columns,
                                                const QStringList &subjects)
{
    QList<std::pair<QString, QString>> out;
    if (subjects.isEmpty() || !tables().contains(table, Qt::CaseInsensitive))
        return out;
    // The registry also knows the schema's own subjects. A column of one that is not in subjects
    // is found to have another owner and is left out below, as is a total's column such as 三科排名.
    const Registry owners(subjects);
    for (const QString &column : columns) {
        const ColumnOwner o = owners.owner(table, column);
        if (o.kind != ColumnOwner::Subject)
            continue;
        for (const QString &s : subjects)
            if (o.isSubject(s)) {
                out.append({column, s});
                break;
            }
    }
    return out;
}

bool isFixedField(const QString &table, const QString &column)
{
    return fixedFields().contains(key(table, column));
}

// Fixed fields and totals go in before the subjects, and subjects only fill free keys, so neither
// can be taken over by a subject's name. The subject in except claims nothing; if it is one of the
// schema's own, its columns then have no owner, because fixedFields leaves them out too.
Registry::Registry(const QStringList &subjects, const QString &except)
{
    for (auto it = fixedFields().cbegin(); it != fixedFields().cend(); ++it)
        m_owners.insert(it.key(), {ColumnOwner::Fixed, it.value()});
    for (const QString &t : subjectCountTotals())
        for (const QString &table : totalTables()) {
            m_owners.insert(key(table, t), {ColumnOwner::Total, t});
            m_owners.insert(key(table, rankColumn(t)), {ColumnOwner::Total, t});
        }
    QStringList all = ScoreSchema::subjectsS();
    all << subjects;
    for (const QString &s : all) {
        // A blank name would otherwise claim bare suffixes such as 排名 as columns.
        if (s.trimmed().isEmpty() || (!except.isEmpty() && sameName(s, except)))
            continue;
        for (const OwnedColumn &c : ofSubject(s))
            if (const QString k = key(c.table, c.column); !m_owners.contains(k))
                m_owners.insert(k, {ColumnOwner::Subject, s}); // the first owner has it
    }
}

ColumnOwner Registry::owner(const QString &table, const QString &column) const
{
    // An unknown column gives a default ColumnOwner, whose kind is None.
    return m_owners.value(key(table, column));
}

// For a subject named 三科, the rank column would be 三科排名, which the total 三科总分 already owns; the
// answer is then 成绩表的字段“三科排名”已属于“三科总分” for tHSR.
QString Registry::problem(const OwnedColumn &c, const QString &subject) const
{
    const ColumnOwner o = owner(c.table, c.column);
    if (o.kind == ColumnOwner::None || o.isSubject(subject))
        return {};
    if (o.kind == ColumnOwner::Fixed)
        return QStringLiteral("%1中已有同名的字段“%2”").arg(tableLabel(c.table), o.name);
    return QStringLiteral("%1的字段“%2”已属于%3").arg(tableLabel(c.table), c.column, ownerText(o));
}

} // namespace ColumnOwners
