// Every report dialog of the menus, as the menu opens it with its own
// header, footer and faces, saved through its own 另存 at small and large
// margins: each file is whole or refused with the margins named, never
// written squeezed.

#include "Commands.h"
#include "FixtureKey.h"
#include "MenuDialogs.h"
#include "ReportDialogDriving.h"
#include "OfficeConversion.h"
#include "sheet/SheetFixture.h"

#include "platform/canvas/ReportCanvas.h"
#include "platform/canvas/PageCheck.h"
#include "reports/framework/ReportDialogFrame.h"
#include "reports/outputs_keep_data/OutputsSchool.h"
#include "shell/CommandRegistry.h"
#include "sheet/MainExam.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>
#include <QTimer>

#include <array>

namespace {

// The margins typed, in cm; empty keeps the dialog's own.
struct Margins {
    const char *name;
    const char *left, *right, *top, *bottom;
};

const Margins kMargins[] = {
    {"0.5", "0.5", "0.5", "0.5", "0.5"},
    {"5 left and right", "5", "5", nullptr, nullptr},
    {"12.5 top and bottom", nullptr, nullptr, "12.5", "12.5"},
    {"13.6 top and bottom", nullptr, nullptr, "13.6", "13.6"},
};

// The dialog's four margin boxes, left, right, top and bottom.
std::array<QLineEdit *, 4> marginBoxes(ReportDialogFrame &d)
{
    return {d.txtLeft, d.txtRight, d.txtTop, d.txtBottom};
}

std::array<QString, 4> shownMargins(ReportDialogFrame &d)
{
    std::array<QString, 4> shown;
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = marginBoxes(d)[i]->text();
    return shown;
}

// The margins the dialog showed (own), with those m names typed over them.
void typeMargins(ReportDialogFrame &d, const std::array<QString, 4> &own, const Margins &m)
{
    const char *typed[] = {m.left, m.right, m.top, m.bottom};
    const auto boxes = marginBoxes(d);
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(typed[i] ? u(typed[i]) : own[i]);
}

} // namespace

// PDF at every margin, every other format of 另存 at the large ones; each
// written file comes with "成功保存在" and passes the page checks, each
// refusal names the page and writes nothing.
TEST_F(ReportMargins, EveryReportDialogWholeOrRefusedAtEveryMargin)
{
    std::string lastFaults;
    ReportDialogFrame::setPreviewer([&](ReportCanvas &r, QWidget *) { lastFaults = pageFaults(r.run()); });
    int reportDialogs = 0;
    for (const QString &command : dialogItems()) {
        const bool report = withReportDialog(command, [&](ReportDialogFrame &d) {
            chooseAsUser(d);
            const std::string who = (command + u(" ") + d.windowTitle()).toStdString();
            const std::array<QString, 4> own = shownMargins(d);
            int n = 0;
            for (const Margins &m : kMargins) {
                typeMargins(d, own, m);
                const bool large = m.top && QByteArray(m.top) == "12.5";
                for (const int filter : kFilters) {
                    if (filter != kPdf && !large)
                        continue;
                    const QString file = QDir(out).filePath(QStringLiteral("f%1").arg(++n));
                    QDir(out).removeRecursively();
                    QDir().mkpath(out);
                    ui->messages.clear();
                    ui->files = {file};
                    ui->filters = {filter};
                    d.CmdSaveAS_Click();
                    const QString said = ui->last();
                    const QStringList written = QDir(out).entryList(QDir::Files);
                    if (said.contains(u("成功保存在"))) {
                        EXPECT_EQ(written.size(), 1) << who << " " << m.name << " " << filter;
                        if (filter != kPdf)
                            continue;
                        EXPECT_GT(pdfPageSize(QDir(out).filePath(written.value(0))).width(), 0) << who;
                        lastFaults = "not shown";
                        d.CmdPreview_Click();
                        EXPECT_EQ(lastFaults, "") << who << " at " << m.name;
                    } else {
                        EXPECT_TRUE(said.startsWith(u("报表没有生成：纸张的可打印")))
                            << who << " at " << m.name << ": " << said.toStdString();
                        EXPECT_TRUE(said.contains(u("边距"))) << said.toStdString();
                        EXPECT_TRUE(written.isEmpty()) << who << " at " << m.name;
                    }
                }
            }
        });
        reportDialogs += report ? 1 : 0;
    }
    // The frame's report dialogs of the menus: the reports, the division
    // reports and the exam-room printouts.
    EXPECT_GE(reportDialogs, 30);
}

namespace {

// The margins at which 另存 refuses one dialog or another: the table runs
// past the sides or leaves no room between the head and the foot.
const Margins kRefusingMargins[] = {
    {"5 left and right", "5", "5", nullptr, nullptr},
    {"12.5 left and right", "12.5", "12.5", nullptr, nullptr},
    {"13.6 left and right", "13.6", "13.6", nullptr, nullptr},
    {"12.5 top and bottom", nullptr, nullptr, "12.5", "12.5"},
    {"13.6 top and bottom", nullptr, nullptr, "13.6", "13.6"},
};

// What is wrong with a refusal's figures: what it says is left must be
// what the paper, margins, header and footer it names leave, and what it
// says is needed more than that.
std::string figuresWrong(const QString &refusal)
{
    static const QRegularExpression high(
        QStringLiteral("纸张高([\\d.]+)厘米、上下边距([\\d.]+)厘米和([\\d.]+)厘米、页眉([\\d.]+)厘米、页脚([\\d.]+)"
                       "厘米，只剩([\\d.]+)厘米"));
    static const QRegularExpression wide(
        QStringLiteral("纸张宽([\\d.]+)厘米、左右边距([\\d.]+)厘米和([\\d.]+)厘米，只剩([\\d.]+)厘米"));
    static const QRegularExpression need(QStringLiteral("需要([\\d.]+)厘米以上"));
    double left = 0, figures = 0;
    if (const auto m = high.match(refusal); m.hasMatch()) {
        figures = m.captured(1).toDouble();
        for (int i = 2; i <= 5; ++i)
            figures -= m.captured(i).toDouble();
        left = m.captured(6).toDouble();
    } else if (const auto w = wide.match(refusal); w.hasMatch()) {
        figures = w.captured(1).toDouble() - w.captured(2).toDouble() - w.captured(3).toDouble();
        left = w.captured(4).toDouble();
    } else {
        return {};
    }
    // To the nearest tenth, as the figures shown give it.
    if (std::abs(left - std::floor(figures * 10 + 0.5 + 1e-6) / 10) > 1e-6)
        return "left " + std::to_string(left) + " of " + std::to_string(figures);
    if (const auto n = need.match(refusal); n.hasMatch() && !(n.captured(1).toDouble() > left))
        return "needs " + n.captured(1).toStdString() + " with " + std::to_string(left) + " left";
    return {};
}

} // namespace

// Where 另存 refuses a report for its page, every other output button of
// the dialog (preview, whence it prints, the workbook, the web page, 另存
// in each format, Word报表) refuses it with the same message and writes
// nothing.
TEST_F(ReportMargins, EveryOutputButtonRefusesWhereSaveAsRefuses)
{
    bool shown = false;
    ReportDialogFrame::setPreviewer([&](ReportCanvas &, QWidget *) { shown = true; });
    int refusals = 0;
    for (const QString &command : dialogItems()) {
        withReportDialog(command, [&](ReportDialogFrame &d) {
            chooseAsUser(d);
            const std::string who = (command + u(" ") + d.windowTitle()).toStdString();
            const std::array<QString, 4> own = shownMargins(d);
            // The message and the files the press left.
            const auto press = [&](const std::function<void()> &click, int filter) {
                QDir(out).removeRecursively();
                QDir().mkpath(out);
                ui->messages.clear();
                ui->files = {QDir(out).filePath(u("输出报表"))};
                ui->filters = {filter};
                shown = false;
                click();
                return std::make_pair(ui->last(), QDir(out).entryList(QDir::Files));
            };
            std::vector<Button> buttons = outputButtons(d);
            buttons.insert(buttons.begin(), {"预览", d.CmdPreview, [&] { d.CmdPreview_Click(); }});
            // Upright, and turned: A4 turned with wide sides leaves a
            // narrow page that every button must refuse alike, the sheet
            // and the text file too.
            for (const int way : {0, 1}) {
                d.opt[way]->click();
                for (const Margins &m : kRefusingMargins) {
                    typeMargins(d, own, m);
                    const auto [refusal, none] = press([&] { d.CmdSaveAS_Click(); }, kPdf);
                    if (!refusal.startsWith(u("报表没有生成：纸张的可打印")))
                        continue;
                    ++refusals;
                    EXPECT_EQ(figuresWrong(refusal), "") << who << ": " << refusal.toStdString();
                    for (const Button &b : buttons) {
                        if (b.widget->isHidden() || !b.widget->isEnabled())
                            continue;
                        const auto [said, written] = press(b.click, b.filter);
                        const std::string at = who + (way ? " turned" : "") + " at " + m.name + ", " + b.name + " "
                                               + std::to_string(b.filter);
                        EXPECT_EQ(said, refusal) << at;
                        EXPECT_TRUE(written.isEmpty()) << at << ": " << written.join(u(" ")).toStdString();
                        EXPECT_FALSE(shown) << at;
                    }
                }
            }
        });
    }
    // The walk met the refusals: the teacher evaluation, the band tables,
    // the tracking and quality tables and the office table among them.
    EXPECT_GE(refusals, 17);
}

// Each dialog's report on B5 turned to landscape at the dialog's own
// margins, header and footer, on grades of 8, 20 and 50 classes: saved
// whole, never refused.
struct ReportMarginsOnGrades : ReportMargins, ::testing::WithParamInterface<int> {
    int classes() const override { return GetParam(); }
};

TEST_P(ReportMarginsOnGrades, EveryReportDialogPrintsOnB5LandscapeAtItsDefaults)
{
    std::string lastFaults;
    ReportDialogFrame::setPreviewer([&](ReportCanvas &r, QWidget *) { lastFaults = pageFaults(r.run()); });
    for (const QString &command : dialogItems()) {
        withReportDialog(command, [&](ReportDialogFrame &d) {
            chooseAsUser(d);
            const std::string who = (command + u(" ") + d.windowTitle()).toStdString();
            const int b5 = d.cmbZhiZhangType->findText(u("B5(18.2 x 25.7厘米)"));
            ASSERT_GE(b5, 0) << who;
            d.cmbZhiZhangType->setCurrentIndex(b5);
            Q_EMIT d.cmbZhiZhangType->activated(b5);
            d.opt[1]->click();
            ASSERT_EQ(d.txtWidth->text(), u("25.7")) << who;
            QDir(out).removeRecursively();
            QDir().mkpath(out);
            ui->messages.clear();
            ui->files = {QDir(out).filePath(u("输出报表"))};
            ui->filters = {kPdf};
            d.CmdSaveAS_Click();
            EXPECT_TRUE(ui->last().contains(u("成功保存在"))) << who << ": " << ui->last().toStdString();
            const QStringList written = QDir(out).entryList(QDir::Files);
            EXPECT_EQ(written.size(), 1) << who;
            // Kept for a person to look at.
            const QString keep = qEnvironmentVariable("TALLYRA_SCREENSHOTS");
            if (!keep.isEmpty() && !written.isEmpty())
                QFile::copy(QDir(out).filePath(written[0]),
                            QDir(keep).filePath(QStringLiteral("B5横向_%1班_%2.pdf").arg(classes()).arg(command)));
            lastFaults = "not shown";
            d.CmdPreview_Click();
            EXPECT_EQ(lastFaults, "") << who;
        });
    }
}

namespace {

bool fullPaperWalk()
{
    static const bool full = qEnvironmentVariableIsSet("TALLYRA_FULL_PAPER_WALK");
    return full;
}

// The margin sets of the paper walk; the first keeps the dialog's own.
const Margins kWalkMargins[] = {
    {"defaults", nullptr, nullptr, nullptr, nullptr}, {"5 top and bottom", nullptr, nullptr, "5", "5"},
    {"5 sides", "5", "5", nullptr, nullptr},          {"0.5 sides", "0.5", "0.5", nullptr, nullptr},
    {"12.5 sides", "12.5", "12.5", nullptr, nullptr}, {"13.6 sides", "13.6", "13.6", nullptr, nullptr},
};

// The walk's part a run takes: all of it, every button at each case, with
// TALLYRA_FULL_PAPER_WALK set; otherwise every paper both ways at the
// dialog's own margins on the smallest grade and the margin sets on A4 and
// B5 on each grade, each case shown and pressed at one button, the buttons
// taken in turn.
bool inPaperWalk(int classes, const QString &paper, const Margins &m)
{
    if (fullPaperWalk())
        return true;
    if (!m.left && !m.top)
        return classes == kLongNamesClassCounts[0];
    return paper.startsWith(u("A4(21")) || paper.startsWith(u("B5("));
}

} // namespace

// Each dialog's report on every paper its list offers, upright and turned,
// at its own margins and at small and large ones: where the preview shows
// pages they pass the program's own page check and every output button
// writes its file; where it refuses, every button refuses with the same
// message and writes nothing.
TEST_P(ReportMarginsOnGrades, EveryPaperBothWaysWholeOrRefusedAtEveryButton)
{
    std::string lastFaults;
    ReportDialogFrame::setPreviewer([&](ReportCanvas &r, QWidget *) {
        const CanvasPages &pages = r.run();
        lastFaults = pageFaults(pages) + pagecheck::checkPages(pages).fault;
    });
    for (const QString &command : dialogItems()) {
        withReportDialog(command, [&](ReportDialogFrame &d) {
            chooseAsUser(d);
            const std::string dialog = (command + u(" ") + d.windowTitle()).toStdString();
            const std::array<QString, 4> own = shownMargins(d);
            // The message the press ended with and the files it left.
            const auto press = [&](const std::function<void()> &click, int filter) {
                QDir(out).removeRecursively();
                QDir().mkpath(out);
                ui->messages.clear();
                ui->files = {QDir(out).filePath(u("输出报表"))};
                ui->filters = {filter};
                ui->answers = {MsgResult::No};
                lastFaults = "not shown";
                click();
                return std::make_pair(ui->texts().join(u("|")), QDir(out).entryList(QDir::Files));
            };
            const std::vector<Button> buttons = outputButtons(d);
            const QStringList papers = [&] {
                QStringList all;
                for (int i = 0; i < d.cmbZhiZhangType->count(); ++i)
                    all << d.cmbZhiZhangType->itemText(i);
                return all;
            }();
            size_t cases = 0;
            for (const QString &paper : papers) {
                for (const int way : {0, 1}) {
                    for (const Margins &m : kWalkMargins) {
                        if (!inPaperWalk(classes(), paper, m))
                            continue;
                        const int at = d.cmbZhiZhangType->findText(paper);
                        d.cmbZhiZhangType->setCurrentIndex(at);
                        Q_EMIT d.cmbZhiZhangType->activated(at);
                        d.opt[way]->click();
                        typeMargins(d, own, m);
                        const std::string who = dialog + " | " + paper.toStdString()
                                                + (way ? " landscape" : " portrait") + " | " + m.name + " | "
                                                + std::to_string(classes()) + " classes";
                        const auto [shownSaid, none] = press([&] { d.CmdPreview_Click(); }, 1);
                        const bool shown = lastFaults != "not shown";
                        EXPECT_EQ(lastFaults, shown ? "" : "not shown") << who;
                        EXPECT_TRUE(none.isEmpty()) << who;
                        if (!shown) {
                            EXPECT_TRUE(shownSaid.startsWith(u("报表没有生成：纸张的可打印"))
                                        && shownSaid.contains(u("边距")))
                                << who << ": " << shownSaid.toStdString();
                        }
                        ++cases;
                        for (size_t i = 0; i < buttons.size(); ++i) {
                            const Button &b = buttons[i];
                            if (b.widget->isHidden() || !b.widget->isEnabled()
                                || (!fullPaperWalk() && i != cases % buttons.size()))
                                continue;
                            const auto [said, written] = press(b.click, b.filter);
                            const std::string pressed = who + " | " + b.name + " " + std::to_string(b.filter);
                            if (!shown) {
                                EXPECT_EQ(said, shownSaid) << pressed;
                                EXPECT_TRUE(written.isEmpty()) << pressed << ": " << written.join(u(" ")).toStdString();
                                continue;
                            }
                            EXPECT_TRUE(said.contains(u("保存在")) || said.contains(u("Word报表生成成功")))
                                << pressed << ": " << said.toStdString();
                            EXPECT_EQ(written.size(), 1) << pressed << ": " << said.toStdString();
                        }
                    }
                }
            }
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Grades, ReportMarginsOnGrades, ::testing::ValuesIn(kLongNamesClassCounts),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::to_string(info.param) + "Classes";
                         });

namespace {

// Layouts that once came out with rules through their names and figures:
// rows squeezed below their text, a frame through a caption, names set
// below the smallest print. Each prints whole, continued where its page
// cannot hold it.
struct Spoilt {
    const char *command;
    int classes; // 0: every grade
    const char *paper;
    bool landscape;
    Margins margins;
};

const Spoilt kOnceSpoilt[] = {
    {"mnu_KaoShiBlankScore", 0, "B5(18.2 x 25.7厘米)", false, {"defaults", nullptr, nullptr, nullptr, nullptr}},
    {"mnu_ShongjiaoBiao", 0, "B5(18.2 x 25.7厘米)", true, {"5 top and bottom", nullptr, nullptr, "5", "5"}},
    {"mnu_ShongjiaoBiao", 0, "B5(18.2 x 25.7厘米)", false, {"defaults", nullptr, nullptr, nullptr, nullptr}},
    {"mnu_KaoShiAnPaiByZuomian", 0, "B5(18.2 x 25.7厘米)", true, {"5 top and bottom", nullptr, nullptr, "5", "5"}},
    {"mnu_JiaoXueZhiLiang", 50, "B5(18.2 x 25.7厘米)", true, {"0.5 sides", "0.5", "0.5", nullptr, nullptr}},
    {"mnu_ClsMasterZhiliang", 50, "B5(18.2 x 25.7厘米)", true, {"0.5 sides", "0.5", "0.5", nullptr, nullptr}},
    {"mnu_ZongFenQianN", 0, "A4(21.0 x 29.7厘米)", true, {"5 top and bottom", nullptr, nullptr, "5", "5"}},
    {"mnu_SubAndCls", 50, "A4(21.0 x 29.7厘米)", false, {"5 sides", "5", "5", nullptr, nullptr}},
};

} // namespace

// Every output button of such a dialog writes the report, and the pages the
// preview gets pass the program's own page check.
TEST_P(ReportMarginsOnGrades, LayoutsOnceSpoiltPrintWholeAtEveryButton)
{
    std::string lastFaults;
    ReportDialogFrame::setPreviewer([&](ReportCanvas &r, QWidget *) {
        const pagecheck::PageVerdict v = pagecheck::checkPages(r.run());
        lastFaults = r.run().count() == 0 ? "no page" : v.fault;
    });
    for (const Spoilt &c : kOnceSpoilt) {
        if (c.classes != 0 && c.classes != classes())
            continue;
        const bool report = withReportDialog(u(c.command), [&](ReportDialogFrame &d) {
            chooseAsUser(d);
            const std::string who =
                std::string(c.command) + " " + c.paper + (c.landscape ? " landscape" : "") + " at " + c.margins.name;
            const int paper = d.cmbZhiZhangType->findText(u(c.paper));
            ASSERT_GE(paper, 0) << who;
            d.cmbZhiZhangType->setCurrentIndex(paper);
            Q_EMIT d.cmbZhiZhangType->activated(paper);
            d.opt[c.landscape ? 1 : 0]->click();
            typeMargins(d, shownMargins(d), c.margins);
            lastFaults = "not shown";
            ui->messages.clear();
            d.CmdPreview_Click();
            EXPECT_EQ(lastFaults, "") << who << ": " << ui->texts().join(u("|")).toStdString();
            const std::pair<std::function<void()>, int> presses[] = {
                {[&] { d.CmdSaveAS_Click(); }, kPdf},
                {[&] { d.CmdSaveAS_Click(); }, 5},
                {[&] { d.cmdExcel_Click(); }, 1},
                {[&] { d.Cmdhtml_Click(); }, 1},
            };
            for (const auto &[click, filter] : presses) {
                QDir(out).removeRecursively();
                QDir().mkpath(out);
                ui->messages.clear();
                ui->files = {QDir(out).filePath(u("输出报表"))};
                ui->filters = {filter};
                ui->answers = {MsgResult::No};
                click();
                EXPECT_TRUE(ui->texts().join(u("|")).contains(u("保存在"))) << who << ": " << ui->last().toStdString();
                const QStringList written = QDir(out).entryList(QDir::Files);
                EXPECT_EQ(written.size(), 1) << who;
                // Kept for a person to look at.
                const QString keep = qEnvironmentVariable("TALLYRA_SCREENSHOTS");
                if (!keep.isEmpty() && filter == kPdf && !written.isEmpty())
                    QFile::copy(QDir(out).filePath(written[0]),
                                QDir(keep).filePath(QStringLiteral("%1_%2班.pdf").arg(u(c.command)).arg(classes())));
            }
            if (d.cmdWord->isHidden() || !d.cmdWord->isEnabled())
                return;
            QDir(out).removeRecursively();
            QDir().mkpath(out);
            ui->messages.clear();
            ui->files = {QDir(out).filePath(u("输出报表"))};
            d.cmdWord_Click();
            EXPECT_TRUE(ui->texts().join(u("|")).contains(u("Word报表生成成功")))
                << who << ": " << ui->last().toStdString();
            EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 1) << who;
        });
        EXPECT_TRUE(report) << c.command;
    }
}
