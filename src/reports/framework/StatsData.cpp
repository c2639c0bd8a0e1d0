/*
 * Keeps the score rows of a few exams and the teachers of a few grades in memory, so that the many
 * figures of a report share one read. examTable and teacherTable compare a stamp of the database
 * with the one the cache was filled under, drop what is out of date, and build a table on demand;
 * its fields are read when first asked for. WorkingField and DefaultTeachers lay values over the
 * stored ones for as long as they live, and ScratchWrite keeps the cache valid across the caller's
 * own scratch writes. The working functions at the end compute values for such overlays from the
 * same tables.
 */
#include "StatsData.h"

#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/Ranking.h"
#include "core/ScoreText.h"
#include "core/Selections.h"
#include "core/StoredScore.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <functional>

namespace stats {

namespace {

// What says whether the data read is still the data: the connection, the
// rows written on it (rolled back or not), the units ended and rolled back,
// and commits of other connections. Inside a unit of this connection no other
// can commit (it holds the write lock from its start), so the file is not
// asked then: asking takes the file's lock, about as long as a figure.
struct Stamp {
    quint64 generation = 0;
    qint64 changes = -1;
    quint64 unitsEnded = 0;
    quint64 rollbacks = 0;
    qint64 dataVersion = -1; // kInsideUnit inside a unit
    bool operator==(const Stamp &) const = default;
};
// Distinct from the default -1, so entering or leaving a unit changes the stamp, and the next
// refresh drops the tables.
constexpr qint64 kInsideUnit = -2;

Stamp currentStamp()
{
    // A closed database gives the default stamp, which is also what a new cache starts with.
    if (!gDB.isOpen())
        return Stamp{};
    return Stamp{gDB.generation(), gDB.totalChanges(), gDB.unitsEnded(), gDB.rollbacks(),
                 gDB.transactionDepth() > 0 ? kInsideUnit : gDB.dataVersion()};
}

// Values by rowid. A rowid that is missing and one that holds nullopt both read as no value.
struct WorkingValues {
    QHash<qint64, std::optional<float>> values;
};

struct TeacherDefaults {
    QVector<qint16> classes;
    QStringList columns;
};

// The tables and grade codes are copies of stored data and go when the stamp changes. The working
// values and teacher defaults belong to the objects that put them in, so refresh leaves them
// alone. Nothing here locks, so callers have to stay on one thread.
struct Cache {
    Stamp stamp;
    std::vector<std::pair<QString, std::shared_ptr<const ExamTable>>> exams;
    std::vector<std::pair<QString, std::shared_ptr<const TeacherTable>>> teachers;
    QHash<QString, std::shared_ptr<const WorkingValues>> working; // exam key + field
    QHash<QString, std::shared_ptr<const TeacherDefaults>> teacherDefaults; // year + grade code
    QHash<QString, qint16> gradeCodes;
};

Cache &cache()
{
    static Cache c;
    return c;
}

void refresh()
{
    Cache &c = cache();
    // Taken before any table is read, so a write that happens during or after the reading shows as
    // a difference at the next call. Tables already handed out live on with their holders and keep
    // the old values.
    const Stamp now = currentStamp();
    if (!(now == c.stamp)) {
        c.exams.clear();
        c.teachers.clear();
        c.gradeCodes.clear();
        c.stamp = now;
    }
}

QString examKey(const Exam &exam)
{
    // The separator keeps neighbouring parts from running together: without it \"1\" with \"23\"
    // and \"12\" with \"3\" would share a key.
    return exam.year + QChar(0x1f) + exam.xueqi + QChar(0x1f) + exam.testt + QChar(0x1f) + QString::number(exam.gcode);
}

QString workingKey(const Exam &exam, const QString &field)
{
    // Lower case, as column names are matched without regard to case and ExamTable files its
    // fields the same way.
    return examKey(exam) + QChar(0x1f) + field.toLower();
}

// A few exams at a time: a report reads one, a tracking report a handful.
template <typename T>
std::shared_ptr<const T> cached(std::vector<std::pair<QString, std::shared_ptr<const T>>> &list, const QString &key,
                                const std::function<std::shared_ptr<const T>()> &make)
{
    for (const auto &[k, v] : list)
        if (k == key)
            return v;
    // Made before the list is touched, so a read that throws leaves no entry and evicts nothing.
    // At eight entries the one added first goes, however recently it was used; anyone still
    // holding it keeps it alive.
    auto made = make();
    if (list.size() >= 8)
        list.erase(list.begin());
    list.emplace_back(key, made);
    return made;
}

void readValue(const Statement &s, int i, float &value, double &exact, char &has)
{
    // Fills both precisions: value for comparing and counting, exact for computing totals. Text
    // that holds no score ends with has at 0 and both numbers at 0, just like Null.
    exact = 0;
    switch (s.type(i)) {
    case Statement::Type::Null:
        value = 0;
        has = 0;
        return;
    case Statement::Type::Text: {
        const std::optional<double> score = storedTextScore(s, i);
        has = score.has_value();
        exact = score.value_or(0.0);
        break;
    }
    default: has = 1; exact = s.number(i);
    }
    value = float(exact);
}

} // namespace

// ---------------------------------------------------------------- ExamTable

ExamTable::ExamTable(const Exam &exam) : m_exam(exam)
{
    // Read in the index's order and put in rowid order here: the engine
    // would copy every row into a sorter first.
    const ExamRows rows(exam);
    Statement s(gDB, QStringLiteral("SELECT rowid,[cls],[ID],[StSex],[blnTongji] FROM [tHSR] WHERE ") + rows.where);
    s.bindAll(rows.params);
    struct Read {
        qint64 rowid;
        int cls;
        QString id, sex;
        bool flagged;
    };
    std::vector<Read> read;
    while (s.step())
        read.push_back({s.integer(0), s.type(1) == Statement::Type::Null ? kNoClass : int(s.number(1)),
                        s.type(2) == Statement::Type::Null ? QString() : s.text(2),
                        s.type(3) == Statement::Type::Null ? QString() : s.text(3),
                        s.type(4) != Statement::Type::Null && s.number(4) != 0});
    // Every later lookup depends on this order: indexOf searches rowid by halves, and the row
    // lists built below inherit it.
    std::sort(read.begin(), read.end(), [](const Read &a, const Read &b) { return a.rowid < b.rowid; });
    rowid.reserve(read.size());
    cls.reserve(read.size());
    id.reserve(read.size());
    sex.reserve(read.size());
    flagged.reserve(read.size());
    QHash<QString, int> ids;
    for (Read &r : read) {
        const int i = int(rowid.size());
        rowid.push_back(r.rowid);
        cls.push_back(r.cls);
        id.push_back(std::move(r.id));
        sex.push_back(std::move(r.sex));
        flagged.push_back(r.flagged);
        // Rows without the flag stay in the columns, so positions cover the whole exam, but enter
        // neither row list. Repeated IDs are looked for among flagged rows alone, as the counts
        // never see the others.
        if (r.flagged) {
            m_counted.push_back(i);
            m_countedByClass[cls.back()].push_back(i);
            if (++ids[id.back()] > 1)
                repeatedIds = true;
        }
    }
}

const std::vector<int> &ExamTable::countedOfClass(int c) const
{
    // A static empty list, because the function returns a reference that must outlive the call.
    static const std::vector<int> none;
    auto it = m_countedByClass.constFind(c);
    return it == m_countedByClass.cend() ? none : *it;
}

std::vector<int> ExamTable::countedExcept(const QVector<qint16> &leftOut) const
{
    std::vector<int> out;
    out.reserve(m_counted.size());
    // Rows without a class are dropped whatever the list says. With {3, 5} the rows of classes 3
    // and 5 go too; with {0} only those of class 0.
    for (int i : m_counted)
        if (cls[size_t(i)] != kNoClass && !leftOut.contains(qint16(cls[size_t(i)])))
            out.push_back(i);
    return out;
}

int ExamTable::indexOf(qint64 r) const
{
    // Gives -1 for a rowid not in the table, such as a row added after the table was read.
    const auto it = std::lower_bound(rowid.begin(), rowid.end(), r);
    return it != rowid.end() && *it == r ? int(it - rowid.begin()) : -1;
}

std::shared_ptr<const FieldValues> ExamTable::field(const QString &name) const
{
    if (auto it = m_fields.constFind(name.toLower()); it != m_fields.cend())
        return *it;
    // Either files the field or throws, so the lookup after it finds an entry.
    readFields({name});
    return m_fields.value(name.toLower());
}

void ExamTable::readFields(const QStringList &names) const
{
    // Collects what is not yet in memory, each name once regardless of case, so that one query
    // serves them all. Calling this with all the subjects before asking for each field saves a
    // query per subject.
    QStringList missing;
    for (const QString &name : names)
        if (!m_fields.contains(name.toLower()) && !missing.contains(name, Qt::CaseInsensitive))
            missing << name;
    if (missing.isEmpty())
        return;
    // Checked before any value is filed, and for fields with working values too: an overlay can
    // replace a column of tHSR but not invent one.
    requireColumns(QStringLiteral("tHSR"), missing);

    auto emptyValues = [&] {
        auto values = std::make_shared<FieldValues>();
        values->value.assign(size(), 0.0f);
        values->exact.assign(size(), 0.0);
        values->has.assign(size(), 0);
        return values;
    };
    // Working values stand in for the stored column; the others are read
    // together.
    QStringList stored;
    for (const QString &name : missing) {
        const auto w = cache().working.constFind(workingKey(m_exam, name));
        if (w == cache().working.cend()) {
            stored << name;
            continue;
        }
        // The overlay replaces the column entirely. A row it does not mention has no value, even
        // when the stored column holds one.
        auto values = emptyValues();
        for (size_t i = 0; i < size(); ++i) {
            const auto v = (*w)->values.value(rowid[i]);
            values->has[i] = v.has_value();
            values->value[i] = v.value_or(0.0f);
            // Working values come in single precision, so exact is just the widened value here.
            values->exact[i] = double(values->value[i]);
        }
        m_fields.insert(name.toLower(), values);
    }
    if (stored.isEmpty())
        return;
    std::vector<std::shared_ptr<FieldValues>> read;
    // Each row starts as having no value, which is how a row deleted since the table was built
    // stays.
    for (qsizetype k = 0; k < stored.size(); ++k)
        read.push_back(emptyValues());
    const ExamRows rows(m_exam);
    // Any order: each row finds its place by its rowid.
    Statement s(gDB, QStringLiteral("SELECT rowid,") + quoteNames(stored) + QStringLiteral(" FROM [tHSR] WHERE ")
                         + rows.where);
    s.bindAll(rows.params);
    while (s.step()) {
        // A row another program added since is not among ours.
        const int i = indexOf(qint64(s.number(0)));
        if (i < 0)
            continue;
        for (size_t k = 0; k < read.size(); ++k) {
            FieldValues &f = *read[k];
            // Result column 0 is the rowid, so field k sits in column k + 1.
            readValue(s, int(k) + 1, f.value[size_t(i)], f.exact[size_t(i)], f.has[size_t(i)]);
        }
    }
    // Filed after the last row, so a query that fails halfway leaves no half-filled field to be
    // found later.
    for (qsizetype k = 0; k < stored.size(); ++k)
        m_fields.insert(stored[k].toLower(), read[size_t(k)]);
}

std::shared_ptr<const std::vector<int>> ExamTable::rankedRows(const QVector<qint16> &leftOut, int scope) const
{
    // Scope 0 without classes 3 and 5 gives \"ranked:0:3,5,\". The same classes in another order
    // make another key and are read again, with the same result.
    QString key = QStringLiteral("ranked:%1:").arg(scope);
    for (qint16 c : leftOut)
        key += QString::number(c) + QLatin1Char(',');
    if (auto m = memo<std::vector<int>>(key))
        return m;
    const ExamRows rows = rankedExamRows(m_exam, leftOut, 0, scope);
    Statement s(gDB, QStringLiteral("SELECT rowid FROM [tHSR] WHERE ") + rows.where);
    s.bindAll(rows.params);
    auto out = std::make_shared<std::vector<int>>();
    while (s.step())
        if (const int i = indexOf(qint64(s.number(0))); i >= 0)
            out->push_back(i);
    std::sort(out->begin(), out->end()); // rowid order
    // The memo also keeps the list alive for callers that walk it without holding the pointer.
    setMemo(key, out);
    return out;
}

std::shared_ptr<const ExamTable> examTable(const Exam &exam)
{
    // Has to come before the lookup, or a table from before a write could be returned. Fetch the
    // table anew for each figure instead of keeping it across writes.
    refresh();
    return cached<ExamTable>(cache().exams, examKey(exam),
                             [&] { return std::make_shared<const ExamTable>(exam); });
}

// ---------------------------------------------------------------- TeacherTable

namespace {

QString teachersKey(const QString &year, qint16 gcode)
{
    return year + QChar(0x1f) + QString::number(gcode);
}

} // namespace

TeacherTable::TeacherTable(const QString &year, qint16 gcode) : m_year(year), m_gcode(gcode)
{
    Statement s(gDB, QStringLiteral("SELECT rowid,[cls] FROM [tte] WHERE [year]=? AND [grade]=? ORDER BY rowid"));
    s.bindAll({year, int(gcode)});
    while (s.step()) {
        m_rowid.push_back(qint64(s.number(0)));
        cls.push_back(s.isNull(1) ? kNoClass : int(s.number(1)));
    }
    // Classes that have a default but no row in tte are appended after the stored rows. Thus cls
    // may be longer than m_rowid, and a position below m_rowid's length is the same row in both.
    const auto defaults = cache().teacherDefaults.value(teachersKey(year, gcode));
    // Kept with the table, so that column works with the defaults its class list was built from,
    // even after the cache's entry has changed.
    m_defaults = defaults;
    if (defaults)
        for (qint16 c : defaults->classes)
            if (std::find(cls.begin(), cls.end(), int(c)) == cls.end())
                cls.push_back(c);
}

std::shared_ptr<const std::vector<QString>> TeacherTable::column(const QString &name) const
{
    const QString key = name.toLower();
    if (auto it = m_columns.constFind(key); it != m_columns.cend())
        return *it;
    requireColumns(QStringLiteral("tte"), {name});
    auto out = std::make_shared<std::vector<QString>>(cls.size());
    // Tells a Null from a stored name. A name that is stored, even a blank one, keeps the default
    // out.
    std::vector<bool> stored(cls.size(), false);
    Statement s(gDB, QStringLiteral("SELECT rowid,") + quoteName(name)
                         + QStringLiteral(" FROM [tte] WHERE [year]=? AND [grade]=? ORDER BY rowid"));
    s.bindAll({m_year, int(m_gcode)});
    while (s.step()) {
        const auto it = std::lower_bound(m_rowid.begin(), m_rowid.end(), qint64(s.number(0)));
        // A row added since the table was built has no place in it and is skipped.
        if (it != m_rowid.end() && *it == qint64(s.number(0)) && !s.isNull(1)) {
            (*out)[size_t(it - m_rowid.begin())] = s.text(1);
            stored[size_t(it - m_rowid.begin())] = true;
        }
    }
    const auto *defaults = static_cast<const TeacherDefaults *>(m_defaults.get());
    if (defaults && defaults->columns.contains(name, Qt::CaseInsensitive)) {
        const bool head = name.compare(QStringLiteral("班主任"), Qt::CaseInsensitive) == 0;
        // The default goes to the first row of the class. For class 3 the head teacher becomes
        // \"3班班主任\" and the column 语文 gives \"3班语文老师\".
        for (qint16 c : defaults->classes) {
            const size_t at = size_t(std::find(cls.begin(), cls.end(), int(c)) - cls.begin());
            if (at < cls.size() && !stored[at])
                (*out)[at] = head ? QStringLiteral("%1班班主任").arg(c) : QStringLiteral("%1班%2老师").arg(c).arg(name);
        }
    }
    m_columns.insert(key, out);
    return out;
}

std::shared_ptr<const TeacherTable> teacherTable(const QString &year, qint16 gcode)
{
    refresh();
    return cached<TeacherTable>(cache().teachers, teachersKey(year, gcode),
                                [&] { return std::make_shared<const TeacherTable>(year, gcode); });
}

DefaultTeachers::DefaultTeachers(const QString &year, qint16 gcode, const QVector<qint16> &classes,
                                 const QStringList &columns)
    : m_key(teachersKey(year, gcode))
{
    Cache &c = cache();
    // Remembers the defaults already in force for this grade, so that objects can be nested. They
    // must end in the reverse order of their creation, or an older set would be put back over a
    // newer one.
    m_previous = c.teacherDefaults.value(m_key);
    c.teacherDefaults.insert(m_key, std::make_shared<const TeacherDefaults>(TeacherDefaults{classes, columns}));
    // Tables built earlier lack the new classes and names; the next call builds them again. The
    // destructor clears them for the same reason.
    c.teachers.clear();
}

DefaultTeachers::~DefaultTeachers()
{
    Cache &c = cache();
    if (m_previous)
        c.teacherDefaults.insert(m_key, std::static_pointer_cast<const TeacherDefaults>(m_previous));
    else
        c.teacherDefaults.remove(m_key);
    c.teachers.clear();
}

qint16 gradeCode(const QString &grade)
{
    // Before taking the reference, as a change in the database empties the codes. A code is thus
    // looked up once per grade and state of the data.
    refresh();
    auto &codes = cache().gradeCodes;
    if (auto it = codes.constFind(grade); it != codes.cend())
        return *it;
    const qint16 code = getGcode(grade);
    codes.insert(grade, code);
    return code;
}

// ---------------------------------------------------------------- WorkingField

WorkingField::WorkingField(const Exam &exam, const QString &field, const QHash<qint64, std::optional<float>> &values)
    : m_key(workingKey(exam, field))
{
    auto w = std::make_shared<WorkingValues>();
    w->values = values;
    Cache &c = cache();
    // Nests like DefaultTeachers: the inner overlay of a field hides the outer one and puts it
    // back when it ends.
    m_previous = c.working.value(m_key);
    c.working.insert(m_key, w);
    // A table in the cache may already hold the stored column, and readFields never replaces a
    // field it has. Only a new table sees the overlay, so all exams are dropped here and again at
    // the end.
    c.exams.clear();
}

WorkingField::~WorkingField()
{
    Cache &c = cache();
    if (m_previous)
        c.working.insert(m_key, std::static_pointer_cast<const WorkingValues>(m_previous));
    else
        c.working.remove(m_key);
    c.exams.clear();
}

// ---------------------------------------------------------------- ScratchWrite

ScratchWrite::ScratchWrite()
{
    // Notes whether the cache matched the database before the scratch writes. If it was already
    // out of date, the destructor must not declare it current.
    m_wasCurrent = currentStamp() == cache().stamp;
}

ScratchWrite::~ScratchWrite()
{
    if (!m_wasCurrent)
        return;
    try {
        Cache &c = cache();
        // The change and ended-unit counters may have moved and are accepted as they are now. The
        // object has to begin and end on the same side of a unit: one begun outside and ended
        // inside sees kInsideUnit against a real version, and the data is dropped at the next
        // refresh. Exceptions are held back because this is a destructor.
        const Stamp now = currentStamp();
        // Only rows of this connection were written (the scratch rows, in a
        // unit of their own or not): another program's commit or anything
        // undone still drops the data.
        if (now.generation == c.stamp.generation && now.rollbacks == c.stamp.rollbacks
            && now.dataVersion == c.stamp.dataVersion)
            c.stamp = now;
    } catch (...) {
        // Left as it is: the next figure reads the rows again.
    }
}

} // namespace stats

QHash<qint64, std::optional<float>> workingSums(const Exam &exam, const QStringList &subjects, bool withCoefficient)
{
    const TotalTerms terms = TotalTerms::of(exam.year, exam.grade, subjects, withCoefficient);
    const auto table = stats::examTable(exam);
    // One query for all the terms; the field calls below then find them in memory.
    table->readFields(terms.subjects);
    std::vector<std::shared_ptr<const stats::FieldValues>> fields;
    for (const QString &s : terms.subjects)
        fields.push_back(table->field(s));
    QHash<qint64, std::optional<float>> sums;
    sums.reserve(qsizetype(table->size()));
    // Covers every row of the exam, flagged or not. The terms are taken at double precision, and a
    // missing score is passed on as nullopt for the total to judge.
    for (size_t i = 0; i < table->size(); ++i)
        sums.insert(table->rowid[i], terms.total([&](qsizetype k) {
            const auto &f = *fields[size_t(k)];
            return f.has[i] ? std::optional<double>(f.exact[i]) : std::nullopt;
        }));
    return sums;
}

QHash<qint64, std::optional<float>> workingFailureSubs(const Exam &exam, const QStringList &subjects)
{
    QHash<qint64, std::optional<float>> out;
    for (const auto &[rowid, failed] : failureSubsOf(exam, subjects))
        out.insert(rowid, float(failed));
    return out;
}

QHash<qint64, std::optional<float>> workingRanks(const stats::ExamTable &t, const RowValues &values,
                                                 const QVector<qint16> &leftOut, int scope, RankStyle style,
                                                 int cls)
{
    // A class is ranked whole, whatever is left out of the grade; a row
    // without a value takes no rank.
    std::vector<int> rows;
    // values must run parallel to the table, one entry per row in the same order. For a class the
    // list is read with nothing left out and then narrowed to that class.
    for (int i : *t.rankedRows(cls >= 1 ? QVector<qint16>{} : leftOut, scope))
        if (values[size_t(i)] && (cls < 1 || t.cls[size_t(i)] == cls))
            rows.push_back(i);
    std::vector<std::optional<float>> chosen;
    chosen.reserve(rows.size());
    for (int i : rows)
        chosen.push_back(values[size_t(i)]);
    // ranks runs parallel to chosen and so to rows, which is how each rank finds its rowid again.
    // Each chosen entry holds a value, so each has a rank to read. Rows passed over above are
    // missing from the result, and an overlay made of it shows them without a rank.
    const auto ranks = rankValues(chosen, style);
    QHash<qint64, std::optional<float>> out;
    out.reserve(qsizetype(rows.size()));
    for (size_t k = 0; k < rows.size(); ++k)
        out.insert(t.rowid[size_t(rows[k])], float(*ranks[k]));
    return out;
}
