#pragma once

// Files we write, opened by a program we did not write: LibreOffice converts
// them headless (to CSV, text or PDF) and the tests read what it made.

#include "ProcessRun.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// The office program; empty when it is not installed (the test skips).
inline QString officeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Every sheet of a workbook as UTF-8 CSV, comma-separated, texts quoted
// where needed.
inline const QString kOfficeCsv = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1");

// Converts files into outDir with the filter (kOfficeCsv, "txt:Text",
// "pdf") in one run of the program, under a profile folder of its own so
// that it neither waits for nor disturbs another running copy. Returns the
// converted files in the order given; a file that was not made is missing
// from the list, and why goes to log.
inline QStringList convertWithOffice(const QStringList &files, const QString &filter, const QString &outDir,
                                     QString *log = nullptr)
{
    QTemporaryDir profile;
    QStringList args = {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter,
                        QStringLiteral("--outdir"), outDir};
    args += files;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(officeProgram(), args);
    waitToEnd(p);
    if (log)
        *log = QString::fromUtf8(p.readAll());
    const QString suffix = filter.section(QLatin1Char(':'), 0, 0);
    QStringList out;
    for (const QString &f : files) {
        const QString made = QDir(outDir).filePath(QFileInfo(f).completeBaseName() + u'.' + suffix);
        if (QFileInfo::exists(made))
            out << made;
    }
    return out;
}

// The first page's size in points as pdfinfo reads it ("Page size:
// 1043.15 x 737.008 pts" -> {1043.15, 737.008}); empty when unread.
inline QSizeF pdfPageSize(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    waitToEnd(p);
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (!line.startsWith(QStringLiteral("Page size:")))
            continue;
        const QStringList parts = line.mid(10).simplified().split(u' ');
        if (parts.size() >= 3)
            return QSizeF(parts[0].toDouble(), parts[2].toDouble());
    }
    return {};
}
