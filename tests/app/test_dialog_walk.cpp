// Every report dialog of the menus at its own paper, margins, header,
// footer and faces, on generated grades of 8 to 60 classes and 3 or 9
// subjects whose names are the widest the faces print and whose score
// cells keep texts an older file holds: the preview's pages are whole by
// the page check, and each dialog's output button (taken in turn) writes
// its file. Nothing is refused.

#include "ReportDialogDriving.h"

#include <iostream>

namespace {

struct DialogWalk : ReportMargins, ::testing::WithParamInterface<WalkGrade> {
    int classes() const override { return GetParam().classes; }
    QString schoolTemplate() const override { return walkSchoolTemplate(GetParam()); }
};

} // namespace

TEST_P(DialogWalk, EveryReportDialogPrintsAtItsDefaults)
{
    const WalkGrade grade = GetParam();
    std::string who, lastFaults;
    std::vector<std::string> pastMargins;
    ReportDialogFrame::setPreviewer([&](ReportCanvas &r, QWidget *) {
        const CanvasPages &pages = r.run();
        lastFaults = pages.count() == 0 ? "no page" : pagecheck::checkPages(pages).fault;
        for (const std::string &past : pagecheck::pastMargins(pages))
            pastMargins.push_back(who + ": " + past);
    });
    const QStringList subjects = grade.subjects == 3 ? list({"语文", "数学", "英语"}) : SchoolPlan().subjects;
    int dialogs = 0, refusals = 0, presses = 0;
    size_t turn = 0;
    for (const QString &command : dialogItems()) {
        withReportDialog(command, [&](ReportDialogFrame &d) {
            ++dialogs;
            chooseAsUser(d);
            tick(d.lstSubs, subjects); // every subject the grade has
            who = (command + u(" ") + d.windowTitle()).toStdString();
            const std::string at = who + " | " + std::to_string(grade.classes) + " classes, "
                                   + std::to_string(grade.subjects) + " subjects";
            lastFaults = "not shown";
            ui->messages.clear();
            ui->answers = {MsgResult::No};
            d.CmdPreview_Click();
            if (lastFaults == "not shown") {
                ++refusals;
                ADD_FAILURE() << at << " | 预览: " << ui->texts().join(u("|")).toStdString();
            } else {
                EXPECT_EQ(lastFaults, "") << at;
            }
            // The next button of the turn the dialog shows.
            const std::vector<Button> buttons = outputButtons(d);
            for (size_t tried = 0; tried < buttons.size(); ++tried) {
                const Button &b = buttons[turn++ % buttons.size()];
                if (b.widget->isHidden() || !b.widget->isEnabled())
                    continue;
                QDir(out).removeRecursively();
                QDir().mkpath(out);
                ui->messages.clear();
                ui->files = {QDir(out).filePath(u("输出报表"))};
                ui->filters = {b.filter};
                ui->answers = {MsgResult::No};
                b.click();
                ++presses;
                const QString said = ui->texts().join(u("|"));
                const QStringList written = QDir(out).entryList(QDir::Files);
                const bool saved = said.contains(u("保存在")) || said.contains(u("Word报表生成成功"));
                refusals += saved ? 0 : 1;
                EXPECT_TRUE(saved) << at << " | " << b.name << " " << b.filter << ": " << said.toStdString();
                EXPECT_EQ(written.size(), saved ? 1 : 0) << at << " | " << b.name << " " << b.filter;
                break;
            }
        });
    }
    std::cout << "walk of " << grade.classes << " classes x " << grade.subjects << " subjects: " << dialogs
              << " dialogs, " << presses << " output presses, " << refusals << " refusals, " << pastMargins.size()
              << " items past the margins\n";
    for (size_t i = 0; i < pastMargins.size() && i < 20; ++i)
        std::cout << "  past the margins: " << pastMargins[i] << "\n";
    // The reports, the division reports and the exam-room printouts.
    EXPECT_GE(dialogs, 30);
    EXPECT_EQ(refusals, 0);
}

INSTANTIATE_TEST_SUITE_P(Grades, DialogWalk, ::testing::ValuesIn(kWalkGrades),
                         [](const ::testing::TestParamInfo<WalkGrade> &info) {
                             return std::to_string(info.param.classes) + "Classes" + std::to_string(info.param.subjects)
                                    + "Subjects";
                         });
