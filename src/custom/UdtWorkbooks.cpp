/*
 * Writes three Excel workbooks from exam rows: a score sheet with averages after each class, a
 * table ranking the classes by average, and a tracking table that puts one student's exams on
 * neighbouring lines. The score and tracking sheets follow the same path: counted rows outside the
 * left-out classes are gathered as pointers into the caller's data, sorted, and written cell by
 * cell. The ranking table takes two steps through the database: calcAvgPm stores averages,
 * teachers and ranks in tavgpm, and exportAvgPmToExcel then reads them back, so the first has to
 * run before the second. For the tracking table the extra sort fields are worked out once for
 * reading and again for sorting, and both must give the same list.
 */
#include "UdtWorkbooks.h"

#include "core/ExamRows.h"
#include "core/ScoreText.h"
#include "core/Selections.h"
#include "core/Totals.h"
#include "db/ColumnOwners.h"
#include "db/Globals.h"
#include "exchange/ScoreFileLayout.h"
#include "platform/db/Database.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

// The order of these eight values is the order of the student columns on the sheet; it has to stay
// in step with ScoreFile::fixedCaptions(), whose captions are written over them.
QVariantList studentOf(const UdtRow &r)
{
    return {r.cls, r.num, r.stcode, r.zkh, r.name, r.sex, r.like, r.stfrom};
}

// A score as every report prints it: the number its text reads as
// ("８．５Ｅ１" is the number 85), a text that is no number (缺考) as stored.
void scoreCell(WorkbookWriter &book, int row, int col, const QVariant &value)
{
    ExportCell::score(book, row, col, printedScore(value));
}

// An item's value: a total as its number, a score as scoreCell writes it.
void itemCell(WorkbookWriter &book, int row, int col, const QString &item, const QVariant &value)
{
    if (isUdtTotal(item))
        ExportCell::number(book, row, col, value);
    else
        scoreCell(book, row, col, value);
}

// Averages are rounded here, at the moment of writing, so the memo and the callers can pass on the
// unrounded value.
void averageCell(WorkbookWriter &book, int row, int col, double average)
{
    book.setNumber(row, col, roundHundredth(average));
}

} // namespace

// ---- the complex score sheet ----

namespace {

// The averages of a sheet's columns, each worked out on its first use.
class AverageMemo {
public:
    using Value = std::function<std::optional<float>(const UdtRow &)>;

    AverageMemo(const std::vector<UdtRow> &rows, const QVector<qint16> &leftOut) : m_rows(rows), m_leftOut(leftOut) {}

    // The memo is looked up by the column number alone, and the function is used just on the first
    // call for that number. A column number must therefore stand for one and the same value
    // function throughout the memo's life. A class without an entry gets 0.
    float ofClass(int column, int cls, const Value &value)
    {
        auto it = m_classes.find(column);
        if (it == m_classes.end())
            it = m_classes.emplace(column, udtClassAverages(m_rows, value)).first;
        const auto found = it->second.find(cls);
        return found == it->second.end() ? 0.0f : found->second;
    }

    // A grade average depends on the group as well as the column, so condition, like and source
    // are all in the key. The group's first field is not, so it must not vary between calls for
    // one column.
    float ofGrade(int column, const UdtAverageGroup &group, const Value &value)
    {
        // The source text goes in last: a "%1" inside it is then not taken for a placeholder, and
        // a slash in it cannot make two keys equal, because the three parts before it are numbers.
        const QString key = QStringLiteral("%1/%2/%3/%4").arg(column).arg(group.condition).arg(int(group.like)).arg(group.source);
        auto it = m_grade.constFind(key);
        if (it == m_grade.constEnd())
            it = m_grade.insert(key, udtAverage(m_rows, m_leftOut, group, value));
        return *it;
    }

private:
    // Both are references, so the rows and the list must outlive the memo. They must not change
    // while it is in use either, since an average once stored is not worked out again.
    const std::vector<UdtRow> &m_rows;
    const QVector<qint16> &m_leftOut;
    std::unordered_map<int, std::unordered_map<int, float>> m_classes;
    QHash<QString, float> m_grade;
};

// Writes one line per student in class order and two average lines after each class. twoPapers
// widens each item from two columns (value, rank) to four (paper 1, paper 2, value, rank). The
// count in the outcome is that of students, without the average lines.
ExportOutcome writeScoreBB(const QString &path, const UdtRows &data, const QVector<qint16> &leftOut,
                           bool twoPapers, const Progress &progress)
{
    std::vector<const UdtRow *> rows;
    // The pointers refer into data.rows, which stays untouched while they are in use. The averages
    // below are given data.rows itself and not this narrowed list.
    for (const UdtRow &r : data.rows)
        if (r.counted && inChosenClasses(r, leftOut))
            rows.push_back(&r);
    // Leaves before the workbook is created, so an empty choice ends with a default outcome and
    // the progress back at 0.
    if (rows.empty()) {
        progress.setValue(0);
        return {};
    }
    // The class change in the loop below is found by comparing neighbours, so the rows of a class
    // must stand together. Class and number compare as integers, which puts class 10 after class
    // 9; a text that is no number counts as 0 and comes first.
    std::stable_sort(rows.begin(), rows.end(), [](const UdtRow *a, const UdtRow *b) {
        const int ca = a->cls.toInt(), cb = b->cls.toInt();
        return ca != cb ? ca < cb : a->num.toInt() < b->num.toInt();
    });
    const QStringList &items = data.items;
    const std::vector<int> conditions = udtConditions(items, data.exam.grade);
    const int width = twoPapers ? 4 : 2;
    // With two papers, the item at j = 1 starts four columns after the first subject: its papers
    // at +4 and +5, its value at +6 and its rank at +7. With one paper, its value is at +2 and its
    // rank at +3.
    auto firstCol = [&](int j) { return ScoreFile::kFirstSubject + width * j; };

    WorkbookWriter book(path);
    book.addSheet();
    const QStringList fixed = ScoreFile::fixedCaptions();
    for (int c = 0; c < fixed.size(); ++c)
        book.setText(1, c + 1, fixed[c]);
    for (int j = 0; j < items.size(); ++j) {
        int col = firstCol(j);
        if (twoPapers) {
            // A total has no papers, so its two paper columns get no caption. They are still
            // skipped, which keeps the width the same for all items and firstCol valid.
            if (!isUdtTotal(items[j])) {
                book.setText(1, col, items[j] + QStringLiteral("1"));
                book.setText(1, col + 1, items[j] + QStringLiteral("2"));
            }
            col += 2;
        }
        book.setText(1, col, items[j]);
        book.setText(1, col + 1, getRankField(items[j]));
    }

    // Every class repeats its grade's averages, and each class's come from
    // the same rows: each is worked out once, a column's class averages all
    // in one pass.
    AverageMemo averages(data.rows, leftOut);

    // The averages after a class: the class's, then the grade's in the
    // group of the class's first student.
    auto writeAverages = [&](int row, int cls, bool like, const QString &source) {
        book.setText(row, ScoreFile::kName, QStringLiteral("班级平均"));
        book.setText(row + 1, ScoreFile::kName, QStringLiteral("年级平均"));
        for (int j = 0; j < items.size(); ++j) {
            const size_t k = size_t(j);
            // The condition belongs to the item, while like and source come from the class. Two
            // classes of different groups can thus show different grade averages for the same
            // item.
            const UdtAverageGroup ofGrade{0, conditions[k], like, source};
            int col = firstCol(j);
            if (twoPapers) {
                if (!isUdtTotal(items[j])) {
                    for (int p = 0; p < 2; ++p) {
                        auto paper = [&](const UdtRow &r) { return p == 0 ? r.number1[k] : r.number2[k]; };
                        // Three memo numbers per item: papers 3j and 3j + 1, the whole value 3j +
                        // 2. For j = 1 these are 3, 4 and 5, so no two value functions share a
                        // number.
                        const int column = 3 * j + p;
                        averageCell(book, row, col + p, averages.ofClass(column, cls, paper));
                        // No condition is kept for a paper: the whole grade.
                        averageCell(book, row + 1, col + p, averages.ofGrade(column, {}, paper));
                    }
                }
                col += 2;
            }
            auto value = [&](const UdtRow &r) { return r.number[k]; };
            averageCell(book, row, col, averages.ofClass(3 * j + 2, cls, value));
            averageCell(book, row + 1, col, averages.ofGrade(3 * j + 2, ofGrade, value));
        }
    };

    const int n = int(rows.size());
    int row = 1;
    // A blank like counts as true. The group is taken from the first student of a class in sorted
    // order and then holds for the whole class.
    auto groupOf = [](const UdtRow *r, int &cls, bool &like, QString &source) {
        cls = r->cls.toInt();
        like = r->like.isNull() || r->like.toInt() != 0;
        source = r->stfrom.toString();
    };
    int cls = 0;
    bool like = true;
    QString source;
    groupOf(rows.front(), cls, like, source);
    for (int i = 0; i < n; ++i) {
        const UdtRow &r = *rows[size_t(i)];
        progress.setValue(50 + (i + 1) * 50.0 / n);
        ++row;
        if (r.cls.toInt() != cls) {
            writeAverages(row, cls, like, source);
            row += 2;
            // Must come after writeAverages, which still needs the previous class's number and
            // group.
            groupOf(&r, cls, like, source);
        }
        writeStudentColumns(book, row, studentOf(r));
        for (int j = 0; j < items.size(); ++j) {
            const size_t k = size_t(j);
            int col = firstCol(j);
            if (twoPapers) {
                scoreCell(book, row, col, r.paper1[k]);
                scoreCell(book, row, col + 1, r.paper2[k]);
                col += 2;
            }
            itemCell(book, row, col, items[j], r.value[k]);
            ExportCell::number(book, row, col + 1, r.rank[k]);
        }
    }
    // No further student follows the last class to trigger its averages, so they are written here.
    // row is the last student's line, hence the + 1.
    writeAverages(row + 1, cls, like, source);
    return {book.save(), n, 0};
}

} // namespace

ExportOutcome exportScoreBBToExcel(const QString &path, const UdtRows &data, const QVector<qint16> &leftOut,
                                   const Progress &progress)
{
    return writeScoreBB(path, data, leftOut, false, progress);
}

ExportOutcome exportScoreBBABToExcel(const QString &path, const UdtRows &data, const QVector<qint16> &leftOut,
                                     const Progress &progress)
{
    return writeScoreBB(path, data, leftOut, true, progress);
}

// ---- the average-score ranking table ----

namespace {

// The SQL texts below spell out [tavgpm] themselves, so a change of the table's name has to be
// made there too.
const QString kAvg = QStringLiteral("tavgpm");

} // namespace

// Works in two passes inside one transaction. The first finds or creates a tavgpm row for each
// class in classes and fills in its group, teachers and averages. The second reads the exam's rows
// back and ranks them against each other. The second pass is not limited to classes: rows already
// in the table for other classes of this exam are read as well.
void calcAvgPm(const UdtRows &data, const QVector<qint16> &classes, const QVector<qint16> &leftOut, RankStyle style,
               const Progress &progress)
{
    const Exam &exam = data.exam;
    const QStringList &items = data.items;
    const int g = exam.gcode;
    QStringList subjects;
    for (const QString &item : items)
        if (!isUdtTotal(item))
            subjects << item;
    // Totals have no teacher column of their own; the class teacher in ClsMaster stands for them.
    // The columns are required before the first statement that names them.
    QStringList avgFields = {QStringLiteral("ClsMaster")};
    for (const QString &s : subjects)
        avgFields << ColumnOwners::teacherColumn(s);
    avgFields << items;
    requireColumns(kAvg, avgFields);
    // A subject without a teacher column in tte gets no name.
    QStringList taught;
    for (const QString &s : subjects)
        if (gDB.hasColumn(QStringLiteral("tte"), s))
            taught << s;

    // Every class's averages of an item in one pass over the rows.
    std::vector<std::unordered_map<int, float>> classAverages;
    // classAverages runs parallel to items: entry k holds item k's averages by class number. The
    // loop further down relies on this shared index.
    for (int k = 0; k < items.size(); ++k)
        classAverages.push_back(udtClassAverages(data.rows, [k](const UdtRow &r) { return r.number[size_t(k)]; }));

    Transaction t(gDB, Transaction::Join);
    const int n = int(classes.size());
    for (int i = 0; i < n; ++i) {
        const int c = classes[i];
        progress.setValue(30 + 20.0 * i / n);
        // If a class has several rows for the exam, the one with the lowest rowid is updated. The
        // progress runs from 30 towards 50 in this loop: with four classes 30, 35, 40 and 45.
        QVariant row = gDB.scalar(QStringLiteral("SELECT rowid FROM [tavgpm] WHERE [Year]=? AND [XueQi]=? AND [Grade]=? "
                                                 "AND [TestT]=? AND [cls]=? ORDER BY rowid LIMIT 1"),
                                  {exam.year, exam.xueqi, g, exam.testt, c});
        // Just the key columns are inserted; the updates below fill in the rest, so new and
        // existing rows go the same way from here on.
        if (row.isNull()) {
            gDB.exec(QStringLiteral("INSERT INTO [tavgpm]([Year],[XueQi],[TestT],[Grade],[cls]) VALUES (?,?,?,?,?)"),
                     {exam.year, exam.xueqi, exam.testt, g, c});
            row = gDB.lastInsertRowid();
        }
        // The class's group comes from its first row in tXNCN for the year. A missing row or a
        // null field leaves what tavgpm already holds.
        const auto roll = gDB.rows(QStringLiteral("SELECT [LiKe],[stfrom] FROM [tXNCN] WHERE [Year]=? AND [Grade]=? "
                                                  "AND [Cls]=? ORDER BY rowid LIMIT 1"),
                                   {exam.year, g, c});
        if (!roll.empty()) {
            if (!roll[0].value(0).isNull())
                gDB.exec(QStringLiteral("UPDATE [tavgpm] SET [LiKe]=? WHERE rowid=?"), {roll[0].value(0), row});
            if (!roll[0].value(1).isNull())
                gDB.exec(QStringLiteral("UPDATE [tavgpm] SET [stFrom]=? WHERE rowid=?"), {roll[0].value(1), row});
        }

        // The teachers: a name missing from tte is made from the class, for
        // this table only (tte keeps what the user stored).
        QStringList names = {QStringLiteral("班主任")};
        // Position 0 is the class teacher, the subjects follow from 1. The same index is used for
        // names, teachers and the columns set below.
        names << taught;
        const auto stored = gDB.rows(QStringLiteral("SELECT ") + quoteNames(names)
                                         + QStringLiteral(" FROM [tte] WHERE [year]=? AND [grade]=? AND [cls]=? "
                                                          "ORDER BY rowid LIMIT 1"),
                                     {exam.year, g, c});
        QVariantList teachers = stored.empty() ? QVariantList() : stored[0];
        // Without a stored row the list is empty; resizing fills it with null values, so the loop
        // below makes up all the names. For class 3 they read "3班班主任" and, for 数学, "3班数学老师".
        teachers.resize(names.size());
        for (int k = 0; k < names.size(); ++k)
            if (teachers[k].isNull())
                teachers[k] = k == 0 ? QStringLiteral("%1班班主任").arg(c)
                                     : QStringLiteral("%1班%2老师").arg(c).arg(names[k]);

        // sets and values must grow together, since the placeholders are bound by position; the
        // rowid for the WHERE is therefore appended last. A subject left out of taught is not in
        // the list, so its teacher column keeps its content.
        QStringList sets = {QStringLiteral("[ClsMaster]=?")};
        QVariantList values = {teachers[0]};
        for (int k = 1; k < names.size(); ++k) {
            sets << quoteName(ColumnOwners::teacherColumn(names[k])) + QStringLiteral("=?");
            values << teachers[k];
        }
        for (int k = 0; k < items.size(); ++k) {
            const auto found = classAverages[size_t(k)].find(c);
            // A class with no average for the item is stored as 0, not as null. It thus still has
            // a value when the classes are ranked.
            const float a = found == classAverages[size_t(k)].end() ? 0.0f : found->second;
            sets << quoteName(items[k]) + QStringLiteral("=?");
            // A total is stored as a number, a subject as text with two decimals: 85.5 becomes
            // "85.50". The export has to read that text back as a number.
            values << (isUdtTotal(items[k]) ? QVariant(roundHundredth(a)) : QVariant(QString::number(double(a), 'f', 2)));
        }
        values << row;
        gDB.exec(QStringLiteral("UPDATE [tavgpm] SET ") + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE rowid=?"),
                 values);
    }
    progress.setValue(50);

    // The classes ranked among themselves.
    QStringList fields = {QStringLiteral("cls"), QStringLiteral("LiKe"), QStringLiteral("stFrom")};
    // Each item is followed by its rank column, after three fixed fields. With rowid in front,
    // item k is at 4 + 2k and its rank at 5 + 2k in the select; for k = 1 that is 6 and 7.
    for (const QString &item : items)
        fields << item << getRankField(item);
    requireColumns(kAvg, fields);
    const ExamRows where(exam);
    std::vector<UdtRow> rows;
    {
        // The inner block ends the life of the statement before storeUdtRanks writes to the table
        // it reads from.
        Statement select(gDB, QStringLiteral("SELECT rowid,") + quoteNames(fields) + QStringLiteral(" FROM [tavgpm] WHERE ")
                                  + where.where);
        select.bindAll(where.params);
        while (select.step()) {
            // Here a UdtRow stands for a class and not for a student: its values are the averages
            // just stored, which lets the student ranking be used for classes unchanged. The rowid
            // is kept so that the ranks find their way back.
            UdtRow r;
            r.rowid = select.value(0).toLongLong();
            r.cls = select.value(1);
            r.like = select.value(2);
            r.stfrom = select.value(3);
            for (int k = 0; k < items.size(); ++k) {
                r.value.push_back(select.value(4 + 2 * k));
                r.rank.push_back(select.value(5 + 2 * k));
            }
            rows.push_back(std::move(r));
        }
    }
    rankUdtRows(rows, items, exam.grade, leftOut, style);
    // The item indexes 0, 1, 2 and so on: the rank of every item is stored.
    std::vector<size_t> all(size_t(items.size()));
    std::iota(all.begin(), all.end(), size_t(0));
    storeUdtRanks(kAvg, rows, leftOut, all, items);
    progress.setValue(70);
    // The commit comes after the ranks, so averages and ranks are made permanent together.
    t.commit();
}

// Reads what calcAvgPm stored and computes no average or rank itself. Each item takes three
// columns: average, rank and teacher, where a total shows the class teacher.
ExportOutcome exportAvgPmToExcel(const QString &path, const Exam &exam, const QVector<qint16> &leftOut,
                                 const QStringList &items, const Progress &progress)
{
    // With several totals ClsMaster appears more than once in this list. That does no harm,
    // because the results are read by position and not by name.
    QStringList fields = {QStringLiteral("cls")};
    for (const QString &item : items)
        fields << item << getRankField(item)
               << (isUdtTotal(item) ? QStringLiteral("ClsMaster") : ColumnOwners::teacherColumn(item));
    requireColumns(kAvg, fields);
    // The test for null matters when leftOut is empty: a comparison with <> drops a null class by
    // itself, but without left-out classes there is no such comparison.
    ExamRows where(exam);
    where.and_(QStringLiteral("[cls] IS NOT NULL"));
    for (qint16 c : leftOut)
        where.and_(QStringLiteral("[cls]<>?"), {int(c)});
    const auto rows = gDB.rows(QStringLiteral("SELECT ") + quoteNames(fields) + QStringLiteral(" FROM [tavgpm] WHERE ")
                                   + where.where + QStringLiteral(" ORDER BY [cls]"),
                               where.params);
    // As with the score sheet, nothing to show means that no workbook is started.
    if (rows.empty()) {
        progress.setValue(0);
        return {};
    }
    WorkbookWriter book(path);
    book.addSheet();
    book.setText(1, 1, exam.year + exam.xueqi + exam.testt + exam.grade + QStringLiteral("各班各科平均分排名表"));
    book.setText(2, 1, QStringLiteral("班级"));
    // Sheet columns count from 1 and result fields from 0, so a field lands one column further
    // right. For j = 1 the fields 4, 5 and 6 go to columns 5, 6 and 7.
    for (int j = 0; j < items.size(); ++j) {
        book.setText(2, 3 * j + 2, items[j]);
        book.setText(2, 3 * j + 3, items[j] + QStringLiteral("排名"));
        book.setText(2, 3 * j + 4, isUdtTotal(items[j]) ? QStringLiteral("班主任") : items[j] + QStringLiteral("科任"));
    }
    // The two extra lines are the title and the captions, which is also why class r is written to
    // line r + 2. With 8 classes the progress goes from 76 to 97.
    const int n = int(rows.size()) + 2;
    for (int r = 1; r <= int(rows.size()); ++r) {
        const QVariantList &v = rows[size_t(r - 1)];
        progress.setValue(70 + 30.0 * (r + 1) / n);
        ExportCell::number(book, r + 2, 1, v.value(0));
        for (int j = 0; j < items.size(); ++j) {
            const QVariant average = v.value(1 + 3 * j);
            // The average may be text, as subjects are stored. One that reads as a number is
            // written as a number, so that Excel can calculate with it; other content is kept as
            // text.
            if (const std::optional<double> a = wholeScore(average.toString()))
                averageCell(book, r + 2, 3 * j + 2, *a);
            else
                ExportCell::text(book, r + 2, 3 * j + 2, average);
            ExportCell::number(book, r + 2, 3 * j + 3, v.value(2 + 3 * j));
            ExportCell::text(book, r + 2, 3 * j + 4, v.value(3 + 3 * j));
        }
    }
    return {book.save(), int(rows.size()), 0};
}

// ---- the complex tracking table ----

namespace {

// These two keys are answered from fields that each row carries anyway, so they need no extra
// field when reading.
bool isRowField(const QString &key)
{
    return key == QStringLiteral("班级") || key == QStringLiteral("编号");
}

} // namespace

// Gives the fields that sorting needs beyond the items themselves. The order of the result is the
// order of UdtRow::extra, so the rows must have been read with the list made from the same sort
// and items. A second key without a first is ignored. With the items 语文 and 总分, sorting by 年段名次
// and then 数学 gives just 数学.
QStringList sortExtraFields(const UdtSort &sort, const QStringList &items)
{
    QStringList out;
    if (sort.first.isEmpty())
        return out;
    for (const QString &key : {sort.first, sort.second}) {
        if (key.isEmpty() || isRowField(key) || items.contains(key) || out.contains(key))
            continue;
        // The rank of 总分 is read along with that item and serves as 年段名次, so it need not be
        // fetched twice. valueOf in sortedTrackingRows makes the same choice.
        if (key == QStringLiteral("年段名次") && items.contains(QStringLiteral("总分")))
            continue;
        out << key;
    }
    return out;
}

// The result points into data.rows, so data must outlive it and its rows must not be moved.
std::vector<const UdtRow *> sortedTrackingRows(const UdtRows &data, const QVector<qint16> &leftOut,
                                               const UdtSort &sort)
{
    std::vector<const UdtRow *> rows;
    for (const UdtRow &r : data.rows)
        if (r.counted && inChosenClasses(r, leftOut))
            rows.push_back(&r);
    const QStringList extra = sortExtraFields(sort, data.items);
    // -1 when 总分 is not among the items; 年段名次 is then looked up in the extra fields.
    const int zf = int(data.items.indexOf(QStringLiteral("总分")));
    // The value a row shows for a sort field; none for a blank.
    auto valueOf = [&](const UdtRow &r, const QString &key) -> std::optional<float> {
        if (key == QStringLiteral("班级"))
            return udtNumber(r.cls);
        if (key == QStringLiteral("编号"))
            return udtNumber(r.num);
        // An item takes precedence over an extra field. This matches sortExtraFields, which leaves
        // out keys that are already items.
        if (const int k = int(data.items.indexOf(key)); k >= 0)
            return r.number[size_t(k)];
        if (key == QStringLiteral("年段名次") && zf >= 0)
            return udtNumber(r.rank[size_t(zf)]);
        const int e = int(extra.indexOf(key));
        return e >= 0 ? udtNumber(r.extra[size_t(e)]) : std::nullopt;
    };
    QStringList keys;
    if (!sort.first.isEmpty()) {
        keys << sort.first;
        if (!sort.second.isEmpty())
            keys << sort.second;
    }
    // The keys decide in turn, and a key that is blank in both rows is passed over. A blank
    // against a value goes last in both directions: 90, blank, 85 sorted descending gives 90, 85,
    // blank. Full ties fall back to class and number, ascending even when the keys descend.
    std::stable_sort(rows.begin(), rows.end(), [&](const UdtRow *a, const UdtRow *b) {
        for (const QString &key : keys) {
            const std::optional<float> x = valueOf(*a, key), y = valueOf(*b, key);
            if (!x && !y)
                continue;
            if (!x || !y)
                return bool(x); // blanks last
            if (*x != *y)
                return sort.descending ? *x > *y : *x < *y;
        }
        const int ca = a->cls.toInt(), cb = b->cls.toInt();
        if (ca != cb)
            return ca < cb;
        return a->num.toInt() < b->num.toInt();
    });
    return rows;
}

namespace {

// Line i of a block: the student's row in exam i, or none.
using TrackingBlock = std::vector<const UdtRow *>;

// One block per student, matched by ID: first this exam's students in its
// order, then those only in a further exam, in that exam's order. A row
// without an ID, or a second row of one ID in an exam, cannot be matched
// and keeps a block of its own, so that no row is lost.
std::vector<TrackingBlock> trackingBlocks(const std::vector<std::vector<const UdtRow *>> &sorted)
{
    // With two exams holding the IDs 7, 9 and 9, 5, 9, four blocks result: 7 alone, 9 with both
    // exams, 5 in the second exam alone, and one for the second row of 9.
    const size_t n = sorted.size();
    std::vector<TrackingBlock> blocks;
    QHash<qint64, size_t> byId;
    for (size_t i = 0; i < n; ++i)
        for (const UdtRow *r : sorted[i]) {
            bool keyed = false;
            // keyed turns true when the ID converts to an integer; a null ID never gets that far,
            // and neither kind of failure may be looked up under 0.
            const qint64 id = r->id.isNull() ? 0 : r->id.toLongLong(&keyed);
            const auto found = keyed ? byId.constFind(id) : byId.constEnd();
            size_t b = 0;
            // The block is joined if its place for this exam is still free. A taken place means a
            // second row with this ID, which must not overwrite the first.
            if (found != byId.constEnd() && blocks[*found][i] == nullptr) {
                b = *found;
            } else {
                b = blocks.size();
                blocks.emplace_back(n, nullptr);
                // Just the first block of an ID is registered, so later exams join that one and
                // not the block of a repeated row.
                if (keyed && found == byId.constEnd())
                    byId.insert(id, b);
            }
            blocks[b][i] = r;
        }
    return blocks;
}

} // namespace

// All exams must carry the same items in the same order, because the captions come from the first
// one while each exam fills the columns from its own list.
ExportOutcome exportGenZhong(const QString &path, const std::vector<UdtRows> &exams, const QVector<qint16> &leftOut,
                             bool twoPapers, const UdtSort &sort, const Progress &progress)
{
    const int n = int(exams.size());
    // Chosen so that the progress stays within 100: the last exam reaches at most 50 + 2 * 25 =
    // 100 with two exams, 95 with three and 98 with four.
    const double factor = n <= 2 ? 25 : n == 3 ? 15 : 12;
    std::vector<std::vector<const UdtRow *>> sorted;
    for (const UdtRows &exam : exams)
        sorted.push_back(sortedTrackingRows(exam, leftOut, sort));
    const std::vector<TrackingBlock> blocks = trackingBlocks(sorted);

    WorkbookWriter book(path);
    book.addSheet();
    int written = 0;
    for (int i = 0; i < n; ++i) {
        const UdtRows &exam = exams[size_t(i)];
        const QStringList &items = exam.items;
        const int h = int(sorted[size_t(i)].size());
        if (h == 0)
            continue;
        // The exam label is in column 1 and the eight student values in columns 2 to 9, so the
        // first item starts at column 10 in both layouts. The second starts at 12, or at 14 with
        // two papers.
        auto itemCol = [&](int m) { return twoPapers ? 4 * m + 6 : 2 * m + 8; }; // m from 1
        if (i == 0) {
            book.setText(1, 1, QStringLiteral("考试类型"));
            const QStringList fixed = ScoreFile::fixedCaptions();
            for (int c = 0; c < fixed.size(); ++c)
                book.setText(1, c + 2, fixed[c]);
            for (int m = 1; m <= items.size(); ++m) {
                const QString &item = items[m - 1];
                int col = itemCol(m);
                if (twoPapers) {
                    if (!isUdtTotal(item)) {
                        book.setText(1, col, item + QStringLiteral("1"));
                        book.setText(1, col + 1, item + QStringLiteral("2"));
                    }
                    col += 2;
                }
                book.setText(1, col, item);
                book.setText(1, col + 1, getRankField(item));
            }
        }
        const QString label = exam.exam.xueqi + exam.exam.testt;
        int k = 0;
        for (size_t b = 0; b < blocks.size(); ++b) {
            const UdtRow *line = blocks[b][size_t(i)];
            if (!line)
                continue;
            progress.setValue(50 + (i + 1) * factor * k++ / h);
            const UdtRow &r = *line;
            const int row = 2 + n * int(b) + i;
            book.setText(row, 1, label);
            writeStudentColumns(book, row, studentOf(r), true, 2);
            for (int m = 1; m <= items.size(); ++m) {
                const size_t j = size_t(m - 1);
                int col = itemCol(m);
                if (twoPapers) {
                    scoreCell(book, row, col, r.paper1[j]);
                    scoreCell(book, row, col + 1, r.paper2[j]);
                    col += 2;
                }
                itemCell(book, row, col, items[m - 1], r.value[j]);
                ExportCell::number(book, row, col + 1, r.rank[j]);
            }
            // Counts lines and not students: a student present in three exams adds three.
            ++written;
        }
    }
    return {book.save(), written, 0};
}

namespace {

// Reads the stored rows of all exams with one list of items and extra fields, as the common
// columns and the sorting need. The main exam goes first, which makes its order lead the blocks.
ExportOutcome storedGenZhong(const QString &path, const GenZhongRequest &how, const std::vector<Exam> &more,
                             bool twoPapers, const Progress &progress)
{
    std::vector<UdtRows> exams;
    const QStringList extra = sortExtraFields(how.sort, how.items);
    const Exam &e = how.exam;
    exams.push_back(readUdtRows(e, how.items, twoPapers, extra));
    // A further exam gives just its semester and test; year and grade are those of the main exam,
    // so the tracking stays within one grade of one year.
    for (const Exam &m : more)
        exams.push_back(readUdtRows(Exam::of(e.year, m.xueqi, m.testt, e.grade), how.items, twoPapers, extra));
    return exportGenZhong(path, exams, how.leftOut, twoPapers, how.sort, progress);
}

} // namespace

// The digit in these names counts the further exams. The main one is added to them, so here a
// student's block has two lines.
ExportOutcome exportGenZhongToExcel1(const QString &path, const GenZhongRequest &how, const Exam &exam1,
                                     const Progress &progress)
{
    return storedGenZhong(path, how, {exam1}, false, progress);
}

ExportOutcome exportGenZhongToExcel2(const QString &path, const GenZhongRequest &how, const Exam &exam1,
                                     const Exam &exam2, const Progress &progress)
{
    return storedGenZhong(path, how, {exam1, exam2}, false, progress);
}

ExportOutcome exportGenZhongToExcel3(const QString &path, const GenZhongRequest &how, const Exam &exam1,
                                     const Exam &exam2, const Exam &exam3, const Progress &progress)
{
    return storedGenZhong(path, how, {exam1, exam2, exam3}, false, progress);
}

// The AB functions differ from the three above just in asking for the two paper columns, both when
// reading the rows and when laying out the sheet.
ExportOutcome exportGenZhongABToExcel1(const QString &path, const GenZhongRequest &how, const Exam &exam1,
                                     const Progress &progress)
{
    return storedGenZhong(path, how, {exam1}, true, progress);
}

ExportOutcome exportGenZhongABToExcel2(const QString &path, const GenZhongRequest &how, const Exam &exam1,
                                     const Exam &exam2, const Progress &progress)
{
    return storedGenZhong(path, how, {exam1, exam2}, true, progress);
}

ExportOutcome exportGenZhongABToExcel3(const QString &path, const GenZhongRequest &how, const Exam &exam1,
                                     const Exam &exam2, const Exam &exam3, const Progress &progress)
{
    return storedGenZhong(path, how, {exam1, exam2, exam3}, true, progress);
}
