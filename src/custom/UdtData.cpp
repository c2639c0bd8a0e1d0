/*
 * Keeps each grade's total definitions and ranking conditions, and turns one exam's score rows
 * into records with totals, ranks and averages. recomputeUdtRows is the main path: it stores the
 * n-subject totals, reads the rows back as UdtRow records, sums 总分 in memory, ranks through
 * rankUdtRows and writes through storeUdtRanks. The vectors in a UdtRow run parallel to the item
 * list, so one index serves value, rank and papers alike. The averages work on rows already read.
 * addSubMingciColumns has to come before any reading, because readUdtRows insists on a rank column
 * for each item.
 */
#include "UdtData.h"

#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/Ranking.h"
#include "core/ScoreEngine.h"
#include "core/ScoreError.h"
#include "core/ScoreText.h"
#include "core/Selections.h"
#include "core/Subjects.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/SchemaGrant.h"
#include "platform/db/Schema.h"

#include <algorithm>
#include <cmath>
#include <map>

// ---- three- to six-subject totals ----

QString nTotalField(int n)
{
    static const char *names[] = {"三科总分", "四科总分", "五科总分", "六科总分"};
    // Clamping keeps the index within 0 to 3: n = 4 takes entry 1, while 2 is treated as 3 and 9
    // as 6.
    return QString::fromUtf8(names[std::clamp(n, 3, 6) - 3]);
}

QString nTotalDefault(int n)
{
    static const char *texts[] = {"语文+数学+英语", "语文+数学+英语+综合", "语文+数学+英语+综合+X",
                                  "语文+数学+英语+综合+X+化学"};
    return QString::fromUtf8(texts[std::clamp(n, 3, 6) - 3]);
}

QStringList splitSubjectText(const QString &text)
{
    // Names are not trimmed, so a space beside a plus sign stays part of the name and would keep
    // it from matching an item in getNSubs.
    return text.split(QLatin1Char('+'), Qt::SkipEmptyParts);
}

namespace {

std::optional<qint64> zfotRow(qint16 gcode)
{
    // Should a grade have several rows, the one with the lowest rowid counts, so loading, storing
    // and getNSubs all work on the same row.
    const QVariant id = gDB.scalar(QStringLiteral("SELECT rowid FROM [ZFOT] WHERE [Grade]=? ORDER BY rowid LIMIT 1"),
                                   {int(gcode)});
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

} // namespace

std::array<QString, 4> loadNTotalTexts(const QString &grade)
{
    std::array<QString, 4> texts;
    const std::optional<qint64> row = zfotRow(getGcode(grade));
    for (int n = 3; n <= 6; ++n)
        texts[size_t(n - 3)] = row ? gDB.scalar(QStringLiteral("SELECT %1 FROM [ZFOT] WHERE rowid=?")
                                                    .arg(quoteName(nTotalField(n))),
                                                {*row})
                                         .toString()
                                   : nTotalDefault(n);
    return texts;
}

void storeNTotalTexts(const QString &grade, const std::array<std::optional<QString>, 4> &texts)
{
    const qint16 gcode = getGcode(grade);
    // Adding the row and filling its fields form one unit, so a failure halfway does not leave a
    // row with only some of the texts.
    Transaction t(gDB, Transaction::Join);
    std::optional<qint64> row = zfotRow(gcode);
    if (!row) {
        gDB.exec(QStringLiteral("INSERT INTO [ZFOT]([Grade]) VALUES (?)"), {int(gcode)});
        row = gDB.lastInsertRowid();
    }
    for (int n = 3; n <= 6; ++n)
        if (const auto &text = texts[size_t(n - 3)])
            gDB.exec(QStringLiteral("UPDATE [ZFOT] SET %1=? WHERE rowid=?").arg(quoteName(nTotalField(n))),
                     {*text, *row});
    t.commit();
}

QString nTotalRefusal(const std::array<bool, 4> &ticked, const std::array<int, 4> &counts)
{
    static const char *numerals[] = {"三", "四", "五", "六"};
    // Index i stands for the total of i + 3 subjects: ticked[1] needs counts[1] to be 4, and both
    // 3 and 5 are refused.
    for (size_t i = 0; i < 4; ++i)
        if (ticked[i] && counts[i] != int(i) + 3)
            return QStringLiteral("您指定科目数不足%1科无法求【%2】！")
                .arg(QString::fromUtf8(numerals[i]), nTotalField(int(i) + 3));
    return QString();
}

QStringList getNSubs(int n, const QString &grade, const QStringList &items)
{
    const std::optional<qint64> row = zfotRow(getGcode(grade));
    // Without a row the default subjects are returned as they are, not narrowed to the chosen
    // items as the stored ones are below.
    if (!row)
        return splitSubjectText(nTotalDefault(n));
    const QStringList stored = splitSubjectText(
        gDB.scalar(QStringLiteral("SELECT %1 FROM [ZFOT] WHERE rowid=?").arg(quoteName(nTotalField(n))), {*row})
            .toString());
    QStringList out;
    // Walking the items rather than the stored text gives item order and drops repeats. Stored
    // 语文+数学+英语 with the items 英语, 物理, 语文 gives 英语, 语文, so the result can hold fewer than n
    // subjects.
    for (const QString &item : items)
        if (stored.contains(item) && !out.contains(item))
            out << item;
    return out;
}

// ---- ranking conditions ----

QString conditionSubject(const QString &item)
{
    return isUdtTotal(item) ? QStringLiteral("总分") : item;
}

QStringList conditionItems()
{
    QStringList items = subjectsInUse();
    for (const char *total : {"三科总分", "四科总分", "五科总分", "六科总分", "总分"})
        items << QString::fromUtf8(total);
    return items;
}

ConditionsLeftAlone iniPMTJTJ(const QString &grade, bool clear, const std::function<bool(const QString &item)> &writes)
{
    ConditionsLeftAlone left;
    if (grade.isEmpty())
        return left;
    // Without a writes function every item counts as the caller's own.
    const auto mine = [&writes](const QString &item) { return !writes || writes(item); };
    const auto leave = [&left](const QString &item) {
        if (!left.items.contains(item))
            left.items << item;
    };
    const qint16 gcode = getGcode(grade);
    const auto stored = [gcode] {
        return gDB.rows(QStringLiteral("SELECT rowid, [Subject] FROM [tPMTJTJ] WHERE [Grade]=? ORDER BY rowid"),
                        {int(gcode)});
    };
    const auto rows = stored();
    // Only rows the caller may write count as existing. A grade whose stored rows all belong to
    // refused items therefore still gets rows for the permitted ones.
    const bool has =
        std::any_of(rows.cbegin(), rows.cend(), [&mine](const QVariantList &r) { return mine(r[1].toString()); });
    if (has && !clear)
        return left;
    // Begun only now: a joined unit left without commit spoils the one it joined.
    Transaction t(gDB, Transaction::Join);
    Statement remove(gDB, QStringLiteral("DELETE FROM [tPMTJTJ] WHERE rowid=?"));
    // The rows are read again inside the unit, so the deletes go by what is stored at that point
    // and not by the earlier check.
    for (const QVariantList &r : stored()) {
        if (!mine(r[1].toString())) {
            // Each kept row is counted, but its item is listed once: two stored rows of one
            // refused subject give rows = 2 and a single name.
            ++left.rows;
            leave(r[1].toString());
            continue;
        }
        remove.bind(1, r[0]);
        remove.step();
        remove.reset();
    }
    const QStringList items = conditionItems();
    // Only grade and subject are given, so the condition itself comes from the column's default in
    // the table.
    Statement insert(gDB, QStringLiteral("INSERT INTO [tPMTJTJ]([Grade],[Subject]) VALUES (?,?)"));
    for (const QString &item : items) {
        if (!mine(item)) {
            leave(item);
            continue;
        }
        insert.bind(1, int(gcode));
        // An empty name is stored as Null, which toString above reads back as the same empty item.
        insert.bind(2, item.isEmpty() ? QVariant() : QVariant(item));
        insert.step();
        insert.reset();
    }
    t.commit();
    return left;
}

QString udtColumnsRefusal(const QString &table, const QStringList &items, bool teacherColumns)
{
    for (const QString &item : items) {
        // Empty items and totals get no columns here, so there is nothing to refuse for them.
        if (item.isEmpty() || isUdtTotal(item))
            continue;
        if (const QString why = checkIdentifier(item); !why.isEmpty())
            return QStringLiteral("科目名“%1”不能使用：%2").arg(item, why);
        // A valid name is not enough: the columns derived from it may already belong to something
        // else, so each item's set is checked against its owners.
        const QString why =
            subjectColumnsRefusal(item, ColumnOwners::ofRankedSubject(table, item, teacherColumns));
        if (!why.isEmpty())
            return QStringLiteral("“%1”的名次不能保存：%2").arg(item, why);
    }
    return {};
}

void addSubMingciColumns(const QString &table, const QStringList &items, bool teacherColumns)
{
    // All items are checked before the first column is added, so a refusal for the last item
    // leaves the table unchanged.
    if (const QString why = udtColumnsRefusal(table, items, teacherColumns); !why.isEmpty())
        throw ScoreError(why);
    for (const QString &item : items) {
        if (item.isEmpty() || isUdtTotal(item))
            continue;
        // The grant names a single subject and ends with this pass of the loop, so it does not
        // carry over to the next item.
        const SchemaGrant grant({item});
        for (const OwnedColumn &c : ColumnOwners::ofRankedSubject(table, item, teacherColumns))
            if (!gDB.hasColumn(table, c.column))
                gDB.addColumn(table, c.type == FieldType::Text ? FieldDef::text(c.column, c.size, true)
                                                               : FieldDef::of(c.column, c.type));
    }
}

// ---- one exam's rows ----

bool isUdtTotal(const QString &item)
{
    // Membership here decides much elsewhere: these items have no paper columns, get no new rank
    // columns, are not asked about in writesSubject and do not enter the sum of 总分.
    static const QStringList totals = {QStringLiteral("总分"), QStringLiteral("三科总分"), QStringLiteral("四科总分"),
                                       QStringLiteral("五科总分"), QStringLiteral("六科总分")};
    return totals.contains(item);
}

QString udtScoreTable(bool twoPapers)
{
    return twoPapers ? QStringLiteral("tABSR") : QStringLiteral("tHSR");
}

std::optional<float> udtNumber(const QVariant &value)
{
    // A score held as a number reads back as that number from its text;
    // only very large and very small ones are printed with an exponent,
    // which the score reader does not take, and they go the long way.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Negative numbers and minus zero also fail this test and go through hasScore and
        // scoreValue, so the shortcut only takes values whose text form is plain.
        if ((d >= 0.01 && d < 10000) || (d == 0 && !std::signbit(d)))
            return float(d);
        break;
    }
    default:
        break;
    }
    if (!hasScore(value))
        return std::nullopt;
    return float(scoreValue(value.toString()));
}

// The SELECT list and the reading loop must keep the same order: rowid, the fixed fields, a value
// and rank pair per item, the two papers of each item that is no total, then the extra fields.
UdtRows readUdtRows(const Exam &exam, const QStringList &items, bool twoPapers, const QStringList &extra)
{
    const QString table = udtScoreTable(twoPapers);
    QStringList fields = {QStringLiteral("cls"),    QStringLiteral("num"),    QStringLiteral("StCode"),
                          QStringLiteral("zkh"),    QStringLiteral("StName"), QStringLiteral("StSex"),
                          QStringLiteral("LiKe"),   QStringLiteral("stfrom"), QStringLiteral("blnTongji"),
                          QStringLiteral("ID")};
    const int fixed = int(fields.size());
    for (const QString &item : items)
        fields << item << getRankField(item);
    if (twoPapers)
        for (const QString &item : items)
            if (!isUdtTotal(item))
                fields << item + QStringLiteral("1") << item + QStringLiteral("2");
    fields << extra;
    // Checked before the statement is prepared, so a missing column is reported by its name.
    requireColumns(table, fields);

    UdtRows out{exam, items, {}};
    const ExamRows where(exam);
    Statement select(gDB, QStringLiteral("SELECT rowid,") + quoteNames(fields) + QStringLiteral(" FROM ")
                              + quoteName(table) + QStringLiteral(" WHERE ") + where.where
                              + QStringLiteral(" ORDER BY rowid"));
    select.bindAll(where.params);
    const size_t n = size_t(items.size());
    while (select.step()) {
        UdtRow r;
        r.rowid = select.value(0).toLongLong();
        r.cls = select.value(1);
        r.num = select.value(2);
        r.stcode = select.value(3);
        r.zkh = select.value(4);
        r.name = select.value(5);
        r.sex = select.value(6);
        r.like = select.value(7);
        r.stfrom = select.value(8);
        r.counted = select.value(9).toInt() != 0;
        r.id = select.value(10);
        // Column 0 is the rowid and the ten fixed fields take 1 to 10, so items start at 11. With
        // two papers and the items 语文 and 总分, columns 11 to 14 hold the pairs, 15 and 16 the
        // papers of 语文, and extra fields start at 17.
        int col = fixed + 1;
        for (size_t k = 0; k < n; ++k) {
            r.value.push_back(select.value(col++));
            r.rank.push_back(select.value(col++));
        }
        // Sized even for one-paper tables and totals, so that index k is valid throughout; the
        // entries not filled stay empty and count as blanks.
        r.paper1.resize(n);
        r.paper2.resize(n);
        if (twoPapers)
            for (size_t k = 0; k < n; ++k)
                if (!isUdtTotal(items[int(k)])) {
                    r.paper1[k] = select.value(col++);
                    r.paper2[k] = select.value(col++);
                }
        for (int e = 0; e < extra.size(); ++e)
            r.extra.push_back(select.value(col++));
        for (size_t k = 0; k < n; ++k) {
            r.number.push_back(udtNumber(r.value[k]));
            r.number1.push_back(udtNumber(r.paper1[k]));
            r.number2.push_back(udtNumber(r.paper2[k]));
        }
        out.rows.push_back(std::move(r));
    }
    return out;
}

bool inChosenClasses(const UdtRow &row, const QVector<qint16> &leftOut)
{
    if (leavesNoClassOut(leftOut))
        return true;
    // Both sides pass through listedClass, so a row without a class matches an entry for class 0.
    const int cls = listedClass(row.cls);
    return std::none_of(leftOut.begin(), leftOut.end(), [cls](qint16 c) { return listedClass(c) == cls; });
}

namespace {

// The group of a row under a condition; none when the row is in no group.
std::optional<QString> groupKey(const UdtRow &row, int condition)
{
    // No key and an empty key differ: no key leaves the row out of ranking, while the empty string
    // is a real group, the whole grade under 0 or the rows without a source under 2.
    switch (condition) {
    case 0: return QString();
    case 1:
        if (row.like.isNull())
            return std::nullopt;
        return row.like.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case 2: return row.stfrom.toString(); // Null and the empty text alike
    default: return std::nullopt;
    }
}

} // namespace

std::vector<int> udtConditions(const QStringList &items, const QString &grade)
{
    std::vector<int> out;
    for (const QString &item : items)
        out.push_back(getPMTJTJ(grade, item));
    return out;
}

void rankUdtRows(std::vector<UdtRow> &rows, const QStringList &items, const QString &grade,
                 const QVector<qint16> &leftOut, RankStyle style)
{
    const std::vector<int> conditions = udtConditions(items, grade);
    for (size_t k = 0; k < size_t(items.size()); ++k) {
        // The ranks read from the table stay in the rows, and recomputeUdtRows leaves the same
        // items out of its writes.
        if (conditions[k] < 0 || conditions[k] > 2)
            continue;
        // Each group holds pairs of score and row index, so the ranks found can be put back into
        // the right rows.
        std::map<QString, std::vector<std::pair<float, size_t>>> groups;
        for (size_t i = 0; i < rows.size(); ++i) {
            // Rows of left-out classes neither compete nor lose the rank they were read with.
            if (!inChosenClasses(rows[i], leftOut))
                continue;
            // A student without a class is ranked with no one: not in the
            // grade's ranks, as the cards leave him, and blank himself.
            if (listedClass(rows[i].cls) < 1) {
                rows[i].rank[k] = QVariant();
                continue;
            }
            const std::optional<QString> key = groupKey(rows[i], conditions[k]);
            // A row with no stream mark under condition 1 belongs to no group and keeps its rank
            // as read.
            if (!key)
                continue;
            auto &group = groups[*key];
            if (const std::optional<float> v = udtNumber(rows[i].value[k]))
                group.emplace_back(*v, i);
            else
                rows[i].rank[k] = QVariant(); // a blank has no rank
        }
        for (auto &[key, group] : groups) {
            std::vector<std::optional<float>> values;
            for (const auto &g : group)
                values.push_back(g.first);
            const auto ranks = rankValues(values, style);
            // The dereference relies on the group holding scores only: blanks were kept out above,
            // so each value handed to rankValues is present, and position j means the same student
            // in both lists.
            for (size_t j = 0; j < group.size(); ++j)
                rows[group[j].second].rank[k] = *ranks[j];
        }
    }
}

namespace {

bool classWritten(const QVariant &cls, const std::function<bool(int cls)> &writesClass)
{
    return !writesClass || writesClass(listedClass(cls));
}

} // namespace

void storeUdtRanks(const QString &table, const std::vector<UdtRow> &rows, const QVector<qint16> &leftOut,
                   const std::vector<size_t> &ranked, const QStringList &items,
                   const std::function<bool(int cls)> &writesClass)
{
    // With no columns the UPDATE would have an empty SET list and could not be prepared.
    if (ranked.empty())
        return;
    QStringList sets;
    for (size_t k : ranked)
        sets << quoteName(getRankField(items[int(k)])) + QStringLiteral("=?");
    Transaction t(gDB, Transaction::Join);
    UncheckedWrites unchecked(gDB); // ranks are whole numbers from 1 to the row count
    Statement update(gDB, QStringLiteral("UPDATE ") + quoteName(table) + QStringLiteral(" SET ")
                              + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE rowid=?"));
    for (const UdtRow &row : rows) {
        if (!inChosenClasses(row, leftOut) || !classWritten(row.cls, writesClass))
            continue;
        int p = 1;
        // Placeholders follow the order of ranked: two rank columns take 1 and 2, and the rowid
        // then takes 3. Blank ranks are bound as well, so an old rank does not outlive a score
        // that was removed.
        for (size_t k : ranked)
            update.bind(p++, row.rank[k]);
        update.bind(p, row.rowid);
        update.step();
        update.reset();
    }
    t.commit();
}

UdtRows recomputeUdtRows(const UdtRecompute &r, const QStringList &extra)
{
    const QString table = udtScoreTable(r.twoPapers);
    // Totals and ranks are written in one unit, so a failure between them cannot leave new totals
    // beside ranks made from the old ones.
    Transaction t(gDB, Transaction::Join);
    std::vector<std::pair<QString, QStringList>> nTotals;
    for (int n = 3; n <= 6; ++n)
        if (r.nTotals[size_t(n - 3)])
            nTotals.emplace_back(nTotalField(n), getNSubs(n, r.exam.grade, r.items));
    // This has to run before readUdtRows, which picks up the new totals from the table.
    const ZongFenValues totals = calcZongFens(r.exam, nTotals, table, [&](const std::optional<int> &cls) {
        return classWritten(cls ? QVariant(*cls) : QVariant(), r.writesClass);
    });
    UdtRows data = readUdtRows(r.exam, r.items, r.twoPapers, extra);
    // The rows left as stored show what was computed for them all the same.
    if (r.writesClass && !nTotals.empty()) {
        // Matched by rowid, so nothing depends on both readings returning the rows in the same
        // order.
        std::unordered_map<qint64, size_t> at;
        for (size_t i = 0; i < totals.rowid.size(); ++i)
            at.emplace(totals.rowid[i], i);
        for (size_t n = 0; n < nTotals.size(); ++n) {
            const qsizetype k = r.items.indexOf(nTotals[n].first);
            // A total may be ticked without being among the items; it is then stored but has no
            // place in the rows.
            if (k < 0)
                continue;
            for (UdtRow &row : data.rows) {
                const auto it = at.find(row.rowid);
                if (it == at.end() || !totals.totals[n][it->second])
                    continue;
                // Value and number are replaced together, because ranking reads the first and the
                // averages may read the second.
                row.value[size_t(k)] = double(*totals.totals[n][it->second]);
                row.number[size_t(k)] = *totals.totals[n][it->second];
            }
        }
    }

    // "总分": the plain sum of the chosen subjects, kept in memory.
    const int zf = int(r.items.indexOf(QStringLiteral("总分")));
    if (zf >= 0)
        for (UdtRow &row : data.rows) {
            float total = 0;
            // Other totals are skipped, or their subjects would count twice: 语文 100, 数学 90 and
            // 三科总分 190 give 190, not 380. A row with no score at all gets 0 rather than a blank,
            // so it still takes part in ranking.
            for (int k = 0; k < r.items.size(); ++k)
                if (!isUdtTotal(r.items[k]) && hasScore(row.value[size_t(k)]))
                    total = addToTotal(total, scoreValue(row.value[size_t(k)].toString()));
            row.value[size_t(zf)] = double(total);
            row.number[size_t(zf)] = total;
        }
    // Counts the refused rows that would otherwise have been written. Ticked totals concern rows
    // of every class, but ranks only those of the chosen classes, so without ticked totals a row
    // outside them is not counted.
    const auto countLeftAlone = [&](bool ranked) {
        if (!r.writesClass)
            return;
        for (const UdtRow &row : data.rows) {
            if (classWritten(row.cls, r.writesClass)
                || (nTotals.empty() && !(ranked && inChosenClasses(row, r.leftOut))))
                continue;
            ++data.leftAlone;
            if (!data.leftAloneClasses.contains(listedClass(row.cls)))
                data.leftAloneClasses << listedClass(row.cls);
        }
        std::sort(data.leftAloneClasses.begin(), data.leftAloneClasses.end());
    };
    // The totals are already written at this point, so the early return must commit too.
    if (!r.rankRows) {
        countLeftAlone(false);
        t.commit();
        return data;
    }
    rankUdtRows(data.rows, r.items, r.exam.grade, r.leftOut, r.rankStyle);

    // Every rank column but the grade rank of the stored total.
    const std::vector<int> conditions = udtConditions(r.items, r.exam.grade);
    std::vector<size_t> stored;
    for (size_t k = 0; k < size_t(r.items.size()); ++k) {
        // The rank of 总分 stays in memory, and items with another condition were not ranked, so
        // neither is written back.
        if (int(k) == zf || conditions[k] < 0 || conditions[k] > 2)
            continue;
        const QString &item = r.items[int(k)];
        // The refused subject was ranked all the same; only its column is missing from the UPDATE.
        if (!isUdtTotal(item) && r.writesSubject && !r.writesSubject(item)) {
            data.leftAloneSubjects << item;
            continue;
        }
        stored.push_back(k);
    }
    storeUdtRanks(table, data.rows, r.leftOut, stored, r.items, r.writesClass);
    countLeftAlone(!stored.empty());
    t.commit();
    return data;
}

float udtAverage(const std::vector<UdtRow> &rows, const QVector<qint16> &leftOut, const UdtAverageGroup &g,
                 const std::function<std::optional<float>(const UdtRow &)> &value)
{
    double sum = 0;
    int count = 0;
    for (const UdtRow &row : rows) {
        if (!row.counted)
            continue;
        // A given class is averaged alone: the left-out classes and the condition group play no
        // part in this branch.
        if (g.cls >= 1) {
            if (row.cls.isNull() || row.cls.toInt() != g.cls)
                continue;
        } else {
            if (!inChosenClasses(row, leftOut))
                continue;
            if (g.condition == 1 && (row.like.isNull() || (row.like.toInt() != 0) != g.like))
                continue;
            // A Null source reads as empty text, so it belongs to the group whose source is empty,
            // as in groupKey.
            if (g.condition == 2 && row.stfrom.toString() != g.source)
                continue;
        }
        if (const std::optional<float> v = value(row)) {
            sum += double(*v);
            ++count;
        }
    }
    // The sum is kept in double and narrowed once at the end, so single-precision rounding does
    // not build up over many rows.
    return count == 0 ? 0.0f : float(sum / count);
}

std::unordered_map<int, float> udtClassAverages(const std::vector<UdtRow> &rows,
                                                const std::function<std::optional<float>(const UdtRow &)> &value)
{
    // The same sums in the same order as udtAverage makes for each class.
    struct Sum {
        double sum = 0;
        int count = 0;
    };
    std::unordered_map<int, Sum> sums;
    for (const UdtRow &row : rows) {
        if (!row.counted)
            continue;
        // The entry is made before the value is looked at, so a class whose counted rows are all
        // blank still appears, with average 0.
        Sum &s = sums[listedClass(row.cls)];
        if (const std::optional<float> v = value(row)) {
            s.sum += double(*v);
            ++s.count;
        }
    }
    std::unordered_map<int, float> averages;
    for (const auto &[cls, s] : sums)
        averages[cls] = s.count == 0 ? 0.0f : float(s.sum / s.count);
    return averages;
}

double roundHundredth(double value)
{
    // Halves go away from zero: 86.125 becomes 8612.5, then 8613, and returns as 86.13.
    return std::round(value * 100.0) / 100.0;
}
