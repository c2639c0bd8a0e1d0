#include "RowCopies.h"
#include "ExamRows.h"
#include "ScoreRows.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <cmath>

namespace RowCopy {

namespace {

// The student fields that travel with a student into every score row.
const QStringList &studentFields()
{
    static const QStringList fields = {
        QStringLiteral("StName"), QStringLiteral("num"),     QStringLiteral("StCode"), QStringLiteral("bmh"),
        QStringLiteral("zkh"),    QStringLiteral("StSex"),   QStringLiteral("LiKe"),   QStringLiteral("bs"),
        QStringLiteral("First"),  QStringLiteral("benxiao"), QStringLiteral("stfrom"),
    };
    return fields;
}

Session *g_session = nullptr;

bool inRange(const QVariant &v, double lo, double hi)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d >= lo && d <= hi;
}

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
        throw DbError(QStringLiteral("没有当前记录"));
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
        if (!f || !accepts(*f, value) || columns.contains(f->name, Qt::CaseInsensitive))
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
void withTarget(const QString &table, const QString &year, qint16 gcode, const QString &xueqi,
                const QString &testt, std::optional<qint32> cls, F &&work)
{
    if (Session *s = Session::current()) {
        work(s->target(table, year, gcode, xueqi, testt, cls));
    } else {
        Target t(table, year, gcode, xueqi, testt, cls, false);
        work(t);
    }
}

bool keyComplete(const QString &year, const QString &xueqi, const QString &testt)
{
    return !year.isEmpty() && !xueqi.isEmpty() && !testt.isEmpty();
}

} // namespace

bool accepts(const FieldDef &field, const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (field.type) {
    case FieldType::Text: {
        const QString s = value.toString();
        if (s.isEmpty())
            return field.allowZeroLength;
        // The engine counts characters, not UTF-16 units.
        return s.size() <= field.size || qsizetype(s.toUcs4().size()) <= field.size;
    }
    case FieldType::Memo:
        return field.allowZeroLength || !value.toString().isEmpty();
    case FieldType::Boolean: {
        const double d = value.toDouble();
        return inRange(value, 0, 1) && (d == 0 || d == 1);
    }
    case FieldType::Byte:
        return inRange(value, 0, 255);
    case FieldType::Integer:
        return inRange(value, -32768, 32767);
    case FieldType::Long:
        return inRange(value, -2147483648.0, 2147483647.0);
    default:
        return true;
    }
}

// ---------------------------------------------------------------- Target

Target::Target(const QString &table, const QString &year, qint16 gcode, const QString &xueqi,
               const QString &testt, std::optional<qint32> cls, bool preload)
    : m_def(gDB.tableDef(table)), m_year(year), m_xueqi(xueqi), m_testt(testt), m_gcode(gcode), m_cls(cls)
{
    for (int i = 0; i < int(m_def.fields.size()); ++i)
        m_fieldIndex.insert(m_def.fields[size_t(i)].name.toLower(), i);
    if (!preload)
        return;
    QString sql = QStringLiteral("SELECT rowid,[ID] FROM ") + quoteName(m_def.name)
                  + QStringLiteral(" WHERE [Grade]=? AND [Year]=? AND [XueQi]=? AND [TestT]=?");
    QVariantList params{int(gcode), year, xueqi, testt};
    if (cls) {
        sql += QStringLiteral(" AND [cls]=?");
        params << *cls;
    }
    Statement st(gDB, sql + QStringLiteral(" ORDER BY rowid"));
    st.bindAll(params);
    while (st.step()) {
        const QVariant id = st.value(1);
        if (!id.isNull() && !m_rows.contains(qint32(id.toLongLong())))
            m_rows.insert(qint32(id.toLongLong()), st.value(0).toLongLong());
    }
    m_preloaded = true;
}

bool Target::sameAs(const QString &table, const QString &year, qint16 gcode, const QString &xueqi,
                    const QString &testt, std::optional<qint32> cls) const
{
    return m_def.name.compare(table, Qt::CaseInsensitive) == 0 && m_year == year && m_gcode == gcode
           && m_xueqi == xueqi && m_testt == testt && m_cls == cls;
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
                  + QStringLiteral(" WHERE [Grade]=? AND [Year]=? AND [XueQi]=? AND [TestT]=?");
    QVariantList params{int(m_gcode), m_year, m_xueqi, m_testt};
    if (m_cls) {
        sql += QStringLiteral(" AND [cls]=?");
        params << *m_cls;
    }
    params << id;
    Statement &st = statement(sql + QStringLiteral(" AND [ID]=? ORDER BY rowid LIMIT 1"));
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
        sql = QStringLiteral("UPDATE ") + quoteName(m_def.name) + QStringLiteral(" SET ")
              + quoted.join(QStringLiteral("=?,")) + QStringLiteral("=? WHERE rowid=?");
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

Target &Session::target(const QString &table, const QString &year, qint16 gcode, const QString &xueqi,
                        const QString &testt, std::optional<qint32> cls)
{
    for (const auto &t : m_targets)
        if (t->sameAs(table, year, gcode, xueqi, testt, cls))
            return *t;
    m_targets.push_back(std::make_unique<Target>(table, year, gcode, xueqi, testt, cls, true));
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
// class-wise copy (the lookup names the class), none the grade-wide one.
void copyRollRow(const QString &table, const QString &year, qint16 gcode, std::optional<qint16> cls,
                 const QString &xueqi, const QString &testt)
{
    const Recordset &rs = roster();
    const std::optional<qint32> id = readId(rosterValue(rs, QStringLiteral("ID")));
    if (!id)
        return; // a roll row without an ID has no score row
    if (!keyComplete(year, xueqi, testt))
        return;
    const std::optional<qint32> lookupCls = cls ? std::optional<qint32>(*cls) : std::nullopt;
    withTarget(table, year, gcode, xueqi, testt, lookupCls, [&](Target &target) {
        const qint64 rowid = target.find(*id);
        RowWrite w{target, {}, {}};
        if (*id > 0)
            w.set(QStringLiteral("ID"), *id);
        for (const QString &f : studentFields()) {
            const QVariant v = rosterValue(rs, f);
            if (cls && f == QLatin1String("StName"))
                w.set(f, v); // the class-wise copy writes a missing name as missing
            else if (cls && f == QLatin1String("stfrom"))
                w.set(f, v.isNull() ? QVariant(QString()) : v);
            else
                w.setPresent(f, v);
        }
        if (!cls)
            w.setPresent(QStringLiteral("cls"), rosterValue(rs, QStringLiteral("cls")));
        else if (*cls > 0)
            w.set(QStringLiteral("cls"), int(*cls));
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

void copyXncnRowToHsrNj(const QString &year, qint16 gcode, const QString &xueqi, const QString &testt)
{
    copyRollRow(QStringLiteral("tHSR"), year, gcode, std::nullopt, xueqi, testt);
}

void copyXncnRowToABsrNj(const QString &year, qint16 gcode, const QString &xueqi, const QString &testt)
{
    copyRollRow(QStringLiteral("tABSR"), year, gcode, std::nullopt, xueqi, testt);
}

void copyHsrRowToABsr(const QString &year, qint16 gcode, qint16 cls, const QString &xueqi, const QString &testt)
{
    const Recordset &rs = roster();
    // A score row without a readable ID is looked up under 0.
    const qint32 id = readId(rosterValue(rs, QStringLiteral("ID"))).value_or(0);
    if (!keyComplete(year, xueqi, testt))
        return;
    const QStringList subjects = Session::current() ? Session::current()->subjects() : subjectNames();
    withTarget(QStringLiteral("tABSR"), year, gcode, xueqi, testt, qint32(cls), [&](Target &target) {
        const qint64 rowid = target.find(id);
        RowWrite w{target, {}, {}};
        if (id >= 1)
            w.set(QStringLiteral("ID"), id);
        for (const QString &f : studentFields())
            w.setPresent(f, rosterValue(rs, f));
        if (cls > 0)
            w.set(QStringLiteral("cls"), int(cls));
        if (gcode > 0)
            w.set(QStringLiteral("Grade"), int(gcode));
        // The sum column takes the score as it is, a missing one included; a
        // subject without a column in either table is skipped.
        for (const QString &s : subjects)
            if (rs.fieldIndex(s) >= 0)
                w.set(s, rs.field(s));
        w.set(QStringLiteral("XueQi"), xueqi);
        w.set(QStringLiteral("Year"), year);
        w.set(QStringLiteral("TestT"), testt);
        target.write(rowid, w.columns, w.values, id >= 1 ? std::optional<qint32>(id) : std::nullopt);
    });
}

void copyHsrToABsr(const QString &year, const QString &xueqi, const QString &testt, const QString &grade, qint16 cls)
{
    ExamRows scope(year, xueqi, testt, grade);
    if (cls > 0)
        scope.and_(QStringLiteral("[cls]=?"), {int(cls)});

    // The fields that both tables have, in the score table's order.
    const TableDef source = gDB.tableDef(QStringLiteral("tHSR"));
    const TableDef target = gDB.tableDef(QStringLiteral("tABSR"));
    std::vector<const FieldDef *> shared;
    QStringList selectList;
    for (const FieldDef &f : source.fields) {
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
    Target writer(target.name, year, scope.gcode, xueqi, testt, std::nullopt, false);
    for (const QVariantList &row : rows) {
        QStringList columns;
        QVariantList values;
        // A Null leaves the new row's default; a value the field refuses too.
        for (size_t i = 0; i < shared.size(); ++i) {
            const QVariant &v = row[int(i)];
            if (!v.isNull() && accepts(*shared[i], v)) {
                columns << shared[i]->name;
                values << v;
            }
        }
        writer.write(-1, columns, values, std::nullopt);
    }
    t.commit();
}
