#pragma once

// Driving the menus' report dialogs as a user does, for the tests that walk
// every one of them: the fixture on a generated grade with the main window
// on its main exam, what a user picks before an output, and the buttons
// that write a file.

#include "Commands.h"
#include "FixtureKey.h"
#include "MenuDialogs.h"
#include "sheet/SheetFixture.h"

#include "platform/canvas/PageCheck.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportDialogFrame.h"
#include "reports/outputs_keep_data/OutputsSchool.h"
#include "shell/CommandRegistry.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The 另存 filters: workbook, web page, PDF, RTF, text.
constexpr int kPdf = 3;
constexpr int kFilters[] = {1, 2, kPdf, 4, 5};

// The grade of long names (8 classes, four exams, two rooms arranged) as
// the working database, the main window on its main exam.
struct ReportMargins : SheetFixture {
    std::unique_ptr<UiRecorder> ui;
    std::unique_ptr<frmmain> main;
    QString out;

    virtual int classes() const { return 8; }
    virtual QString schoolTemplate() const { return longNamesSchoolTemplate(classes()); }

    void SetUp() override
    {
        SheetFixture::SetUp();
        gDB.close();
        copyTemplate(schoolTemplate(), dbPath);
        gDB.open(dbPath, FixtureKey::key());
        registerAllCommands();
        ui = std::make_unique<UiRecorder>();
        out = folder.file(u("输出"));
        QDir().mkpath(out);
        const QString year = gDB.scalar(u("SELECT [Year] FROM tHSR ORDER BY rowid LIMIT 1")).toString();
        main = std::make_unique<frmmain>();
        main->show();
        ASSERT_TRUE(main->choose(main->CmbYear, year));
        ASSERT_TRUE(main->choose(main->CmbXueqi, u("上学期")));
        ASSERT_TRUE(main->choose(main->cmbTesttype, u("期末考")));
        ASSERT_TRUE(main->choose(main->cmbgrade, u("初一年")));
    }
    void TearDown() override
    {
        ReportDialogFrame::setPreviewer({});
        if (main) {
            main->markUnloaded();
            main.reset();
        }
        ui.reset();
        releaseRpt();
        SheetFixture::TearDown();
    }

    // Runs a menu command; drive gets the report dialog it shows, if it
    // shows one, and every dialog is then left. False when none was a
    // report dialog.
    bool withReportDialog(const QString &command, const std::function<void(ReportDialogFrame &)> &drive)
    {
        QTimer t;
        bool busy = false, acted = false, report = false;
        QObject::connect(&t, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (busy || !w)
                return;
            if (!acted) {
                acted = true;
                if (auto *d = qobject_cast<ReportDialogFrame *>(w)) {
                    report = true;
                    busy = true;
                    drive(*d);
                    busy = false;
                }
            }
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
        });
        t.start(20);
        EXPECT_TRUE(runCommand(command)) << command.toStdString();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != frmmain::instance() && top->isVisible())
                top->close();
        QApplication::processEvents();
        return report;
    }
};

// The same, with 预览 keeping the pages it would have shown.
struct PreviewedReports : ReportMargins {
    CanvasPages previewed;
    int shown = 0;

    void SetUp() override
    {
        ReportMargins::SetUp();
        ReportDialogFrame::setPreviewer([this](ReportCanvas &r, QWidget *) {
            previewed = r.run();
            ++shown;
        });
    }
};

// Ticks the entries of a list that are named, or every entry when names
// is empty; a single-choice list keeps its first entry.
inline void tick(QListWidget *list, const QStringList &names = {})
{
    if (!list || !list->isVisible())
        return;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->flags() & Qt::ItemIsUserCheckable)
            list->item(i)->setCheckState(names.isEmpty() || names.contains(list->item(i)->text()) ? Qt::Checked
                                                                                                  : Qt::Unchecked);
    if (list->currentRow() < 0 && list->count() > 0)
        list->setCurrentRow(0);
}

// What a user types into the boxes a dialog leaves empty: the division
// distribution's start, end and step of its bands, each in the grid cell
// right of its caption.
inline void fillBandBoxes(QWidget &dialog)
{
    const std::pair<const char *, const char *> boxes[] = {{"起始分", "300"}, {"终止分", "900"}, {"间隔分", "50"}};
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        auto *grid = label->parentWidget() ? qobject_cast<QGridLayout *>(label->parentWidget()->layout()) : nullptr;
        const int at = grid ? grid->indexOf(label) : -1;
        if (at < 0)
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        QLayoutItem *next = grid->itemAtPosition(row, column + 1);
        auto *box = next ? qobject_cast<QLineEdit *>(next->widget()) : nullptr;
        for (const auto &[caption, text] : boxes)
            if (box && label->text() == u(caption) && box->text().isEmpty())
                box->setText(u(text));
    }
}

// The main exam, where a dialog opened on another.
inline void pickExam(ReportDialogFrame &d)
{
    const int i = d.cmbTesttype->findText(u("期末考"));
    if (i >= 0 && d.cmbTesttype->currentIndex() != i) {
        d.cmbTesttype->setCurrentIndex(i);
        Q_EMIT d.cmbTesttype->activated(i);
    }
}

// What a user picks before an output: the main exam, three subjects,
// every class, the bands a dialog leaves empty.
inline void chooseAsUser(ReportDialogFrame &d)
{
    pickExam(d);
    tick(d.lstSubs, list({"语文", "数学", "英语"}));
    tick(d.lstSubsSingle);
    tick(d.lstCls);
    tick(d.lstClsSingle);
    fillBandBoxes(d);
}

// The faults the page checks find on the pages a preview is given.
inline std::string pageFaults(const CanvasPages &pages)
{
    if (pages.count() == 0)
        return "no page";
    std::vector<std::string> all = pagecheck::faults(pages);
    const std::vector<std::string> rules = pagecheck::rulesThroughTexts(pages);
    all.insert(all.end(), rules.begin(), rules.end());
    const std::vector<std::string> past = pagecheck::pastMargins(pages);
    all.insert(all.end(), past.begin(), past.end());
    return pagecheck::faultText(all) + pagecheck::faultText(pagecheck::brokenNumbers(pages));
}

// An output button of a dialog, with the 另存 filter it is pressed with.
struct Button {
    const char *name;
    QPushButton *widget;
    std::function<void()> click;
    int filter = 1;
};

// The buttons that write a file: the workbook, the web page, Word报表 and
// 另存 in each format.
inline std::vector<Button> outputButtons(ReportDialogFrame &d)
{
    std::vector<Button> buttons = {
        {"Excel", d.cmdExcel, [&d] { d.cmdExcel_Click(); }},
        {"web", d.Cmdhtml, [&d] { d.Cmdhtml_Click(); }},
        {"Word报表", d.cmdWord, [&d] { d.cmdWord_Click(); }},
    };
    for (const int filter : kFilters)
        buttons.push_back({"另存", d.CmdSaveAS, [&d] { d.CmdSaveAS_Click(); }, filter});
    return buttons;
}

