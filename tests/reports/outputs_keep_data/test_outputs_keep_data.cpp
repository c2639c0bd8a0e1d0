// Every report output, on a generated grade, leaves the stored data as it
// was: the score rows of every exam, the two-paper rows, the roll and the
// students. The statistics range's Apply writes exactly the flags and, where
// its range needs them, the total and grade rank of the ticked subjects. And
// the totals of the engine, the stored total, the statistics library and the
// reports' working totals agree to the bit.
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "QtApp.h"
#include "TestSupport.h"

#include "core/Ranking.h"
#include "core/ScoreEngine.h"
#include "core/Selections.h"
#include "core/Totals.h"
#include "custom/UdtData.h"
#include "custom/UdtWorkbooks.h"
#include "examrooms/KaoShiBianPaiRpt.h"
#include "examrooms/RoomListChoices.h"
#include "examrooms/RoomListDefaults.h"
#include "examrooms/RoomPrintouts.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/package/PackageReader.h"
#include "platform/ui/Messages.h"
#include "reports/cards/CardLayouts.h"
#include "reports/division/DivisionReports.h"
#include "reports/framework/EvaluationFormula.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/StatsApply.h"
#include "reports/framework/StatsData.h"
#include "reports/framework/WorkingTotal.h"
#include "reports/headteacher_eval/EvalJob.h"
#include "reports/letters/LetterReports.h"
#include "reports/office/OfficeReport.h"
#include "reports/quality/QualityJob.h"
#include "reports/quality_docs/OverviewDocument.h"
#include "reports/qualitytracking/TrackingReport.h"
#include "reports/ranking/RankingFigures.h"
#include "reports/ranking/RankingReport.h"
#include "reports/scorebands/BandFigures.h"
#include "reports/scorebands/BandReport.h"
#include "reports/scoredetail/ScoreList.h"
#include "reports/scoredetail/StandardScores.h"
#include "reports/scoretracking/ScoreTracking.h"
#include "reports/teacher_eval/TeacherEvalReport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>
#include <bit>
#include <charconv>
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <gtest/gtest.h>

namespace {

// ---- the stored data, column by column ----

// A hash of each column of the tables ("tHSR.总分"), over the rows in rowid
// order, and the row count of each ("tHSR#rows"): two hashes that differ
// name the column that changed.
using Hashes = std::map<QString, QByteArray>;

void feed(QCryptographicHash &h, const QVariant &v)
{
    QByteArray bytes;
    if (v.isNull())
        bytes = "N";
    else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        bytes = "R" + QByteArray::number(v.toDouble(), 'g', 17);
    else if (v.typeId() == QMetaType::QString)
        bytes = "T" + QByteArray::number(v.toString().size()) + ":" + v.toString().toUtf8();
    else if (v.typeId() == QMetaType::QByteArray)
        bytes = "B" + QByteArray::number(v.toByteArray().size()) + ":" + v.toByteArray();
    else
        bytes = "I" + v.toString().toUtf8();
    h.addData(bytes + ";");
}

void addHashes(Hashes &out, const QString &table, const QString &where = {}, const QVariantList &params = {})
{
    Statement s(gDB, QStringLiteral("SELECT * FROM ") + quoteName(table)
                         + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)
                         + QStringLiteral(" ORDER BY rowid"));
    if (!params.isEmpty())
        s.bindAll(params);
    std::vector<std::unique_ptr<QCryptographicHash>> columns;
    for (int c = 0; c < s.columnCount(); ++c)
        columns.push_back(std::make_unique<QCryptographicHash>(QCryptographicHash::Sha1));
    qint64 rows = 0;
    while (s.step()) {
        ++rows;
        for (int c = 0; c < s.columnCount(); ++c)
            feed(*columns[size_t(c)], s.value(c));
    }
    for (int c = 0; c < s.columnCount(); ++c)
        out[table + QLatin1Char('.') + s.columnName(c)] = columns[size_t(c)]->result();
    out[table + QStringLiteral("#rows")] = QByteArray::number(rows);
}

const QStringList &storedTables()
{
    static const QStringList tables = {QStringLiteral("tHSR"), QStringLiteral("tABSR"), QStringLiteral("tXNCN"),
                                       QStringLiteral("tStu"), QStringLiteral("tte")};
    return tables;
}

Hashes storedData()
{
    Hashes out;
    for (const QString &table : storedTables())
        addHashes(out, table);
    return out;
}

// The keys whose hashes differ, added and dropped columns included.
QStringList changed(const Hashes &before, const Hashes &after)
{
    QStringList out;
    for (const auto &[key, hash] : before) {
        const auto it = after.find(key);
        if (it == after.end() || it->second != hash)
            out << key;
    }
    for (const auto &[key, hash] : after)
        if (!before.count(key))
            out << key;
    return out;
}

const QString kYuwen = QStringLiteral("语文");
const QString kShuxue = QStringLiteral("数学");
const QString kYingyu = QStringLiteral("英语");
const QString kTotal = QStringLiteral("总分");
const QStringList kThree = {kYuwen, kShuxue, kYingyu};

// ---- the outputs ----

struct OutputRun {
    RptSettings s;
    QString folder;
    ReportCanvas canvas;

    QString file(const QString &name) const { return QDir(folder).filePath(name); }

    // The canvas as the frame's outputs lay it out, and one export of it
    // (every format goes through the same pages).
    void canvasOf(const std::function<void(ReportCanvas &, const RptSettings &, const Progress &)> &layout)
    {
        ReportJob job;
        job.layout = layout;
        layoutReport(canvas, job, s, {});
        exportReport(canvas, CanvasFormat::Text, file(QStringLiteral("report.txt")));
    }
    void document(const std::function<void(const QString &, const RptSettings &, const Progress &)> &write)
    {
        write(file(QStringLiteral("report.docx")), s, {});
    }
};

using outputs::listExtras;
using outputs::totalBands;
using outputs::withTotalItem;

const QStringList kUdtItems = {kYuwen, kShuxue, kYingyu, kTotal};

struct OutputCase {
    const char *name;
    std::function<void(OutputRun &)> run;
    // The user-defined tables write their own totals and ranks when run.
    bool ownColumns = false;
};

void PrintTo(const OutputCase &c, std::ostream *os)
{
    *os << c.name;
}

using outputs::Writer;

std::function<void(OutputRun &)> asDocument(Writer write)
{
    return [write](OutputRun &r) { r.document(write); };
}

const std::vector<OutputCase> &outputCases()
{
    static const std::vector<OutputCase> cases = [] {
        std::vector<OutputCase> all;
        for (const outputs::CanvasOutput &o : outputs::canvasOutputs())
            all.push_back({o.name, [&o](OutputRun &r) {
                               r.s.page.kind = o.kind;
                               if (o.prepare)
                                   o.prepare(r.s);
                               r.canvasOf(o.layout);
                               if (o.document)
                                   r.document(o.document);
                           }});
        const std::vector<OutputCase> more = {
            // The documents of reports whose canvas is above.
            {"ScoreDetailDocument", asDocument([](auto &f, auto &s, auto &p) { writeScoresWord(f, s, listExtras(), p); })},
            {"StandardScoreDocument",
             asDocument([](auto &f, auto &s, auto &p) { writeStandardScoresWord(f, s, listExtras(), {}, p); })},
            {"LetterDetailDocument",
             asDocument([](auto &f, auto &s, auto &p) { writeABCDScoresDetailWord(f, s, listExtras(), {}, p); })},
            {"TwoExamTrackingDocument", asDocument([](auto &f, auto &s, auto &p) {
                 writeTwoTestGenZongWord(f, s, outputs::trackingExtras(outputs::oneExamBefore()), p);
             })},
            // The user-defined tables' workbooks, as their dialogs run them: the
            // rank columns of the items first, then the recompute where asked.
            {"CustomScoreSheet", [](OutputRun &r) {
                 addSubMingciColumns(u("tHSR"), kUdtItems, false);
                 const UdtRows data =
                     recomputeUdtRows({r.s.exam(), kUdtItems, {0}, false, RankStyle::Competition, {true, true, false, false}});
                 exportScoreBBToExcel(r.file(u("bb.xlsx")), data, {0}, {});
             }, true},
            {"CustomTwoPaperScoreSheet", [](OutputRun &r) {
                 addSubMingciColumns(u("tABSR"), kUdtItems, false);
                 const UdtRows data =
                     recomputeUdtRows({r.s.exam(), kUdtItems, {0}, true, RankStyle::Competition, {true, false, false, false}});
                 exportScoreBBABToExcel(r.file(u("ab.xlsx")), data, {0}, {});
             }, true},
            {"CustomAverageTable", [](OutputRun &r) {
                 addSubMingciColumns(u("tavgpm"), kUdtItems, true);
                 if (r.s.calcAgain) {
                     UdtRecompute q{r.s.exam(), kUdtItems, {0}, false, RankStyle::Competition, {true, false, false, false}};
                     q.rankRows = false;
                     calcAvgPm(recomputeUdtRows(q), {1, 2, 3}, {0}, RankStyle::Competition, {});
                 }
                 exportAvgPmToExcel(r.file(u("avg.xlsx")), r.s.exam(), {0}, kUdtItems, {});
             }, true},
            {"CustomTracking", [](OutputRun &r) {
                 addSubMingciColumns(u("tHSR"), kUdtItems, false);
                 if (!r.s.calcAgain) {
                     exportGenZhongToExcel1(r.file(u("track.xlsx")),
                                            {.exam = r.s.exam(), .leftOut = {0}, .items = kUdtItems, .sort = UdtSort{}},
                                            Exam::of(r.s.schoolYear, u("上学期"), u("期中考"), r.s.gradeName));
                     return;
                 }
                 std::vector<UdtRows> rows;
                 for (const Exam &exam : {r.s.exam(), Exam::of(r.s.schoolYear, u("上学期"), u("期中考"), r.s.gradeName)})
                     rows.push_back(recomputeUdtRows({exam, kUdtItems, {0}, false, RankStyle::Competition, {true, false, false, false}},
                                                     sortExtraFields(UdtSort{}, kUdtItems)));
                 exportGenZhong(r.file(u("track.xlsx")), rows, {0}, false, UdtSort{}, {});
             }, true},
        };
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }();
    return cases;
}

// What a user-defined table may write: its n-subject totals and the rank
// columns of its items.
bool ownColumn(const QString &key)
{
    const QString table = key.section(QLatin1Char('.'), 0, 0);
    const QString field = key.section(QLatin1Char('.'), 1);
    if (table != QStringLiteral("tHSR") && table != QStringLiteral("tABSR"))
        return false;
    for (int n = 3; n <= 6; ++n)
        if (field == nTotalField(n) || field == getRankField(nTotalField(n)))
            return true;
    for (const QString &item : kUdtItems)
        if (!isUdtTotal(item) && field == getRankField(item))
            return true;
    return false;
}

struct OutputsFixture : OutputsSchoolFixture {


    // With a footnote, so that every output lays one out.
    RptSettings settings(bool calcAgain) const
    {
        RptSettings s = OutputsSchoolFixture::settings(calcAgain);
        s.footnoteStyle.text = u("说明");
        return s;
    }
};

struct OutputKeepsData : OutputsFixture, ::testing::WithParamInterface<std::tuple<OutputCase, bool>> {};

TEST_P(OutputKeepsData, StoredRowsStayAsTheyWere)
{
    const auto &[c, calcAgain] = GetParam();
    const Hashes before = storedData();
    OutputRun run{settings(calcAgain), folder.path(), {}};
    ASSERT_NO_THROW(c.run(run));
    const Hashes after = storedData();
    QStringList changes = changed(before, after);
    if (c.ownColumns)
        changes.removeIf(ownColumn);
    EXPECT_TRUE(changes.isEmpty()) << "changed: " << changes.join(u(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, OutputKeepsData,
                         ::testing::Combine(::testing::ValuesIn(outputCases()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<OutputKeepsData::ParamType> &info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) ? "_Recomputed" : "_AsStored");
                         });

// The user-defined tables do write their own columns: the exception above
// is not a blanket one.
TEST_F(OutputsFixture, CustomScoreSheetWritesItsOwnTotalsAndRanks)
{
    const Hashes before = storedData();
    recomputeUdtRows({mainExam(), kUdtItems, {0}, false, RankStyle::Competition, {true, false, false, false}});
    const QStringList changes = changed(before, storedData());
    EXPECT_TRUE(changes.contains(u("tHSR.三科总分"))) << changes.join(u(", ")).toStdString();
    EXPECT_TRUE(changes.contains(u("tHSR.语文排名"))) << changes.join(u(", ")).toStdString();
    for (const QString &key : changes)
        EXPECT_TRUE(ownColumn(key)) << key.toStdString();
}

// ---- the statistics range's Apply ----

struct ApplyCase {
    const char *name;
    int range, scope;
    const char *threshold, *limit;
    QStringList mayChange; // tHSR columns of the exam that Apply writes
};

void PrintTo(const ApplyCase &c, std::ostream *os)
{
    *os << c.name;
}

struct StatsApplyWrites : OutputsFixture, ::testing::WithParamInterface<ApplyCase> {};

TEST_P(StatsApplyWrites, ExactlyTheFlagsAndWhatTheRangeNeeds)
{
    const ApplyCase &c = GetParam();
    const Exam exam = mainExam();
    const QString ofExam = u("[Year]=? AND [XueQi]=? AND [TestT]=? AND [Grade]=?");
    const QString otherExams = u("NOT (") + ofExam + u(")");
    const QVariantList key = {exam.year, exam.xueqi, exam.testt, int(exam.gcode)};

    Hashes before = storedData(), beforeOthers;
    addHashes(beforeOthers, u("tHSR"), otherExams, key);
    // A ranking writes the rows it ranks; the others keep their rank.
    const ExamScores rows(exam, kThree);
    std::vector<std::optional<qint32>> ranksBefore;
    for (qint64 rowid : rows.rowid) {
        const QVariant v = gDB.scalar(u("SELECT [年段名次] FROM tHSR WHERE rowid=?"), {rowid});
        ranksBefore.push_back(v.isNull() ? std::nullopt : std::optional<qint32>(v.toInt()));
    }

    StatsApplyRequest r;
    r.range = c.range;
    r.scope = c.scope;
    r.zongFen = QString::fromUtf8(c.threshold).toFloat();
    r.njMingci = QString::fromUtf8(c.limit).toInt();
    r.subjects = kThree;
    r.unselClasses = {0};
    const StatsApplyResult result = applyStatsRange(exam, r);
    ASSERT_TRUE(result.applied) << result.message.toStdString();

    // Nothing beyond the columns the range writes, and those only in the
    // exam's own rows.
    QStringList expected;
    for (const QString &field : c.mayChange)
        expected << u("tHSR.") + field;
    QStringList changes = changed(before, storedData());
    for (const QString &key : std::as_const(changes))
        EXPECT_TRUE(expected.contains(key)) << "changed: " << key.toStdString();
    Hashes afterOthers;
    addHashes(afterOthers, u("tHSR"), otherExams, key);
    EXPECT_EQ(changed(beforeOthers, afterOthers), QStringList());

    // And those columns hold what the range says, row by row: the total of
    // the ticked subjects, its grade rank, the flag by scope and range.
    const std::vector<std::optional<float>> totals = rows.totals(TotalTerms::plain(kThree));
    const RankScope ranked = RankScope::ofGrade({0}, c.scope);
    std::vector<std::optional<qint32>> ranks = ranksOf(rows, totals, ranked, RankStyle::Competition);
    for (size_t i = 0; i < rows.size(); ++i)
        if (c.range != 2 || !ranked.contains(rows.cls[i], rows.benxiao[i]))
            ranks[i] = ranksBefore[i];
    const float threshold = QString::fromUtf8(c.threshold).toFloat();
    const int limit = QString::fromUtf8(c.limit).toInt();
    ASSERT_GT(rows.size(), 0u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto stored = gDB.rows(u("SELECT [blnTongji],[总分],[年段名次] FROM tHSR WHERE rowid=?"), {rows.rowid[i]});
        ASSERT_EQ(stored.size(), 1u);
        const bool inScope = c.scope == 0 || (c.scope == 1) == (rows.benxiao[i].value_or(0) != 0);
        bool flag = inScope;
        if (c.range == 1)
            flag = inScope && *totals[i] >= threshold;
        if (c.range == 2)
            flag = inScope && ranks[i] && *ranks[i] <= limit;
        EXPECT_EQ(stored[0][0].toInt() != 0, flag) << "row " << i;
        if (c.mayChange.contains(kTotal)) {
            EXPECT_EQ(stored[0][1].toFloat(), *totals[i]) << "row " << i;
        }
        EXPECT_EQ(stored[0][2].isNull() ? std::optional<qint32>() : std::optional<qint32>(stored[0][2].toInt()),
                      ranks[i])
                << "row " << i;
    }
    // The generated totals are over nine subjects: a range that totals the
    // three did write.
    EXPECT_EQ(changes.contains(u("tHSR.总分")), c.mayChange.contains(kTotal));
}

INSTANTIATE_TEST_SUITE_P(
    EveryRange, StatsApplyWrites,
    ::testing::Values(
        // Every row counts: only the flags are set, by scope.
        ApplyCase{"AllOfOwnSchool", 0, 1, "300", "240", {u("blnTongji")}},
        // The threshold is on the total of the ticked subjects, which is
        // stored first.
        ApplyCase{"TotalAbove", 1, 0, "200", "240", {u("blnTongji"), kTotal}},
        // The grade limit is on the rank of that total, both stored.
        ApplyCase{"GradeTop", 2, 0, "300", "10", {u("blnTongji"), kTotal, u("年段名次")}},
        ApplyCase{"GradeTopOfOtherSchools", 2, 2, "300", "5", {u("blnTongji"), kTotal, u("年段名次")}},
        // The class limits are set by the class top-X dialog; Apply resets
        // the flags by scope.
        ApplyCase{"ClassTopX", 3, 0, "300", "240", {u("blnTongji")}}),
    [](const ::testing::TestParamInfo<ApplyCase> &info) { return std::string(info.param.name); });

// ---- one total everywhere ----

// With coefficients 1.2, 0.7 and 0.6, scores whose products are not exact
// in single precision: the engine, the stored total, the statistics
// library and the reports' working totals all add them the same way.
TEST_F(OutputsFixture, EveryFamilySumsToTheSameSingle)
{
    const Exam exam = mainExam();
    const float factors[] = {1.2f, 0.7f, 0.6f};
    for (int k = 0; k < 3; ++k)
        gDB.exec(u("UPDATE tsubdim SET [discount]=? WHERE [Subject]=? AND [Grade]=? AND [year]=?"),
                 {factors[k], kThree[k], int(exam.gcode), exam.year});
    const qint64 rowid = gDB.scalar(u("SELECT rowid FROM tHSR WHERE [Year]=? AND [XueQi]=? AND [TestT]=? AND [Grade]=? "
                                      "ORDER BY rowid LIMIT 1"),
                                    {exam.year, exam.xueqi, exam.testt, int(exam.gcode)})
                             .toLongLong();
    gDB.exec(u("UPDATE tHSR SET [语文]='14.3', [数学]='109', [英语]='45.9' WHERE rowid=?"), {rowid});

    // The engine.
    const TotalTerms terms = TotalTerms::of(exam.year, exam.grade, kThree, true);
    ASSERT_EQ(terms.factors, std::vector<float>({1.2f, 0.7f, 0.6f}));
    const ExamScores rows(exam, kThree);
    const size_t at = size_t(std::find(rows.rowid.begin(), rows.rowid.end(), rowid) - rows.rowid.begin());
    ASSERT_LT(at, rows.size());
    const float engine = *rows.totals(terms)[at];
    EXPECT_NEAR(engine, 121.0f, 0.001f);

    struct Found {
        const char *where;
        float value;
    };
    std::vector<Found> found;
    // The statistics library.
    found.push_back({"workingSums", *workingSums(exam, kThree, true).value(rowid)});
    // The ranking reports' working total.
    {
        const auto t = stats::examTable(exam);
        const size_t i = size_t(std::find(t->rowid.begin(), t->rowid.end(), rowid) - t->rowid.begin());
        found.push_back({"ranking totalValues", *totalValues(*t, kThree, true)[i]});
    }
    RptSettings s = settings(true);
    s.useDiscount = true;
    const auto readTotal = [&] {
        const auto t = stats::examTable(exam);
        const size_t i = size_t(std::find(t->rowid.begin(), t->rowid.end(), rowid) - t->rowid.begin());
        return t->field(kTotal)->value[i];
    };
    // The score-band reports' working total, as their statistics read it.
    {
        const BandCounter counter(exam, bandFieldOf(s, totalBands(false)));
        found.push_back({"score bands", readTotal()});
    }
    // The quality overview's, likewise.
    {
        RptSettings q = s;
        withTotalItem(q);
        const auto working = workingTotal(q);
        ASSERT_NE(working, nullptr);
        found.push_back({"quality overview", readTotal()});
    }
    // The stored total.
    calcZongFen(exam, kTotal, kThree, {.withCoefficient = true, .stream = std::nullopt});
    found.push_back({"calcZongFen", gDB.scalar(u("SELECT [总分] FROM tHSR WHERE rowid=?"), {rowid}).toFloat()});

    for (const Found &f : found)
        EXPECT_EQ(std::bit_cast<quint32>(f.value), std::bit_cast<quint32>(engine))
            << f.where << ": " << f.value << " against " << engine;
}

// ---- every single printed as its shortest decimal ----

// The figures of a text printed with more digits than the single they stand
// for needs: "92.10001" where the total is 92.1, "393.3999938964844".
// Trailing zeros of a fixed pattern ("85.50") are no extra digits.
QStringList overlongSingles(const QString &text)
{
    static const QRegularExpression figure(QStringLiteral("(?<![\\d.])\\d+\\.\\d+(?![\\d.])"));
    QStringList out;
    for (const auto &m : figure.globalMatch(text)) {
        QString shown = m.captured(0);
        while (shown.endsWith(u'0'))
            shown.chop(1);
        if (shown.endsWith(u'.'))
            shown.chop(1);
        if (shown.size() > singleText(float(shown.toDouble())).size())
            out << m.captured(0);
    }
    return out;
}

// What a reader of the file sees: the texts of a .txt, the cell values and
// strings of a workbook, the runs of a document.
QString readableText(const QString &file)
{
    if (file.endsWith(u(".txt")))
        return QString::fromUtf8(readFile(file));
    static const QRegularExpression value(QStringLiteral("<(?:v|t|w:t)(?: [^>]*)?>([^<]*)</"));
    const PackageReader package(file, readFile(file));
    QString out;
    for (const QString &part : package.partNames()) {
        if (!part.endsWith(u(".xml")))
            continue;
        for (const auto &m : value.globalMatch(QString::fromUtf8(package.read(part))))
            out += m.captured(1) + u'\n';
    }
    return out;
}

// With coefficients 1.2, 0.7 and 0.6 and the outputs computing afresh, the
// totals are running sums a binary step or two off their figures (92.10001
// for 92.1); so are their differences. Every output, in every file it
// writes, prints each as the figure.
TEST_F(OutputsFixture, EverySinglePrintsAsItsShortestDecimal)
{
    const Exam exam = mainExam();
    const float factors[] = {1.2f, 0.7f, 0.6f};
    for (int k = 0; k < 3; ++k)
        gDB.exec(u("UPDATE tsubdim SET [discount]=? WHERE [Subject]=? AND [Grade]=? AND [year]=?"),
                 {factors[k], kThree[k], int(exam.gcode), exam.year});
    // Two students' totals below 100, where seven digits show the running
    // sum's tail: 68.85001 and 84.14001 in this exam, 77.49001 in the
    // others, which the tracking sheets compare with.
    QVariantList ids;
    for (const QVariantList &row :
         gDB.rows(u("SELECT [ID] FROM tHSR WHERE [Year]=? AND [XueQi]=? AND [TestT]=? AND [Grade]=? "
                    "ORDER BY rowid LIMIT 2"),
                  {exam.year, exam.xueqi, exam.testt, int(exam.gcode)}))
        ids << row[0];
    ASSERT_EQ(ids.size(), 2);
    const char *const now[2][3] = {{"30.1", "33.3", "15.7"}, {"25.7", "50", "30.5"}};
    for (int k = 0; k < 2; ++k) {
        gDB.exec(u("UPDATE tHSR SET [语文]='25.7', [数学]='40.5', [英语]='30.5' WHERE [ID]=?"), {ids[k]});
        gDB.exec(
            u("UPDATE tHSR SET [语文]=?, [数学]=?, [英语]=? WHERE [ID]=? AND [Year]=? AND [XueQi]=? AND [TestT]=?"),
            {u(now[k][0]), u(now[k][1]), u(now[k][2]), ids[k], exam.year, exam.xueqi, exam.testt});
    }
    // The fixture: totals whose single is not the figure's nearest.
    int offTheFigure = 0;
    for (const auto &total : ExamScores(exam, kThree).totals(TotalTerms::of(exam.year, exam.grade, kThree, true))) {
        if (!total)
            continue;
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof buf, *total).ptr;
        offTheFigure += QString::fromLatin1(buf, int(end - buf)) != singleText(*total);
    }
    ASSERT_GT(offTheFigure, 0) << "no total a step off its figure";

    for (const OutputCase &c : outputCases()) {
        SCOPED_TRACE(c.name);
        const QString sub = folder.file(QString::fromUtf8(c.name));
        QDir().mkpath(sub);
        RptSettings s = settings(true);
        s.useDiscount = true;
        OutputRun run{s, sub, {}};
        ASSERT_NO_THROW(c.run(run));
        if (run.canvas.run().count() > 0)
            exportReport(run.canvas, CanvasFormat::Xlsx, run.file(u("report.xlsx")));
        int files = 0;
        for (QDirIterator it(sub, QDir::Files); it.hasNext();) {
            const QString file = it.next();
            ++files;
            const QStringList overlong = overlongSingles(readableText(file));
            EXPECT_TRUE(overlong.isEmpty())
                << QFileInfo(file).fileName().toStdString() << ": " << overlong.mid(0, 5).join(u(", ")).toStdString();
        }
        EXPECT_GT(files, 0);
    }
}

} // namespace
