#pragma once

// A real print queue for the printing tests: a CUPS queue named by
// TALLYRA_PRINT_QUEUE whose PDF files land in TALLYRA_PRINT_QUEUE_OUT, such
// as a cups-pdf printer. Without both the tests that need it are skipped:
// the machine has no such queue. On Debian, as root:
//   apt-get install cups printer-driver-cups-pdf && cupsd
//   lpadmin -p TallyraPDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
//   TALLYRA_PRINT_QUEUE=TallyraPDF TALLYRA_PRINT_QUEUE_OUT=/root/PDF build/tests/app/test_print_queue
// (the folder is Out in /etc/cups/cups-pdf.conf). One such test at a time:
// a job's PDF is known as the new file in the folder.

#include "ProcessRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QThread>

#include <functional>

struct PrintQueue {
    QString name, folder;

    static PrintQueue fromEnvironment()
    {
        return {qEnvironmentVariable("TALLYRA_PRINT_QUEUE"), qEnvironmentVariable("TALLYRA_PRINT_QUEUE_OUT")};
    }
    bool ready() const { return !name.isEmpty() && !folder.isEmpty(); }

    // Whether the queue has jobs not yet done.
    bool busy() const
    {
        QProcess p;
        p.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), name});
        waitToEnd(p);
        return !QString::fromUtf8(p.readAllStandardOutput()).trimmed().isEmpty();
    }

    QSet<QString> pdfs() const
    {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        return QSet<QString>(files.begin(), files.end());
    }

    // Runs `print` (which sends one job) on the idle queue and gives the PDF
    // that job made, once the queue is done with it; empty when none came
    // within two minutes. The file is the new one in the folder: a job of
    // an earlier case still on its way is waited for first, never taken
    // for this one.
    QString printed(const std::function<bool()> &print) const
    {
        QElapsedTimer waited;
        waited.start();
        while (busy() && waited.elapsed() < 120000)
            QThread::msleep(200);
        const QSet<QString> before = pdfs();
        if (!print())
            return {};
        waited.restart();
        while (waited.elapsed() < 120000) {
            QThread::msleep(200);
            if (busy())
                continue;
            for (const QString &f : pdfs())
                if (!before.contains(f) && QFileInfo(QDir(folder).filePath(f)).size() > 0)
                    return QDir(folder).filePath(f);
        }
        return {};
    }
};
