#pragma once

#include "OutputsSchool.h"
#include "FixtureKey.h"
#include "QtApp.h"
#include "TestSupport.h"
#include "db/Globals.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/ui/Messages.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/RptSettings.h"
#include "reports/scoredetail/ScoreList.h"
#include "shell/Users.h"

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
        gDB.open(path, FixtureKey::key());
        year = gDB.scalar(QStringLiteral("SELECT [Year] FROM tHSR ORDER BY rowid LIMIT 1")).toString();
        ui = std::make_unique<UiRecorder>();
        // Logged in as start-up logs in on a new file: the administrator.
        gstrUser = builtinUserName();
    }
    virtual QString schoolTemplate() const { return outputsSchoolTemplate(); }

    void TearDown() override
    {
        ui.reset();
        releaseRpt();
        gbytStsfanWei = 0;
        gstrUser.clear();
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

    // What a school prints on a paper (cm, turned for landscape): classes
    // 1 to classes, a long title in a large face, a subtitle and a
    // footnote, the dialog's default faces.
    RptSettings printedSettings(int kind, float width, float height, bool landscape, int paperCode,
                                int classes) const
    {
        RptSettings s = settings(true);
        s.classes.clear();
        for (int c = 1; c <= classes; ++c)
            s.classes << c;
        s.page.kind = kind;
        s.page.paperWidth = width;
        s.page.paperHeight = height;
        s.page.orientation = landscape ? 2 : 1;
        s.page.landscape = landscape;
        s.page.paperCode = paperCode;
        const PrintArea area = computePrintArea(s.page, s.headerHeight, s.footerHeight, 0, 200);
        s.printWidth = area.printWidth;
        s.printHeight = area.printHeight;
        s.titleStyle.text = QStringLiteral("二〇二六学年第一学期初一年期末考试") + reportKindCaption(kind);
        s.titleStyle.font = {QStringLiteral("黑体"), 18};
        s.subTitleStyle.text = QStringLiteral("（全年级各班，按总分排列）");
        s.footnoteStyle.text = QStringLiteral("说明：本表由教务处根据本次考试的成绩统计，如有疑问请与班主任联系");
        s.footnoteStyle.font = {QStringLiteral("宋体"), 10.5};
        s.headerStyle.font = {QStringLiteral("宋体"), 10.5};
        s.dataStyle.font = {QStringLiteral("宋体"), 9};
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
