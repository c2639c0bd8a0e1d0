// Break-in checks: long stored numbers on every dialog's printouts at its
// defaults.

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

TEST_F(Brk, LongNumbersAtDefaults)
{
    for (const int len : {13, 19}) {
        longNumbers(len);
        int previews = 0, refused = 0;
        for (const QString &command : dialogItems()) {
            withReportDialog(command, [&](ReportDialogFrame &d) {
                chooseAsUser(d);
                QList<QCheckBox *> zkh;
                for (QCheckBox *b : d.findChildren<QCheckBox *>())
                    if (b->text().contains(u("准考号")) || b->text().contains(u("学籍号")))
                        zkh << b;
                for (const int way : {0, 1}) {
                    if (way == 1 && zkh.isEmpty())
                        break;
                    for (QCheckBox *b : zkh)
                        b->setChecked(way == 1);
                    ui->messages.clear();
                    const int before = shown;
                    d.CmdPreview_Click();
                    const std::string who = std::to_string(len) + " " + (command + u(" ") + d.windowTitle()).toStdString()
                                            + (way ? " [号 ticked]" : "");
                    if (shown == before) {
                        ++refused;
                        std::printf("REFUSED %s: %s\n", who.c_str(), ui->texts().join(u("|")).toStdString().c_str());
                        continue;
                    }
                    ++previews;
                    std::printf("PREVIEW %s pages %d numbers %lld\n", who.c_str(), previewed.count(), (long long)pageText().count(QRegularExpression(u("G\\d{12,}"))));
                    const QString text = pageText();
                    if (command == u("mnu_PrintKaoShiZheng") && len == 19) std::printf("CARDTEXT %s\n", text.simplified().left(1500).toStdString().c_str());
                    // a long number printed cut or broken
                    static const QRegularExpression part(u("G\\d{3,}"));
                    for (auto it = part.globalMatch(text); it.hasNext();) {
                        const QString m = it.next().captured(0);
                        if (m.size() != len) {
                            std::printf("CUT %s: %s\n", who.c_str(), m.toStdString().c_str());
                            break;
                        }
                    }
                    const std::string faults = pageFaults(previewed);
                    if (!faults.empty())
                        std::printf("FAULTS %s: %s\n", who.c_str(), faults.substr(0, 300).c_str());
                    if (!ui->texts().isEmpty())
                        std::printf("SAID %s: %s\n", who.c_str(), ui->texts().join(u("|")).left(200).toStdString().c_str());
                }
            });
        }
        std::printf("len %d: previews %d refused %d\n", len, previews, refused);
    }
}

#include "FollowMends.h"

TEST_F(Brk, RoomListMendWithLongNumbers)
{
    longNumbers(19);
    withReportDialog(u("mnu_KaoShiAnPaiBiaoByKSex"), [&](ReportDialogFrame &d) {
        chooseAsUser(d);
        ui->messages.clear();
        d.CmdPreview_Click();
        const QString told = ui->texts().join(u("|"));
        std::printf("TOLD: %s\n", told.toStdString().c_str());
        for (const bool all : {false, true}) {
            bool together = false;
            const QStringList mends = mendsOf(told, together);
            for (const QString &m : mends) {
                if (all)
                    break;
                d.opt[0]->click();
                for (QLineEdit *box : {d.txtLeft, d.txtRight, d.txtTop, d.txtBottom})
                    box->setText(u("1.5"));
                d.txtCols->setText(u("2"));
                followMends(d, {m});
                ui->messages.clear();
                const int before = shown;
                d.CmdPreview_Click();
                std::printf("MEND %s -> %s %s\n", m.toStdString().c_str(), shown > before ? "PRINTS" : "REFUSED",
                            ui->texts().join(u("|")).toStdString().c_str());
            }
        }
    });
}
