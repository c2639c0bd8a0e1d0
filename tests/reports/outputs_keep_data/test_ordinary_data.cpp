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
    // A4 portrait at 1.5 cm, the dialogs' page header and footer of 1 cm.
    RptSettings a4(int kind, const QStringList &subjects = outputs::threeSubjects()) const
    {
        RptSettings s = printedSettings(kind, 21.0f, 29.7f, false, 9, 3);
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

TEST_F(OrdinaryData, ATeachersNameSetToItsCellKeepsOffItsRules)
{
    gDB.exec(u("UPDATE tte SET [班主任]='谢天琪', [语文]='谢天琪', [数学]='谢天琪', [英语]='谢天琪'"));
    for (const char *name : {"QualityCross", "QualitySegment", "QualityTrackingCross", "QualityTrackingSegment",
                             "HeadTeacherEvaluationCross", "HeadTeacherEvaluationSegment"}) {
        const outputs::CanvasOutput &o = output(outputs::canvasOutputs(), name);
        EXPECT_EQ(refusalOf(o, a4(o.kind)), "") << name;
    }
}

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
