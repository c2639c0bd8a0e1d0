// The usage example at the top of ReportCanvas.h, as written there: it must
// build, preview and write the report it promises.

#include "ProcessRun.h"
#include "QtApp.h"
#include "TestSupport.h"
#include "platform/canvas/PageExporter.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/canvas/ReportPreview.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/framework/ReportKinds.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {

// The texts of one band of a page, left to right.
QStringList bandTexts(const CanvasPage &page, CanvasBand band)
{
    std::vector<const PageItem *> items;
    for (const PageItem &item : page.items) {
        if (item.kind == PageItemKind::Text && item.band == band && !item.text.isEmpty())
            items.push_back(&item);
    }
    std::sort(items.begin(), items.end(), [](auto *a, auto *b) { return a->rect.left() < b->rect.left(); });
    QStringList texts;
    for (const PageItem *item : items)
        texts << item->text;
    return texts;
}

} // namespace

TEST(ReportCanvasExample, BuildsPreviewsAndWritesTheReportItDescribes)
{
    qtApp();
    TempFolder folder;
    Database db;
    db.create(folder.file(QStringLiteral("名单.mdb")), DbKey(QStringLiteral("k")));
    db.execScript(QStringLiteral("CREATE TABLE 名单(学号 TEXT, 姓名 TEXT)"));
    for (int i = 1; i <= 120; ++i)
        db.exec(QStringLiteral("INSERT INTO 名单 VALUES(?, ?)"),
                {QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("学生%1").arg(i)});
    Recordset rs(db, QStringLiteral("SELECT 学号, 姓名 FROM 名单 ORDER BY 学号"));
    QWidget *self = nullptr; // the dialog that shows the report
    const QString path = folder.file(QStringLiteral("名单.pdf"));

    // A person looks at the preview and closes it.
    QString previewTitle;
    int previewPages = 0;
    QTimer::singleShot(0, [&] {
        if (auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget())) {
            previewTitle = preview->windowTitle();
            previewPages = preview->pages().count();
            preview->close();
        }
    });

    // From here to releaseRpt() as the example has it.
    ReportCanvas &r = rpt(); // as designed: no control of an earlier report
    iniRptViewer(r, {.kind = 7, .caption = {}, .paperWidth = 21, .paperHeight = 29.7f, .leftMargin = 2,
                     .rightMargin = 2, .topMargin = 2, .bottomMargin = 2, .orientation = 1,
                     .landscape = false, .paperCode = 9, .bin = 7}); // 学生名单表, A4

    CanvasLabel &title = r.PageHeader().addLabel(QStringLiteral("lblTitle"));
    title.Caption = QStringLiteral("高一(1)班学生名单");
    title.Width = r.PrintWidth;
    title.Height = 600;
    title.Alignment = CanvasAlign::Center;
    title.Font.Size = 16;
    r.PageHeader().Height = 700;

    const char *columns[] = {"学号", "姓名"};
    for (int i = 0; i < 2; ++i) {
        CanvasField &f = r.Detail().addField();
        f.DataField = QString::fromUtf8(columns[i]); // a column of the rows
        f.Left = i * 2000;
        f.Width = 2000;
        f.Height = 300;
    }
    r.Detail().Height = 300;
    r.setDataSource(rs); // rows copied from a Recordset (or setRows)

    double left = 3500;
    for (auto [text, shows] : {std::pair{u"第", CanvasFieldShows::Value},
                               {u"", CanvasFieldShows::PageNumber}, {u"页 共", CanvasFieldShows::Value},
                               {u"", CanvasFieldShows::PageCount}, {u"页", CanvasFieldShows::Value}}) {
        CanvasField &part = r.PageFooter().addField();
        part.Text = QString::fromUtf16(text);
        part.Shows = shows;
        part.Left = left;
        part.Width = 600;
        part.Height = 300;
        part.Alignment = CanvasAlign::Center;
        left += 600;
    }
    r.PageFooter().Height = 300;

    showPreview(r, self);                         // lays it out; prints from there
    exportPages(r.pages(), CanvasFormat::Pdf, path); // throws CanvasError

    // What it promised, checked before the canvas goes.
    const CanvasPages &pages = r.pages();
    ASSERT_GE(pages.count(), 2);
    EXPECT_EQ(previewTitle, QStringLiteral("学生名单表"));
    EXPECT_EQ(previewPages, pages.count());
    int rows = 0;
    for (int p = 0; p < pages.count(); ++p) {
        const CanvasPage &page = pages.pages[size_t(p)];
        EXPECT_EQ(bandTexts(page, CanvasBand::PageHeader).value(0), QStringLiteral("高一(1)班学生名单"));
        EXPECT_EQ(bandTexts(page, CanvasBand::PageFooter),
                  QStringList({QStringLiteral("第"), QString::number(p + 1), QStringLiteral("页 共"),
                               QString::number(pages.count()), QStringLiteral("页")}));
        for (const PageItem &item : page.items) {
            if (item.band == CanvasBand::Detail && item.text.startsWith(QStringLiteral("学生"))) {
                ++rows;
                EXPECT_EQ(item.text, QStringLiteral("学生%1").arg(rows));
            }
        }
    }
    EXPECT_EQ(rows, 120);
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        waitToEnd(p);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QStringLiteral("高一(1)班学生名单")));
        EXPECT_TRUE(text.contains(QStringLiteral("学生120")));
    }

    releaseRpt(); // the next report starts afresh
    EXPECT_EQ(rpt().control(QStringLiteral("lblTitle")), nullptr);
    releaseRpt();
}
