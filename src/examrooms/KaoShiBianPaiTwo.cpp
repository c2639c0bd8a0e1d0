#include "KaoShiBianPai.h"
#include <iterator>

namespace {

// Seats a row on the seat counter's seat of a room.
void seatOn(BianPaiRun &run, BianPaiRow &row, const BianPaiRoom &room, qint32 seat)
{
    row.kaoShiIndex = room.index;
    if (!room.diDian.isNull())
        row.kaoShiDiDian = room.diDian;
    row.ksNum = seat;
    if (run.makeZkh)
        row.zkh = kaoShiZkh(room.index, seat);
}

// One grade's students in its walk order: the rows at [from, to).
std::vector<size_t> gradeRows(const BianPaiRun &run, size_t from, size_t to, bool byRank)
{
    const BianPaiRow *first = run.rows.data() + from;
    const BianPaiRow *last = run.rows.data() + to;
    return run.ordered(byRank ? BianPaiOrder::Rank : BianPaiOrder::ClsNum,
                       [&](const BianPaiRow &r) { return &r >= first && &r < last; });
}

// The students of pass 0 (the main grade) or pass 1.
std::vector<size_t> passRows(const BianPaiRun &run, int pass, size_t mainCount, bool byRank)
{
    return pass == 0 ? gradeRows(run, 0, mainCount, byRank) : gradeRows(run, mainCount, run.rows.size(), byRank);
}

// The steps before the seating: room check, both rolls, both rankings.
// Gives the number of the main grade's rows, or nothing without rooms.
std::optional<size_t> prepareTwoGrades(BianPaiRun &run, const Exam &mainScore, const Exam &secondScore,
                                       const QStringList &mainSubjects, const QStringList &secondSubjects)
{
    run.progress.set(10);
    if (!run.checkRooms())
        return std::nullopt;
    run.progress.set(20);
    const size_t mainCount = copyTwoGradeStudents(run, secondScore.year, secondScore.gcode, 30);
    // Each grade is ranked in its own score exam, on its own rows only: a
    // student of one roll is never given the other exam's values.
    std::vector<BianPaiRow> second(std::make_move_iterator(run.rows.begin() + qsizetype(mainCount)),
                                   std::make_move_iterator(run.rows.end()));
    run.rows.resize(mainCount);
    fillZongFenMingci(mainScore, mainSubjects, run.rows, run.progress, 25);
    fillZongFenMingci(secondScore, secondSubjects, second, run.progress, 25);
    for (BianPaiRow &r : second)
        run.rows.push_back(std::move(r));
    return mainCount;
}

template <typename Place>
bool bianPaiTwo(const Exam &exam, const TwoGradeBianPai &how, const Progress &progress, Place place)
{
    BianPaiRun run(exam, how.continuous, how.makeZkh, progress);
    const std::optional<size_t> mainCount =
        prepareTwoGrades(run, how.mainScore, how.secondScore, how.mainSubjects, how.secondSubjects);
    if (!mainCount)
        return false;
    run.progress.set(100);
    place(run, *mainCount, how.byRank);
    run.write(false);
    run.progress.set(0);
    return true;
}

} // namespace

size_t copyTwoGradeStudents(BianPaiRun &run, const QString &secondYear, qint16 secondGcode, double span)
{
    const double from = run.progress.value();
    run.refill(from, span / 2);
    const size_t mainCount = run.rows.size();
    // A grade tgrade does not hold has no roll.
    if (secondGcode > 0)
        run.appendRoster(secondYear, secondGcode, from + span / 2, span / 2);
    return mainCount;
}

void bianPaiTwoGradeByCol(BianPaiRun &run, size_t mainCount, bool byRank)
{
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<size_t> students = passRows(run, pass, mainCount, byRank);
        size_t next = 0;
        qint32 seat = 0;
        // The pass ends at the first seat of its own that finds nobody left.
        const auto seatRoom = [&](const BianPaiRoom &room) {
            QVector<qint16> columns;
            QString layout = room.layout;
            parseKaoShiPaiLie(columns, layout);
            for (int c = 0; c < columns.size(); ++c) {
                // Columns 1, 3, 5, ... (index 0, 2, ...) are the main grade's.
                if (c % 2 != pass) {
                    seat += columns[c];
                    continue;
                }
                for (int s = 0; s < columns[c]; ++s) {
                    ++seat;
                    if (next >= students.size())
                        return false;
                    seatOn(run, run.rows[students[next++]], room, seat);
                }
            }
            return true;
        };
        for (const BianPaiRoom &room : run.rooms) {
            if (!run.continuous)
                seat = 0;
            if (!seatRoom(room))
                break;
        }
    }
}

void bianPaiTwoGradeBySeat(BianPaiRun &run, size_t mainCount, bool byRank)
{
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<size_t> students = passRows(run, pass, mainCount, byRank);
        size_t next = 0;
        qint32 seat = 0;
        for (const BianPaiRoom &room : run.rooms) {
            if (!run.continuous)
                seat = 0;
            // Positions 1, 3, 5, ... are the main grade's.
            for (qint32 position = 1; position <= room.capacity; ++position) {
                ++seat;
                if ((position - 1) % 2 == pass && next < students.size())
                    seatOn(run, run.rows[students[next++]], room, seat);
            }
        }
    }
}

bool bianPaiTwoGradeJianGe(const Exam &exam, const TwoGradeBianPai &how, const Progress &progress)
{
    return bianPaiTwo(exam, how, progress, bianPaiTwoGradeByCol);
}

bool bianPaiTwoGrade(const Exam &exam, const TwoGradeBianPai &how, const Progress &progress)
{
    return bianPaiTwo(exam, how, progress, bianPaiTwoGradeBySeat);
}
