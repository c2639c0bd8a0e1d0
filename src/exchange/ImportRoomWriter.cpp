/*
 * Writes the scores of a sheet keyed by room and seat into score rows that already exist in tHSR.
 * The constructor reads the exam's rows once into hashes that share one room-and-seat key; write()
 * then works from those hashes and updates a row only where a score changes. The hashes are not
 * refreshed after an update, so a second write to one seat would still be compared with the scores
 * from before the import.
 */
#include "ImportRoomWriter.h"

#include "ExchangeError.h"
#include "ImportNames.h"

#include "db/Globals.h"
#include "platform/db/Schema.h"

#include <cmath>

namespace importrows {

RoomWriter::RoomWriter(const Exam &exam, const ScoreSheet &sheet)
    : m_sheet(sheet), m_table(QStringLiteral("tHSR"), rowKeyOf(QStringLiteral("tHSR")), fieldNames(sheet)),
      m_values(kFieldCount + sheet.columns.size()), m_grade(exam.grade), m_fullMarks(exam.year, exam.grade)
{
    // Checked before the SELECT below, which names both fields and could not run without them.
    const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));
    if (!hsr.field(QStringLiteral("KS")) || !hsr.field(QStringLiteral("KSNum")))
        throw ExchangeError(QStringLiteral("请您先升级数据库!菜单[系统]->[数据恢复]->[升级]便可!"));
    // Rooms and seats are compared as numbers; of two rows of one student
    // at one seat the first receives the scores, and a seat that holds two
    // students none.
    Statement st(gDB,
                 QStringLiteral("SELECT %1,[KS],[KSNum],[cls],[StName],[ID]%2 FROM [tHSR] WHERE [Year]=? AND [XueQi]=? AND [TestT]=? "
                                "AND [Grade]=? AND [KS] IS NOT NULL AND [KSNum] IS NOT NULL ORDER BY %1")
                     .arg(m_table.rowKey(), storedScoreList(sheet, &ScoreColumn::inHsr)));
    st.bindAll({exam.year, exam.xueqi, exam.testt, int(exam.gcode)});
    while (st.step()) {
        const double room = st.value(1).toDouble(), seat = st.value(2).toDouble();
        // A fraction must not be cut off: seat 3.5 would become 3 and pass for the real seat 3.
        if (room != std::trunc(room) || seat != std::trunc(seat))
            continue;
        const qint64 key = placeKeyOf(0, qint64(room), qint64(seat));
        // Added for every row of the seat that has an ID, not just the first, or a second student
        // there would go unnoticed.
        if (!st.isNull(5))
            m_shared.add(key, st.integer(5));
        // Rows come in row key order, so the lowest key wins and all the hashes describe that same
        // row.
        if (!m_rows.contains(key)) {
            m_rows.insert(key, st.value(0).toLongLong());
            m_clsOf.insert(key, st.value(3).toInt());
            m_nameOf.insert(key, st.value(4).toString());
            std::vector<Value> &stored = m_stored[key];
            // Columns 0 to 5 are the fixed fields, so sheet column i is read at 6 + i, whether or
            // not tHSR has it.
            for (std::size_t i = 0; i < sheet.columns.size(); ++i)
                stored.push_back(Value::read(st, 6 + int(i), m_texts));
        }
    }
    for (std::size_t i = 0; i < sheet.columns.size(); ++i)
        if (sheet.columns[i].inHsr)
            m_subjects |= bit(kFieldCount + int(i));
}

QString RoomWriter::sharedPlace(const ScoreSheetRow &r) const
{
    return sharedPlaceRefusal(QStringLiteral("考场%1、座位号%2").arg(r.cls).arg(r.num), QStringLiteral("成绩表中"),
                              m_shared.of(placeKeyOf(0, r.cls, r.num)));
}

bool RoomWriter::write(const ScoreSheetRow &r, ImportResult &report)
{
    // Each refusal returns before takeScoreCells, so the counts cover imported rows only.
    if (QString why = sharedPlace(r); !why.isEmpty()) {
        report.refused.push_back({r.row, 0, std::move(why)});
        return false;
    }
    const auto found = m_rows.constFind(placeKeyOf(0, r.cls, r.num));
    if (found == m_rows.constEnd()) {
        report.refused.push_back(
            {r.row, 0, QStringLiteral("考场%1座位号%2没有对应的学生（没有这个座位的成绩记录）").arg(r.cls).arg(r.num)});
        return false;
    }
    // A room seats several classes: a seat of a class outside the
    // rights keeps its scores. A seat without a class is the user's when
    // the exam's grade's students without a class are, as everywhere.
    if (!m_rights.all()) {
        const int cls = m_clsOf.value(found.key());
        if (const QString why = m_rights.classRowRefusal(m_grade, cls); !why.isEmpty()) {
            report.refused.push_back({r.row, 0, why});
            return false;
        }
    }
    noteOtherName(report, byRoomLayout(), r, m_nameOf.value(found.key()));
    // The constructor fills this entry together with m_rows, so the lookup never creates an empty
    // one.
    const std::vector<Value> &stored = m_stored[found.key()];
    const Mask scores = takeScoreCells(
        r.scores,
        [&](std::size_t i, const QString &score) {
            return m_fullMarks.keeps(m_sheet.columns[i], score, r.row, report);
        },
        [&](std::size_t i) -> const Value & { return stored[i]; }, m_counts, m_values);
    // A row that only restates its scores leaves the mask empty: no update runs, yet it counts as
    // imported.
    if ((scores & m_subjects).any())
        m_table.update(*found, scores & m_subjects, m_values);
    return true;
}

} // namespace importrows
