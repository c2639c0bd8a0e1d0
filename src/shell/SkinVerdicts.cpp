/*
 * Stores refused skins as lines of a text file, matched by the skin's absolute path and by a key
 * digesting what the refusal depended on. A caller makes the key from the sheet and the screen
 * area, looks for a kept refusal, and stores the outcome under the same key. Lookup and storing
 * both read the file afresh, so no list is held in memory between calls; a file that cannot be
 * opened counts as an empty list.
 */
#include "SkinVerdicts.h"
#include "Paths.h"
#include "SkinSizes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <QUrl>

namespace {

// Refusals of other skins are kept too; the oldest go.
constexpr int kMostVerdicts = 16;
constexpr qint64 kMostVerdictBytes = 256 * 1024;

struct Verdict {
    QString file, key, why;
};

QString verdictPath()
{
    return appFile(skinVerdictFileName());
}

QString absolute(const QString &file)
{
    return QFileInfo(file).absoluteFilePath();
}

// One line a verdict, its fields percent-encoded: a path may hold a tab.
QList<Verdict> readVerdicts()
{
    QList<Verdict> out;
    QFile f(verdictPath());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // The limit bounds the work when something else has made the file large.
    const QByteArray bytes = f.read(kMostVerdictBytes);
    for (const QByteArray &line : bytes.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // The empty piece after the last newline has one field and is dropped here, as is a
        // damaged line.
        if (fields.size() != 3)
            continue;
        out.append({QString::fromUtf8(QByteArray::fromPercentEncoding(fields[0])),
                    QString::fromUtf8(QByteArray::fromPercentEncoding(fields[1])),
                    QString::fromUtf8(QByteArray::fromPercentEncoding(fields[2]))});
    }
    return out;
}

} // namespace

QString skinVerdictFileName()
{
    return QStringLiteral("SkinVerdicts.Sys");
}

QString skinVerdictKey(const QString &sheet, const QSize &area)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QFileInfo program(QCoreApplication::applicationFilePath());
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(sheet.toUtf8());
    // A picture replaced by a larger one grows the windows as an edit does.
    for (const QString &picture : skinPictureFiles(sheet)) {
        // A missing picture enters as size -1 and time 0, so the key changes once it appears.
        const QFileInfo info(picture);
        digest.addData(QStringLiteral("\n%1\t%2\t%3")
                           .arg(info.absoluteFilePath())
                           .arg(info.exists() ? info.size() : -1)
                           .arg(info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0)
                           .toUtf8());
    }
    return QStringLiteral("%1 %2x%3 %4dpi %5x %6:%7")
        .arg(QString::fromLatin1(digest.result().toHex()))
        .arg(area.width())
        .arg(area.height())
        .arg(screen ? screen->logicalDotsPerInch() : 96.0)
        .arg(screen ? screen->devicePixelRatio() : 1.0)
        .arg(program.size())
        .arg(program.lastModified().toMSecsSinceEpoch());
}

bool keptSkinRefusal(const QString &file, const QString &key, QString *why)
{
    const QString path = absolute(file);
    for (const Verdict &v : readVerdicts())
        // A line that refuses nothing is no verdict.
        if (v.file == path && v.key == key && !v.why.trimmed().isEmpty()) {
            if (why)
                *why = v.why;
            return true;
        }
    return false;
}

bool keepSkinVerdict(const QString &file, const QString &key, const QString &why)
{
    QList<Verdict> verdicts = readVerdicts();
    const QString path = absolute(file);
    const qsizetype before = verdicts.size();
    // Lines of this file go whatever their key, so one skin holds at most one verdict.
    verdicts.removeIf([&](const Verdict &v) { return v.file == path || v.why.trimmed().isEmpty(); });
    if (!why.isEmpty())
        verdicts.prepend({path, key, why});
    else if (verdicts.size() == before)
        return true;
    // New verdicts enter at the front, so cutting the end drops the oldest: with 17 in the list,
    // the last one goes.
    while (verdicts.size() > kMostVerdicts)
        verdicts.removeLast();
    QByteArray text;
    for (const Verdict &v : verdicts)
        text += v.file.toUtf8().toPercentEncoding() + '\t' + v.key.toUtf8().toPercentEncoding() + '\t'
                + v.why.toUtf8().toPercentEncoding() + '\n';
    // QSaveFile replaces the old file only on commit, so a failed write leaves the earlier
    // verdicts in place.
    QSaveFile f(verdictPath());
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.commit();
}
