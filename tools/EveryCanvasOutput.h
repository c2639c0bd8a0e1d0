#pragma once

// Every report the program lays out on the canvas, with the options its
// dialog would hand it, the paper the dialog opens with, and the
// word-processor file of the same report where it has one. One table for
// the tests that run every output and for the benchmark that times them;
// what differs between their grades (the subjects ticked, the exams
// compared) is chosen by the caller.

#include "division/DicMol.h"
#include "examrooms/KaoShiBianPaiRpt.h"
#include "examrooms/RoomListChoices.h"
#include "examrooms/RoomListDefaults.h"
#include "examrooms/RoomPrintouts.h"
#include "reports/cards/CardLayouts.h"
#include "reports/division/DivisionReports.h"
#include "reports/framework/EvaluationFormula.h"
#include "reports/framework/ReportJob.h"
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

#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

namespace outputs {

// What the dialogs are set to on a grade: the subjects ticked (the first is
// the single subject of the subject bands) and the exams before the main one
// that the reports compare with.
struct OutputChoices {
    QStringList subjects;
    // The two-exam sheet's and the quality tracking's.
    TrackedExam compared;
    // The multi-exam sheet's three.
    QVector<TrackedExam> others;
    // The multi-exam cards' four places, the main exam among them.
    CardExams cardExams;
};

// ---- the options of the dialogs ----

// The student, the ranks, the total and the subjects, over the whole grade.
inline ScoreListExtras listExtras(const QStringList &subjects)
{
    ScoreListExtras x;
    x.clsScope = QStringLiteral("全年段");
    x.selCols = QStringList{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("班名"),
                            QStringLiteral("段名"), QStringLiteral("总分")}
                + subjects;
    return x;
}

inline ScoreListExtras totalsOneTwoExtras(const QStringList &subjects)
{
    ScoreListExtras x = listExtras(subjects);
    x.showZFOneTwo = true;
    x.selCols = QStringList{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("总分一"),
                            QStringLiteral("总分二"), QStringLiteral("段名一"), QStringLiteral("段名二"),
                            QStringLiteral("班名一"), QStringLiteral("班名二")}
                + subjects;
    return x;
}

inline const QStringList &letters()
{
    static const QStringList l = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                  QStringLiteral("E")};
    return l;
}

inline TrackingExtras trackingExtras(const QStringList &subjects, const QVector<TrackedExam> &others)
{
    return TrackingExtras{listExtras(subjects), others};
}

inline BandSettings totalBands(bool fromGrid)
{
    BandSettings b;
    b.bands = fromGrid ? BandList::ofRows({{400, 450}, {300, 399.9f}, {200, 299.9f}, {0, 199.9f}})
                       : BandList::ofSteps(450, 150, 30);
    return b;
}
inline BandSettings subjectBands(const QString &subject)
{
    BandSettings b;
    b.bands = BandList::ofSteps(150, 0, 10);
    b.field = subject;
    b.singleSubject = true;
    return b;
}
inline EachSubSettings eachSubjectBands()
{
    EachSubSettings e;
    e.steps = BandList::ofSteps(150, 0, 10);
    return e;
}

inline SegmentTable firstSegments()
{
    SegmentTable t;
    const float bounds[6][2] = {{90, 0}, {80, 89.9f}, {70, 79.9f}, {60, 69.9f}, {50, 59.9f}, {50, -2}};
    for (size_t i = 0; i < 6; ++i)
        t[i] = {bounds[i][0], bounds[i][1]};
    return t;
}
inline QualityExtras qualityExtras()
{
    QualityExtras x;
    x.segments = firstSegments();
    x.withTotal = true;
    return x;
}
inline QualityTrackingExtras qualityTrackingExtras(const TrackedExam &compared)
{
    QualityTrackingExtras x;
    static_cast<QualityExtras &>(x) = qualityExtras();
    x.semesterEx = compared.semester;
    x.examTypeEx = compared.examType;
    return x;
}
// The dialogs with a total item list "总分" after the ticked subjects.
inline void withTotalItem(RptSettings &s)
{
    s.subjects << QStringLiteral("总分");
}

inline TeacherEvalOptions teacherEvalOptions()
{
    TeacherEvalOptions o;
    o.segments = firstSegments();
    o.rows = evaluation::defaultRows();
    return o;
}
inline EvalOptions headEvalOptions(EvalForm form)
{
    EvalOptions o;
    o.form = form;
    o.extras = qualityExtras();
    o.rows = evaluation::defaultRows();
    return o;
}

inline RoomListSettings roomList(bool byClass, qint32 room = 0)
{
    RoomListSettings r;
    r.classLabel = allClassesItem();
    r.room = room;
    r.fields = byClass ? classListFields() : roomListFields();
    r.sortCaption = byClass ? classListFields().value(0) : roomListSortKeys().value(0);
    return r;
}

// ---- the outputs ----

using Layout = std::function<void(ReportCanvas &, const RptSettings &, const Progress &)>;
using Writer = std::function<void(const QString &, const RptSettings &, const Progress &)>;

// The papers the dialogs open with besides A4.
inline const char *const kB5 = "B5(18.2 x 25.7厘米)";
inline const char *const kTabloid = "Tabloid(27.94 x 43.18厘米)";

// A report on the canvas: its name in the tests, the report kind its dialog
// sets, what its dialog changes in the shared settings, its steps, and the
// paper its dialog opens with.
struct CanvasOutput {
    const char *name;
    int kind;
    std::function<void(RptSettings &)> prepare; // may be empty
    Layout layout;
    Writer document; // empty when the report has none
    const char *paper = "A4(21.0 x 29.7厘米)";
};

inline void doorSignFace(RptSettings &s)
{
    s.headerStyle.font = CanvasFont{QStringLiteral("楷体_GB2312"), 72};
    s.headerStyle.font.Bold = true;
}

inline std::vector<CanvasOutput> canvasOutputsFor(const OutputChoices &n)
{
    const QStringList subjects = n.subjects;
    const ScoreListExtras list = listExtras(subjects);
    const ScoreListExtras oneTwo = totalsOneTwoExtras(subjects);
    // The ranking list: the score list from the highest total down.
    ScoreListExtras ranked = list;
    ranked.sortItem = QStringLiteral("总分");
    ranked.sortAscending = false;
    const TrackingExtras two = trackingExtras(subjects, {n.compared});
    const TrackingExtras more = trackingExtras(subjects, n.others);
    const BandSettings subject = subjectBands(subjects.value(0));
    const auto tracked = [compared = n.compared] { return qualityTrackingExtras(compared); };
    const CardExams exams = n.cardExams;
    QStringList blankFields = {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别")};
    blankFields += subjects;
    return {
        // The score lists and strips.
        {"ScoreListLines", 3, {}, [=](auto &c, auto &s, auto &p) { buildScoreList(c, ScoreListKind::List, ScoreListStyle::Lines, s, list, p); }, {}},
        {"ScoreListBoxes", 3, {}, [=](auto &c, auto &s, auto &p) { buildScoreList(c, ScoreListKind::List, ScoreListStyle::Boxes, s, list, p); }, {}},
        {"ScoreRanking", 4, {}, [=](auto &c, auto &s, auto &p) { buildScoreList(c, ScoreListKind::List, ScoreListStyle::Lines, s, ranked, p); }, {}},
        {"ScoreStripsLines", 5, {}, [=](auto &c, auto &s, auto &p) { buildScoreList(c, ScoreListKind::Strips, ScoreListStyle::Lines, s, list, p); }, {}},
        {"ScoreStripsBoxes", 5, {},
         [=](auto &c, auto &s, auto &p) { buildScoreList(c, ScoreListKind::Strips, ScoreListStyle::Boxes, s, list, p); }, {}},
        {"ScoreListTotalsOneTwo", 3, {},
         [=](auto &c, auto &s, auto &p) { buildScoreList(c, ScoreListKind::List, ScoreListStyle::Lines, s, oneTwo, p); }, {}},
        {"StandardScoreSheet", 18, {},
         [=](auto &c, auto &s, auto &p) { buildStandardScoresRpt(c, s, list, {}, p); }, {}},
        // The letter-grade reports.
        {"LetterListLines", 21, {},
         [=](auto &c, auto &s, auto &p) { buildLetterList(c, ScoreListKind::List, ScoreListStyle::Lines, s, list, letters(), p); }, {}},
        {"LetterListBoxes", 21, {},
         [=](auto &c, auto &s, auto &p) { buildLetterList(c, ScoreListKind::List, ScoreListStyle::Boxes, s, list, letters(), p); }, {}},
        {"LetterStripsLines", 21, {},
         [=](auto &c, auto &s, auto &p) { buildLetterList(c, ScoreListKind::Strips, ScoreListStyle::Lines, s, list, letters(), p); }, {}},
        {"LetterStripsBoxes", 21, {},
         [=](auto &c, auto &s, auto &p) { buildLetterList(c, ScoreListKind::Strips, ScoreListStyle::Boxes, s, list, letters(), p); }, {}},
        {"LetterDetailSheet", 22, {},
         [=](auto &c, auto &s, auto &p) { buildABCDScoresDetailRpt(c, s, list, {}, p); }, {}},
        // The score tracking sheets.
        {"TwoExamTracking", 19, {},
         [=](auto &c, auto &s, auto &p) { buildTwoTestGenZongRpt(c, s, two, p); }, {}, kTabloid},
        {"MultiExamTracking", 20, {},
         [=](auto &c, auto &s, auto &p) { buildMoreTestGenZongRpt(c, s, more, p); }, {}, kTabloid},
        // The score-band reports.
        {"TotalBands", 2, {}, [](auto &c, auto &s, auto &p) { buildFenShuduanRpt(c, s, totalBands(false), p); },
         [](auto &f, auto &s, auto &p) { writeFenShuduanWord(f, s, totalBands(false), p); }},
        {"TotalBandsFromGrid", 2, {}, [](auto &c, auto &s, auto &p) { buildFenShuduanRpt(c, s, totalBands(true), p); },
         [](auto &f, auto &s, auto &p) { writeFenShuduanWord(f, s, totalBands(true), p); }},
        {"SubjectBands", 25, {}, [=](auto &c, auto &s, auto &p) { buildFenShuduanRpt(c, s, subject, p); }, {}},
        {"EachSubjectBands", 27, {},
         [](auto &c, auto &s, auto &p) { buildEachSubFenBuRpt(c, s, eachSubjectBands(), p); },
         [](auto &f, auto &s, auto &p) { writeEachSubFenBuWord(f, s, eachSubjectBands(), p); }},
        // The teaching-quality overview and its tracking.
        {"QualityCross", 1, withTotalItem, overviewJob(OverviewForm::Cross, qualityExtras).layout,
         [](auto &f, auto &s, auto &p) {
             installOverviewDocumentWriters();
             writeOverviewDocument(OverviewForm::Cross, f, s, qualityExtras(), p);
         }},
        {"QualitySegment", 1, withTotalItem, overviewJob(OverviewForm::Segment, qualityExtras).layout,
         [](auto &f, auto &s, auto &p) {
             installOverviewDocumentWriters();
             writeOverviewDocument(OverviewForm::Segment, f, s, qualityExtras(), p);
         }},
        {"QualityTrackingCross", 23, withTotalItem, trackingJob(TrackingForm::Cross, tracked).layout,
         trackingJob(TrackingForm::Cross, tracked).document},
        {"QualityTrackingSegment", 23, withTotalItem, trackingJob(TrackingForm::Segment, tracked).layout,
         trackingJob(TrackingForm::Segment, tracked).document},
        // The evaluations and the education office's table.
        {"TeacherEvaluation", 11, {},
         [](auto &c, auto &s, auto &p) { buildJiaoShiPingGuRpt(c, s, teacherEvalOptions(), p); },
         [](auto &f, auto &s, auto &p) { writeJiaoShiPingGuWord(f, s, teacherEvalOptions(), p); }},
        {"HeadTeacherEvaluationCross", 12, withTotalItem,
         headTeacherEvaluationJob([] { return headEvalOptions(EvalForm::Cross); }).layout,
         headTeacherEvaluationJob([] { return headEvalOptions(EvalForm::Cross); }).document},
        {"HeadTeacherEvaluationSegment", 12, withTotalItem,
         headTeacherEvaluationJob([] { return headEvalOptions(EvalForm::Segment); }).layout,
         headTeacherEvaluationJob([] { return headEvalOptions(EvalForm::Segment); }).document},
        {"EducationOfficeTable", 10, {}, shangJiaoJob([] { return ShangJiaoExtras{}; }).layout,
         shangJiaoJob([] { return ShangJiaoExtras{}; }).document},
        // The ranking reports.
        {"TopN", 6, {},
         [](auto &c, auto &s, auto &p) { buildZFQianNRpt(c, s, TopNSettings{{5, 10, 20}, RankStyle::Competition}, p); },
         [](auto &f, auto &s, auto &p) { writeZFQianNWord(f, s, TopNSettings{{5, 10, 20}, RankStyle::Competition}, p); }},
        {"BothEnds", 28, {},
         [](auto &c, auto &s, auto &p) { buildLiangDuanFBRpt(c, s, BothEndsSettings{5, 5, 0, RankStyle::Competition}, p); },
         [](auto &f, auto &s, auto &p) {
             writeLiangDuanFBWord(f, s, BothEndsSettings{5, 5, 0, RankStyle::Competition}, p);
         }},
        {"RankBands", 29, {},
         [](auto &c, auto &s, auto &p) {
             buildMingciDetailRpt(c, s, RankBandSettings{1, 24, 6, RankStyle::Competition, false}, p);
         },
         [](auto &f, auto &s, auto &p) {
             writeMingciDetailWord(f, s, RankBandSettings{1, 24, 6, RankStyle::Competition, false}, p);
         }},
        {"SubjectRankBands", 30, {},
         [](auto &c, auto &s, auto &p) {
             buildMingciDetailRpt(c, s, RankBandSettings{1, 24, 6, RankStyle::Competition, true}, p);
         },
         [](auto &f, auto &s, auto &p) {
             writeMingciDetailWord(f, s, RankBandSettings{1, 24, 6, RankStyle::Competition, true}, p);
         }},
        // The division roster and total distribution, on the division rows.
        {"DivisionRoster", 7, {},
         stsNameJob([] {
             return StsNameOptions{1, 2, {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别")}};
         }).layout,
         {}, kTabloid},
        {"DivisionTotals", 9,
         [](RptSettings &s) {
             s.semester = dicXueqi();
             s.examType = dicTestt();
         },
         fenBuJob([subjects] {
             FenBuOptions o;
             o.plan.subjects1 = subjects;
             o.plan.science = {0};
             o.plan.arts = {0};
             o.bands = {150, 450, 30};
             return o;
         }).layout,
         {}, kTabloid},
        // The exam-room lists and printouts.
        {"RoomListByClass", 13, {}, [](auto &c, auto &s, auto &p) { rptKaoShiByCls(c, s, roomList(true), p); }, {}},
        {"RoomListByRoom", 14, {}, [](auto &c, auto &s, auto &p) { rptKaoShiByKS(c, s, roomList(false), p); }, {}},
        // Style ② draws the plan of one room; its dialog lays the list out in
        // two halves when asked for two columns.
        {"RoomListWithDesks", 14, {},
         [](auto &c, auto &s, auto &p) { rptKaoShiByKSEx(c, s, roomList(false, 1), p); }, {}},
        {"RoomListWithDesksInColumns", 14, {},
         [](auto &c, auto &s, auto &p) {
             RoomListSettings r = roomList(false, 1);
             r.columns = 2;
             rptKaoShiByKSExCols(c, s, r, p);
         },
         {}},
        {"RoomBlankScoreSheet", 14, {},
         [](auto &c, auto &s, auto &p) { rptTestScoreBlank(c, s, roomList(false, 1), p); }, {}},
        {"SeatingChart", 16, {}, [](auto &c, auto &s, auto &p) { rptKaoShiPaiLie(c, s, roomList(false, 1), p); }, {}},
        {"ExamCards", 17, {}, [](auto &c, auto &s, auto &p) { rptKaoShiZheng(c, s, roomList(false), p); }, {}, kB5},
        {"DeskLabels", 15, {}, [](auto &c, auto &s, auto &p) { rptZhuoMianTieTiao(c, s, roomList(false, 1), p); }, {}},
        {"DeskLabelsFramed", 15, {},
         [](auto &c, auto &s, auto &p) { rptZhuoMianTieTiaoEx(c, s, roomList(false, 1), p); }, {}},
        // The sign in the dialog's own face, 楷体 72 pt bold.
        {"DoorSigns", 14, doorSignFace,
         [](auto &c, auto &s, auto &p) { rptKaoShiMenQian(c, s, roomList(false, 1), p); }, {}, kB5},
        // The blank sheet and the report cards.
        {"BlankScoreSheet", 8, {},
         [=](auto &c, auto &s, auto &) { buildBlankScoreRpt(c, s, {1, 2, blankFields}); }, {}},
        {"SingleExamCards", 24, {},
         [=](auto &c, auto &s, auto &p) {
             buildSinScoreRpt(c, s, SinScoreExtras{-1, s.calcAgain, subjects, s.classes, s.unselClasses}, p);
         },
         {}, kB5},
        {"MultiExamCards", 26, {},
         [=](auto &c, auto &s, auto &p) {
             fillMoreSr(MoreSrRequest{s.schoolYear, s.gradeName, exams, s.calcAgain, s.classes, s.unselClasses,
                                      subjects, s.stsFanWei},
                        p);
             buildMoreScoreRpt(c, s, MoreScoreExtras{-1, subjects, s.unselClasses, exams}, p);
         },
         {}},
    };
}

} // namespace outputs
