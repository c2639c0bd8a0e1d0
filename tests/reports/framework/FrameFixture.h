#pragma once

#include "QtApp.h"
#include "FixtureKey.h"
#include "TestSupport.h"
#include "sheet/SheetSchool.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "reports/framework/ReportDialogFrame.h"
#include "shell/Users.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <memory>
#include <ostream>

// QString in the messages of failed expectations.
inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << s.toStdString();
}

// The small generated school (初一年, classes 1 and 2, nine subjects, scores
// of 上学期 期末考) opened as gDB, and report dialogs opened on its exam as
// the main window would hand it over.
struct FrameFixture : ::testing::Test {
    TempFolder folder;
    QString year;
    std::unique_ptr<UiRecorder> ui;

    void SetUp() override
    {
        qtApp();
        const QString path = folder.file(QStringLiteral("school.mdb"));
        copyTemplate(schoolTemplate(), path);
        gDB.open(path, FixtureKey::key());
        year = gDB.scalar(QStringLiteral("SELECT [Year] FROM tHSR ORDER BY rowid LIMIT 1")).toString();
        ui = std::make_unique<UiRecorder>();
        // Logged in as start-up logs in on a new file: the administrator.
        gstrUser = builtinUserName();
    }
    void TearDown() override
    {
        ui.reset();
        gstrUser.clear();
        gDB.close();
    }

    Exam mainExam() const { return {year, u("上学期"), u("期末考"), u("初一年")}; }

    // Previews record the texts of their pages, page by page, instead of
    // showing a window.
    QStringList shown; // the texts of the last preview
    int previews = 0;
    QString previewCaption; // the window caption of the last preview
    void recordPreviews()
    {
        ReportDialogFrame::setPreviewer([this](ReportCanvas &r, QWidget *) {
            ++previews;
            previewCaption = r.Caption;
            shown.clear();
            for (const CanvasPage &page : r.run().pages)
                for (const PageItem &item : page.items)
                    if (item.kind == PageItemKind::Text)
                        shown << item.text;
        });
    }

    // Settings as a dialog reads them for the fixture school's exam on A4
    // with 1.5 cm margins: both classes, 语文 and 数学, the stored totals.
    RptSettings a4Settings(const QString &title) const
    {
        RptSettings s;
        s.printWidth = 10004.72f;
        s.printHeight = 14071.61f;
        s.schoolYear = year;
        s.semester = u("上学期");
        s.examType = u("期末考");
        s.gradeName = u("初一年");
        s.classes = {1, 2};
        s.subjects = list({"语文", "数学"});
        s.unselClasses = {0};
        s.calcAgain = false;
        s.titleStyle.text = title;
        return s;
    }

    // Every value of every score row: what an output must leave as it was.
    static QList<QVariantList> snapshot(const QString &sql = QStringLiteral("SELECT * FROM tHSR ORDER BY rowid"))
    {
        QList<QVariantList> out;
        Statement s(gDB, sql);
        while (s.step()) {
            QVariantList row;
            for (int c = 0; c < s.columnCount(); ++c)
                row << s.value(c);
            out << row;
        }
        return out;
    }

    template <class Dialog = ReportDialogFrame>
    std::unique_ptr<Dialog> open(const Exam &main)
    {
        auto d = std::make_unique<Dialog>(main);
        d->Form_Load();
        return d;
    }
    std::unique_ptr<ReportDialogFrame> open() { return open<>(mainExam()); }

    // Chooses an entry as the user does: the click step runs.
    static void pick(QComboBox *box, const QString &text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
    }
    static void tick(TickList *list, const QStringList &names)
    {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            const Qt::CheckState want = names.contains(item->text()) ? Qt::Checked : Qt::Unchecked;
            if (item->checkState() != want)
                item->setCheckState(want);
        }
    }
};
