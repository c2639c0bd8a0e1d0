// A school's ordinary data at the dialogs' own page (A4 portrait, margins
// of 1.5 cm): a teacher's three-character name, the blank sheet's two lists
// a page with most subjects ticked, and scores an older file still holds
// that the program no longer takes in. Each report lays out whole, never
// refused.
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "TestSupport.h"

#include "platform/base/AppError.h"
#include "platform/canvas/PageCheck.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportPage.h"

#include <gtest/gtest.h>

namespace {

struct OrdinaryData : OutputsSchoolFixture {
    int classes = 3;
    QString schoolTemplate() const override
    {
        return classes == 3 ? outputsSchoolTemplate() : longNamesSchoolTemplate(classes);
    }
    // A4 portrait at 1.5 cm, the dialogs' page header and footer of 1 cm.
    RptSettings a4(int kind, const QStringList &subjects = outputs::threeSubjects()) const
    {
        RptSettings s = printedSettings(kind, 21.0f, 29.7f, false, 9, classes);
        s.subjects = subjects;
        s.headerHeight = s.footerHeight = 1.0f;
        const PrintArea area = computePrintArea(s.page, s.headerHeight, s.footerHeight, 0, 400);
        s.printWidth = area.printWidth;
        s.printHeight = area.printHeight;
        return s;
    }

    static const outputs::CanvasOutput &output(const std::vector<outputs::CanvasOutput> &all, const char *name)
    {
        for (const outputs::CanvasOutput &o : all)
            if (std::string(o.name) == name)
                return o;
        throw std::runtime_error(std::string("no output ") + name);
    }

    // The refusal or the first fault the page check finds; empty when the
    // pages are whole.
    static std::string refusalOf(const outputs::CanvasOutput &o, const RptSettings &s)
    {
        ReportCanvas canvas;
        try {
            outputs::layOutOutput(canvas, o, s);
        } catch (const AppError &e) {
            return "refused: " + e.message().toStdString();
        }
        const CanvasPages pages = canvas.run();
        return pages.count() == 0 ? "no page" : pagecheck::checkPages(pages).fault;
    }
};

// Every teacher 谢天琪, on grades of 3 and 16 classes: in 16 class columns
// the name at 7.75 points filled all but a few twips of its column, its ink
// on the rule beside it.
struct TeacherNames : OrdinaryData, ::testing::WithParamInterface<int> {
    void SetUp() override
    {
        classes = GetParam();
        OrdinaryData::SetUp();
    }
};

TEST_P(TeacherNames, ATeachersNameSetToItsCellKeepsOffItsRules)
{
    const QStringList nine = list({"政治", "语文", "数学", "英语", "物理", "化学", "历史", "地理", "生物"});
    QStringList set = {u("[班主任]='谢天琪'")};
    for (const QString &subject : nine)
        set << u("[%1]='谢天琪'").arg(subject);
    gDB.exec(u("UPDATE tte SET ") + set.join(u(",")));
    for (qsizetype count = 1; count <= 9; ++count) {
        outputs::OutputChoices choices = outputs::outputsSchoolChoices();
        choices.subjects = nine.mid(0, count);
        const std::vector<outputs::CanvasOutput> all = outputs::canvasOutputsFor(choices);
        for (const char *name : {"QualityCross", "QualitySegment", "QualityTrackingCross", "QualityTrackingSegment",
                                 "HeadTeacherEvaluationCross", "HeadTeacherEvaluationSegment"}) {
            const outputs::CanvasOutput &o = output(all, name);
            for (const char *face : {"宋体", "黑体"}) {
                RptSettings s = a4(o.kind, choices.subjects);
                s.headerStyle.font = {u(face), 9};
                s.dataStyle.font = {u(face), 9};
                EXPECT_EQ(refusalOf(o, s), "") << name << " " << count << " " << face;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Grades, TeacherNames, ::testing::Values(3, 16));

TEST_F(OrdinaryData, BlankSheetHoldsTwoListsOfMostSubjects)
{
    const QStringList nine = list({"政治", "语文", "数学", "英语", "物理", "化学", "历史", "地理", "生物"});
    for (const qsizetype count : {7, 8, 9}) {
        outputs::OutputChoices choices = outputs::outputsSchoolChoices();
        choices.subjects = nine.mid(0, count);
        const std::vector<outputs::CanvasOutput> all = outputs::canvasOutputsFor(choices);
        const outputs::CanvasOutput &o = output(all, "BlankScoreSheet");
        EXPECT_EQ(refusalOf(o, a4(o.kind, choices.subjects)), "") << count << " subjects";
    }
}

// Where two lists cannot hold the columns at the smallest print, the page
// is refused as too narrow for the two lists (the dialog then names what of
// its own mends it), and one list a page is whole.
TEST_F(OrdinaryData, BlankSheetTooNarrowForTwoListsSaysOneList)
{
    const QStringList fields = list({"编号", "姓名", "性别", "政治", "语文", "数学", "英语", "物理", "化学", "历史",
                                     "地理", "生物"});
    const auto blank = [&](int lists) {
        return outputs::CanvasOutput{"BlankScoreSheet", 8, {}, [=](auto &c, auto &s, auto &) {
                                         buildBlankScoreRpt(c, s, {1, lists, fields});
                                     }, {}};
    };
    RptSettings s = a4(8, fields.mid(3));
    s.page.paperWidth = 14.0f;
    s.printWidth = float(11.0 * TwipsPerCm - 200);
    const std::string two = refusalOf(blank(2), s);
    EXPECT_NE(two.find("每页2栏"), std::string::npos) << two;
    EXPECT_NE(two.find("纸张的可打印宽度太窄：纸张宽14厘米"), std::string::npos) << two;
    EXPECT_EQ(refusalOf(blank(1), s), "");
}

// Texts a file written elsewhere (an older version, the database shell)
// holds in a score cell, each in the first student's 语文 of every exam.
TEST_F(OrdinaryData, StoredTextsTheProgramNoLongerTakesPrintOnOneLine)
{
    for (const QString &stored : {u("7\n0"), u("7\r\n0"), u("&H1F"), u("1e2"), u("８５"), u("8\t5")}) {
        gDB.exec(u("UPDATE tHSR SET [语文]=? WHERE [num]=1"), {stored});
        gDB.exec(u("UPDATE tABSR SET [语文]=? WHERE [num]=1"), {stored});
        for (const char *name : {"ScoreListLines", "ScoreListBoxes", "ScoreStripsLines", "ScoreStripsBoxes",
                                 "StandardScoreSheet", "LetterListLines", "LetterListBoxes", "LetterStripsLines",
                                 "LetterStripsBoxes", "LetterDetailSheet", "TwoExamTracking", "MultiExamTracking"}) {
            const outputs::CanvasOutput &o = output(outputs::canvasOutputs(), name);
            EXPECT_EQ(refusalOf(o, a4(o.kind)), "") << name << " with " << stored.toStdString();
        }
    }
}

} // namespace

