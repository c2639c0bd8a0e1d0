// Break-in checks: long stored numbers on every dialog's printouts at its
// defaults, and every paper printed through a real print queue.

#include "ReportDialogDriving.h"
#include "OfficeConversion.h"

#include "platform/canvas/CanvasPrinting.h"
#include "platform/canvas/PaintedExporters.h"
#include "platform/canvas/PaperTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QThread>

#include <cmath>
#include <cstdio>

namespace {

// Stands in for the preview window: a dialog's CmdPreview_Click ends in the previewer set here,
// which runs the report and keeps its pages instead of showing them. A test then reads or prints
// previewed, and compares shown before and after the click to learn whether a preview came at all.
struct Brk : ReportMargins {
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
    void longNumbers(int len)
    {
        for (const QVariantList &t : gDB.rows(u("SELECT name FROM sqlite_master WHERE type='table'"))) {
            const QString table = t[0].toString();
            for (const QVariantList &c : gDB.rows(u("PRAGMA table_info([%1])").arg(table))) {
                const QString col = c[1].toString();
                // The number is built from the row's own rowid, padded with zeros and cut to the
                // last len-1 digits after the G. With len 13, rowid 1 gives 7919 + 123456789 =
                // 123464708, stored as G000123464708.
                if (col.compare(u("zkh"), Qt::CaseInsensitive) == 0 || col.compare(u("StCode"), Qt::CaseInsensitive) == 0)
                    gDB.exec(u("UPDATE [%1] SET [%2] = 'G' || substr('000000000000000000' || (rowid * 7919 + 123456789), -%3)")
                                 .arg(table, col)
                                 .arg(len - 1));
            }
        }
    }
    QString pageText() const
    {
        QString all;
        for (const CanvasPage &page : previewed.pages)
            for (const PageItem &item : page.items)
                if (item.kind == PageItemKind::Text)
                    all += item.text + u("\n");
        return all;
    }
};


} // namespace

// Every paper, both ways, at 0 cm through the queue named in TALLYRA_PRINT_QUEUE
TEST_F(Brk, QueueEveryPaper)
{
    const QString queue = qEnvironmentVariable("TALLYRA_PRINT_QUEUE"), folder = qEnvironmentVariable("TALLYRA_PRINT_QUEUE_OUT");
    if (queue.isEmpty())
        GTEST_SKIP();
    const QString command = qEnvironmentVariable("BRK_COMMAND", u("mnu_ScoresRpt"));
    // Only the variable's presence counts, so BRK_ZERO=0 also sets the margins to 0; unset, the
    // dialog's own margins stay.
    const bool zero = qEnvironmentVariableIsSet("BRK_ZERO");
    withReportDialog(command, [&](ReportDialogFrame &d) {
        chooseAsUser(d);
        QStringList papers;
        for (int i = 0; i < d.cmbZhiZhangType->count(); ++i)
            papers << d.cmbZhiZhangType->itemText(i);
        for (const QString &paper : papers)
            for (const int way : {0, 1}) {
                if (way == 1 && qEnvironmentVariableIsSet("BRK_PORTRAIT_ONLY"))
                    continue;
                const int at = d.cmbZhiZhangType->findText(paper);
                d.cmbZhiZhangType->setCurrentIndex(at);
                // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so
                // it is sent by hand.
                Q_EMIT d.cmbZhiZhangType->activated(at);
                d.opt[way]->click();
                if (zero)
                    for (QLineEdit *box : {d.txtLeft, d.txtRight, d.txtTop, d.txtBottom})
                        box->setText(u("0"));
                ui->messages.clear();
                const int before = shown;
                d.CmdPreview_Click();
                const std::string who = paper.toStdString() + (way ? " L" : " P");
                // No new preview means the dialog refused. previewed still holds an earlier pass's
                // pages then, so this pass must not go on to print.
                if (shown == before) {
                    std::printf("REFUSED %s: %s\n", who.c_str(), ui->texts().join(u("|")).toStdString().c_str());
                    continue;
                }
                QPrinter printer(QPrinter::HighResolution);
                printer.setPrinterName(queue);
                setUpPrinter(printer, previewed);
                const bool has = printerHasSheet(printer, previewed);
                // A second of slack, since a file time kept in whole seconds can lie before the
                // moment the job was sent.
                const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
                // only page 1 to keep it quick
                if (!printCanvasPages(printer, previewed, 1, 1)) {
                    std::printf("PRINTFAIL %s\n", who.c_str());
                    continue;
                }
                QString got;
                // Waits up to 600 × 100 ms, about a minute, for the newest PDF that is later than
                // since and not empty; the 300 ms pause gives its writer time to finish.
                for (int i = 0; i < 600 && got.isEmpty(); ++i) {
                    const QFileInfoList files = QDir(folder).entryInfoList({u("*.pdf")}, QDir::Files, QDir::Time);
                    if (!files.isEmpty() && files.front().lastModified() > since && files.front().size() > 0) {
                        QThread::msleep(300);
                        got = files.front().absoluteFilePath();
                    } else
                        QThread::msleep(100);
                }
                const QSizeF sheet = pdfPageSize(got);
                const QSizeF want(previewed.pageSize.width() / TwipsPerPoint, previewed.pageSize.height() / TwipsPerPoint);
                // Sizes are in points and may differ by 1.5 each way. A turned sheet matches too:
                // a wanted 841.9x595.3 accepts a PDF of 595x842.
                const bool same = (std::abs(sheet.width() - want.width()) <= 1.5 && std::abs(sheet.height() - want.height()) <= 1.5)
                                  || (std::abs(sheet.height() - want.width()) <= 1.5 && std::abs(sheet.width() - want.height()) <= 1.5);
                // The outcome is only printed: a DIFF line does not fail the test.
                std::printf("%s %s: page %.1fx%.1f queue %.1fx%.1f hasSheet=%d said=%s\n", same ? "OK  " : "DIFF", who.c_str(),
                            want.width(), want.height(), sheet.width(), sheet.height(), int(has),
                            ui->texts().join(u("|")).left(80).toStdString().c_str());
                std::fflush(stdout);
                // Moving the PDF out of the watched folder keeps the next pass from taking it for
                // its own.
                if (!got.isEmpty())
                    QFile::rename(got, u("/tmp/brk105/q_") + paper.left(12).replace(u(" "), u("_")) + (way ? u("L") : u("P")) + u(".pdf"));
            }
    });
}
