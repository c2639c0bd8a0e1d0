#include "RowCopies.h"
#include "Ranking.h"
#include "ExamRows.h"
#include "ScoreRows.h"
#include "ScoreError.h"
#include "StudentFields.h"
#include "StudentNames.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QSet>
#include <cmath>

namespace RowCopy {

namespace {

Session *g_session = nullptr;

// A 32-bit ID as the roll or score row holds it; none when missing or not a number.
std::optional<qint32> readId(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !(d >= -2147483648.0 && d <= 2147483647.0))
        return std::nullopt;
    return qint32(std::nearbyint(d));
}

Recordset &roster()
{
    if (!gRsRoster)
        throw ScoreError(QStringLiteral("没有当前记录"));
    return *gRsRoster;
}

// The roster's value of a field, Null when it has no such field.
QVariant rosterValue(const Recordset &rs, const QString &name)
{
    const int i = rs.fieldIndex(name);
    return i < 0 ? QVariant() : rs.field(i);
}

// The columns and values of one row write, in the target's spelling.
struct RowWrite {
    Target &target;
    QStringList columns;
    QVariantList values;

    // A column the target lacks, or a value it refuses, is left out.
    void set(const QString &name, const QVariant &value)
    {
        const FieldDef *f = target.field(name);
        if (!f || !fieldAccepts(*f, value) || columns.contains(f->name, Qt::CaseInsensitive))
            return;
        columns << f->name;
        values << value;
    }
    void setPresent(const QString &name, const QVariant &value)
    {
        if (!value.isNull())
            set(name, value);
    }
};

template <class F>
void withTarget(const QString &table, const Exam &exam, std::optional<qint32> cls, F &&work)
{
    if (Session *s = Session::current()) {
        work(s->target(table, exam, cls));
    } else {
        Target t(table, exam, cls, false);
        work(t);
    }
}

bool keyComplete(const QString &year, const QString &xueqi, const QString &testt)
{
    return !year.isEmpty() && !xueqi.isEmpty() && !testt.isEmpty();
}

} // namespace

// ---------------------------------------------------------------- Target

Target::Target(const QString &table, const Exam &exam, std::optional<qint32> cls, bool preload)
    : m_def(gDB.tableDef(table)), m_year(exam.year), m_xueqi(exam.xueqi), m_testt(exam.testt), m_gcode(exam.gcode),
      m_cls(cls)
{
    for (int i = 0; i < int(m_def.fields.size()); ++i)
        m_fieldIndex.insert(m_def.fields[size_t(i)].name.toLower(), i);
    if (!preload)
        return;
    // The whole grade: a student who changed class is found in the old one.
    Statement st(gDB, QStringLiteral("SELECT rowid,[ID],[cls] FROM ") + quoteName(m_def.name)
                          + QStringLiteral(" WHERE [Grade]=? AND [Year]=? AND [XueQi]=? AND [TestT]=? ORDER BY rowid"));
    st.bindAll({int(m_gcode), m_year, m_xueqi, m_testt});
    QSet<qint32> inClass;
    while (st.step()) {
        const QVariant id = st.value(1);
        if (id.isNull())
            continue;
        const qint32 key = qint32(id.toLongLong());
        const bool here = cls && !st.value(2).isNull() && st.value(2).toLongLong() == *cls;
        // The first row of the student, one in the class before any other.
        if (!m_rows.contains(key) || (here && !inClass.contains(key))) {
            m_rows.insert(key, st.value(0).toLongLong());
            if (here)
                inClass.insert(key);
        }
    }
    m_preloaded = true;
}

bool Target::sameAs(const QString &table, const Exam &exam, std::optional<qint32> cls) const
{
    return m_def.name.compare(table, Qt::CaseInsensitive) == 0 && m_year == exam.year && m_gcode == exam.gcode
           && m_xueqi == exam.xueqi && m_testt == exam.testt && m_cls == cls;
}

const FieldDef *Target::field(const QString &name) const
{
    const auto it = m_fieldIndex.constFind(name.toLower());
    return it == m_fieldIndex.cend() ? nullptr : &m_def.fields[size_t(*it)];
}

Statement &Target::statement(const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.insert(sql, std::make_shared<Statement>(gDB, sql));
    return **it;
}

qint64 Target::find(qint32 id)
{
    if (m_preloaded)
        return m_rows.value(id, -1);
    QString sql = QStringLiteral("SELECT rowid FROM ") + quoteName(m_def.name)
                  + QStringLiteral(" WHERE [Grade]=? AND [Year]=? AND [XueQi]=? AND [TestT]=? AND [ID]=? ORDER BY ");
    QVariantList params{int(m_gcode), m_year, m_xueqi, m_testt, id};
    if (m_cls) {
        sql += QStringLiteral("CASE WHEN [cls]=? THEN 0 ELSE 1 END,");
        params << *m_cls;
    }
    Statement &st = statement(sql + QStringLiteral("rowid LIMIT 1"));
    st.bindAll(params);
    const qint64 rowid = st.step() ? st.value(0).toLongLong() : -1;
    st.reset();
    return rowid;
}

void Target::write(qint64 rowid, const QStringList &columns, const QVariantList &values,
                   std::optional<qint32> writtenId)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << quoteName(c);
    QVariantList params = values;
    QString sql;
    if (rowid >= 0) {
        if (columns.isEmpty())
            return;
        // A row that holds every value already is left as it is: showing a
        // class copies its roll again each time. Texts are compared byte
        // for byte, since the fields' collation ignores letter case.
        QStringList set, same;
        for (int i = 0; i < quoted.size(); ++i) {
            set << quoted[i] + QStringLiteral("=?%1").arg(i + 1);
            same << quoted[i] + QStringLiteral(" IS ?%1 COLLATE BINARY").arg(i + 1);
        }
        sql = QStringLiteral("UPDATE ") + quoteName(m_def.name) + QStringLiteral(" SET ") + set.join(QLatin1Char(','))
              + QStringLiteral(" WHERE rowid=?%1 AND NOT (").arg(quoted.size() + 1) + same.join(QStringLiteral(" AND "))
              + QLatin1Char(')');
        params << rowid;
    } else if (columns.isEmpty()) {
        sql = QStringLiteral("INSERT INTO ") + quoteName(m_def.name) + QStringLiteral(" DEFAULT VALUES");
    } else {
        sql = QStringLiteral("INSERT INTO ") + quoteName(m_def.name) + QLatin1Char('(') + quoted.join(QLatin1Char(','))
              + QStringLiteral(") VALUES (?") + QStringLiteral(",?").repeated(columns.size() - 1) + QLatin1Char(')');
    }
    Statement &st = statement(sql);
    st.bindAll(params);
    st.step();
    st.reset();
    // A new row is found again by its ID when it carries the scope's grade
    // (and class), as the lookup would find it in the table.
    if (rowid < 0 && m_preloaded && writtenId && m_gcode > 0 && (!m_cls || *m_cls > 0)
        && !m_rows.contains(*writtenId))
        m_rows.insert(*writtenId, gDB.lastInsertRowid());
}

// ---------------------------------------------------------------- Session

Session::Session() : m_previous(g_session)
{
    g_session = this;
}

Session::~Session()
{
    g_session = m_previous;
}

Session *Session::current()
{
    return g_session;
}

Target &Session::target(const QString &table, const Exam &exam, std::optional<qint32> cls)
{
    for (const auto &t : m_targets)
        if (t->sameAs(table, exam, cls))
            return *t;
    m_targets.push_back(std::make_unique<Target>(table, exam, cls, true));
    return *m_targets.back();
}

const QStringList &Session::subjects()
{
    if (!m_subjects)
        m_subjects = subjectNames();
    return *m_subjects;
}

QStringList subjectNames()
{
    QStringList names;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY rowid")))
        if (!r[0].isNull() && !r[0].toString().isEmpty())
            names << r[0].toString();
    return names;
}

// The roll row on which gRsRoster stands into a score row: cls given is the
// class-wise copy, none the grade-wide one; both find the student's row in
// any class of the grade.
void copyRollRow(const QString &table, const Exam &exam, std::optional<qint16> cls)
{
    const QString &year = exam.year, &xueqi = exam.xueqi, &testt = exam.testt;
    const qint16 gcode = exam.gcode;
    const Recordset &rs = roster();
    const std::optional<qint32> id = readId(rosterValue(rs, QStringLiteral("ID")));
    if (!id)
        return; // a roll row without an ID has no score row
    if (!keyComplete(year, xueqi, testt))
        return;
    const std::optional<qint32> lookupCls = cls ? std::optional<qint32>(*cls) : std::nullopt;
    withTarget(table, exam, lookupCls, [&](Target &target) {
        const qint64 rowid = target.find(*id);
        RowWrite w{target, {}, {}};
        if (*id > 0)
            w.set(QStringLiteral("ID"), *id);
        for (const char *name : kStudentFields) {
            const QString f = QString::fromLatin1(name);
            const QVariant v = rosterValue(rs, f);
            // A roll row without a name leaves the exam's name as it is.
            if (rowid >= 0 && f == QLatin1String("StName") && !studentNameRefusal(v.toString()).isEmpty())
                continue;
            if (f == QLatin1String("cls")) {
                if (!cls)
                    w.setPresent(f, v);
                else if (*cls > 0)
                    w.set(f, int(*cls));
            } else if (rowid < 0 || (cls && (f == QLatin1String("StName") || f == QLatin1String("stfrom")))) {
                // A new row holds what the roll holds, not the table's
                // defaults; the class-wise copy writes a missing name or
                // source category as missing.
                w.set(f, v);
            } else {
                w.setPresent(f, v);
            }
        }
        if (gcode > 0)
            w.set(QStringLiteral("Grade"), int(gcode));
        w.set(QStringLiteral("XueQi"), xueqi);
        w.set(QStringLiteral("Year"), year);
        w.set(QStringLiteral("TestT"), testt);
        target.write(rowid, w.columns, w.values, *id > 0 ? id : std::nullopt);
    });
}

} // namespace RowCopy

using namespace RowCopy;

void copyXncnRowToHsrNj(const Exam &exam)
{
    copyRollRow(QStringLiteral("tHSR"), exam, std::nullopt);
}

void copyXncnRowToABsrNj(const Exam &exam)
{
    copyRollRow(QStringLiteral("tABSR"), exam, std::nullopt);
}

void copyHsrRowToABsr(const Exam &exam, qint16 cls, const std::function<bool(const QString &)> &copied)
{
    const QString &year = exam.year, &xueqi = exam.xueqi, &testt = exam.testt;
    const qint16 gcode = exam.gcode;
    const Recordset &rs = roster();
    // A score row without a readable ID is looked up under 0.
    const qint32 id = readId(rosterValue(rs, QStringLiteral("ID"))).value_or(0);
    if (!keyComplete(year, xueqi, testt))
        return;
    const QStringList subjects = Session::current() ? Session::current()->subjects() : subjectNames();
    withTarget(QStringLiteral("tABSR"), exam, qint32(cls), [&](Target &target) {
        const qint64 rowid = target.find(id);
        RowWrite w{target, {}, {}};
        if (id >= 1)
            w.set(QStringLiteral("ID"), id);
        // A new row holds what the score row holds, not the table's defaults.
        for (const char *f : kStudentFields) {
            if (std::string_view(f) == "cls")
                continue;
            // A score row without a name leaves the two-paper row's as it is.
            if (rowid >= 0 && std::string_view(f) == "StName"
                && !studentNameRefusal(rosterValue(rs, QString::fromLatin1(f)).toString()).isEmpty())
                continue;
            if (rowid < 0)
                w.set(QString::fromLatin1(f), rosterValue(rs, QString::fromLatin1(f)));
            else
                w.setPresent(QString::fromLatin1(f), rosterValue(rs, QString::fromLatin1(f)));
        }
        if (cls > 0)
            w.set(QStringLiteral("cls"), int(cls));
        if (gcode > 0)
            w.set(QStringLiteral("Grade"), int(gcode));
        // The sum column takes the score as it is, a missing one included; a
        // subject without a column in either table is skipped.
        for (const QString &s : subjects)
            if (rs.fieldIndex(s) >= 0 && (!copied || copied(s)))
                w.set(s, rs.field(s));
        w.set(QStringLiteral("XueQi"), xueqi);
        w.set(QStringLiteral("Year"), year);
        w.set(QStringLiteral("TestT"), testt);
        target.write(rowid, w.columns, w.values, id >= 1 ? std::optional<qint32>(id) : std::nullopt);
    });
}

namespace {

void copyHsrScopeToABsr(const Exam &exam, const ExamRows &scope, const std::function<bool(const QString &)> &copied)
{
    // The fields that both tables have, in the score table's order.
    const TableDef source = gDB.tableDef(QStringLiteral("tHSR"));
    const TableDef target = gDB.tableDef(QStringLiteral("tABSR"));
    std::vector<const FieldDef *> shared;
    QStringList selectList;
    const QStringList subjects = copied ? subjectNames() : QStringList();
    for (const FieldDef &f : source.fields) {
        if (copied && subjects.contains(f.name, Qt::CaseInsensitive) && !copied(f.name))
            continue;
        if (const FieldDef *t = target.field(f.name)) {
            shared.push_back(t);
            selectList << quoteName(f.name);
        }
    }
    if (shared.empty())
        return;

    std::vector<QVariantList> rows;
    {
        Statement select(gDB, QStringLiteral("SELECT ") + selectList.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                  + quoteName(source.name) + QStringLiteral(" WHERE ") + scope.where
                                  + QStringLiteral(" ORDER BY rowid"));
        select.bindAll(scope.params);
        while (select.step()) {
            QVariantList row;
            row.reserve(int(shared.size()));
            for (int i = 0; i < int(shared.size()); ++i)
                row << select.value(i);
            rows.push_back(std::move(row));
        }
    }
    if (rows.empty())
        return;

    // Deleting and refilling go together: a failure keeps the old rows.
    Transaction t(gDB);
    gDB.exec(QStringLiteral("DELETE FROM ") + quoteName(target.name) + QStringLiteral(" WHERE ") + scope.where,
             scope.params);
    Target writer(target.name, exam, std::nullopt, false);
    for (const QVariantList &row : rows) {
        QStringList columns;
        QVariantList values;
        // A Null leaves the new row's default; a value the field refuses too.
        for (size_t i = 0; i < shared.size(); ++i) {
            const QVariant &v = row[int(i)];
            if (!v.isNull() && fieldAccepts(*shared[i], v)) {
                columns << shared[i]->name;
                values << v;
            }
        }
        writer.write(-1, columns, values, std::nullopt);
    }
    // A score row's rank from before its student lost his class is not
    // copied as one.
    clearClasslessRowRanks(QStringLiteral("tABSR"), exam);
    t.commit();
}

} // namespace

void copyHsrToABsr(const Exam &exam, qint16 cls, const std::function<bool(const QString &)> &copied)
{
    ExamRows scope(exam);
    if (cls > 0)
        scope.and_(QStringLiteral("[cls]=?"), {int(cls)});
    copyHsrScopeToABsr(exam, scope, copied);
}

void copyHsrToABsr(const Exam &exam, const QVector<qint16> &classes,
                   const std::function<bool(const QString &)> &copied)
{
    // Class by class: a class without score rows keeps its two-paper rows.
    Transaction t(gDB);
    for (qint16 cls : classes) {
        ExamRows scope(exam);
        scope.inClasses({cls});
        copyHsrScopeToABsr(exam, scope, copied);
    }
    t.commit();
}
