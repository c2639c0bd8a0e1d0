#pragma once

#include "OutputsSchool.h"
#include "QtApp.h"
#include "TestSupport.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/ui/Messages.h"
#include "reports/framework/RptSettings.h"
#include "reports/scoredetail/ScoreList.h"

#include <gtest/gtest.h>
#include <memory>

// A copy of the outputs school opened as gDB, the main exam (上学期 期末考
// of 初一年) and a dialog's settings for it on A4: every class, 语文, 数学
// and 英语 ticked.
struct OutputsSchoolFixture : ::testing::Test {
    TempFolder folder;
    QString year;
    // Messages are recorded, never shown.
    std::unique_ptr<UiRecorder> ui;

    void SetUp() override
    {
        qtApp();
        const QString path = folder.file(QStringLiteral("outputs.mdb"));
        copyTemplate(schoolTemplate(), path);
        gDB.open(path, ScoreSchema::dbPassword());
        year = gDB.scalar(QStringLiteral("SELECT [Year] FROM tHSR ORDER BY rowid LIMIT 1")).toString();
        ui = std::make_unique<UiRecorder>();
    }
    virtual QString schoolTemplate() const { return outputsSchoolTemplate(); }

    void TearDown() override
    {
        ui.reset();
        releaseRpt();
        gbytStsfanWei = 0;
        gDB.close();
    }

    Exam mainExam() const
    {
        return Exam::of(year, QStringLiteral("上学期"), QStringLiteral("期末考"), QStringLiteral("初一年"));
    }

    RptSettings settings(bool calcAgain = false) const
    {
        RptSettings s;
        s.printWidth = 10004.72f;
        s.printHeight = 14071.61f;
        s.schoolYear = year;
        s.semester = QStringLiteral("上学期");
        s.examType = QStringLiteral("期末考");
        s.gradeName = QStringLiteral("初一年");
        s.classes = {1, 2, 3};
        s.unselClasses = {0};
        s.subjects = {QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语")};
        s.calcAgain = calcAgain;
        s.titleStyle.text = QStringLiteral("报表");
        return s;
    }
};

// The score list's columns the outputs tests show: the student, the ranks,
// the total and the three ticked subjects, over the whole grade.
inline ScoreListExtras outputsListExtras()
{
    ScoreListExtras x;
    x.clsScope = QStringLiteral("全年段");
    x.selCols = {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("班名"), QStringLiteral("段名"),
                 QStringLiteral("总分"), QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语")};
    return x;
}
