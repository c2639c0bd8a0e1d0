// A restore beside another copy of the program that keeps saving: this
// process (copy A, the administrator) restores a backup over the working
// file again and again, while a second process (copy B) stores one
// numbered row per commit, as a teacher typing scores does. B closes the
// file now and then and opens again what DBpath.Sys names, as a user
// reopening after a message does. At the end every number B was told was
// saved is looked for in the working file and in every copy kept in
// tempbackup: one found nowhere is a saved change lost.
//   restore_race [--restores N] [--pause-ms P] [--open-ms O] [--closed-ms C]
// N restores to make (default 100); P the pause between two of B's commits
// (default 0); O how long B keeps the file open at a time (default 300);
// C how long B stays closed (default 60).
#include "FixtureKey.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "shell/BackUpFiles.h"
#include "shell/OpenDB.h"
#include "shell/PathFiles.h"
#include "shell/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

const QString kTable = QStringLiteral("TXL");
const QString kField = QStringLiteral("XLName");

// Copy B: until the stop file appears, open what DBpath.Sys names, commit
// numbered rows for openMs, close, stay away closedMs. Each number is
// logged after its commit returned ("s N") or failed ("r N cause").
int writer(const QString &home, int pauseMs, int openMs, int closedMs)
{
    gstrAppPath = home;
    QFile log(joinPath(home, QStringLiteral("writer.log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return 1;
    const QString stop = joinPath(home, QStringLiteral("stop"));
    int next = 0;
    while (!QFile::exists(stop)) {
        QString path, name;
        try {
            getDBPath(path, name);
        } catch (const AppError &) {
            QThread::msleep(5);
            continue;
        }
        Database db;
        try {
            db.open(resolveNoCase(path), FixtureKey::key());
        } catch (const DbError &) {
            QThread::msleep(5);
            continue;
        }
        QElapsedTimer open;
        open.start();
        while (open.elapsed() < openMs && !QFile::exists(stop)) {
            const int n = ++next;
            try {
                db.exec(QStringLiteral("INSERT INTO [%1]([%2]) VALUES(?)").arg(kTable, kField),
                        {QStringLiteral("n%1").arg(n)});
                log.write(QStringLiteral("s %1\n").arg(n).toUtf8());
            } catch (const DbError &e) {
                log.write(QStringLiteral("r %1 %2\n").arg(n).arg(e.message()).toUtf8());
                log.flush();
                break; // reopen, as the message asks
            }
            log.flush();
            if (pauseMs > 0)
                QThread::msleep(pauseMs);
        }
        db.close();
        QThread::msleep(closedMs);
    }
    return 0;
}

QSet<QString> numbersIn(const QString &file)
{
    QSet<QString> out;
    try {
        Database db;
        db.open(file, FixtureKey::key());
        for (const QVariantList &row : db.rows(QStringLiteral("SELECT [%1] FROM [%2]").arg(kField, kTable)))
            out.insert(row.value(0).toString());
    } catch (const DbError &e) {
        std::fprintf(stderr, "cannot read %s: %s\n", qUtf8Printable(file), qUtf8Printable(e.message()));
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int restores = 100, pauseMs = 0, openMs = 300, closedMs = 60;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--writer"))
            return writer(args[i + 1], args.value(i + 2).toInt(), args.value(i + 3).toInt(),
                          args.value(i + 4).toInt());
        if (args[i] == QLatin1String("--restores"))
            restores = args[++i].toInt();
        else if (args[i] == QLatin1String("--pause-ms"))
            pauseMs = args[++i].toInt();
        else if (args[i] == QLatin1String("--open-ms"))
            openMs = args[++i].toInt();
        else if (args[i] == QLatin1String("--closed-ms"))
            closedMs = args[++i].toInt();
    }

    QTemporaryDir home;
    gstrAppPath = home.path();
    iniSysPaths();
    const QString working = joinPath(appFile(QStringLiteral("DataBases")), QStringLiteral("school.mdb"));
    const QString backups = appFile(QStringLiteral("backup"));
    {
        CreateDB builder;
        builder.CreateDatabase(working, false, false, QString());
        builder.CreateDatabase(joinPath(backups, QStringLiteral("b.mdb")), false, false, QString());
    }
    saveDBPath(working, QStringLiteral("school.mdb"));

    QString said;
    UiHandlers ui;
    ui.message = [&](const Message &m) {
        said = m.text;
        return MsgResult::Ok;
    };
    installUiHandlers(ui);
    OpenDB();

    QProcess b;
    b.setProcessChannelMode(QProcess::ForwardedChannels);
    b.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--writer"), home.path(), QString::number(pauseMs), QString::number(openMs),
             QString::number(closedMs)});
    if (!b.waitForStarted())
        return 1;
    QThread::msleep(200);

    int done = 0, refusedOtherCopy = 0, refusedElse = 0, attempts = 0;
    QStringList otherCauses;
    QElapsedTimer clock;
    clock.start();
    while (done < restores && attempts < restores * 200) {
        ++attempts;
        said.clear();
        if (restoreBackUpFile(backups, QStringLiteral("b.mdb")))
            ++done;
        else if (said.contains(QStringLiteral("另一个正在运行的本程序")))
            ++refusedOtherCopy;
        else {
            ++refusedElse;
            if (otherCauses.size() < 5)
                otherCauses << said;
        }
        QThread::msleep(5);
    }
    gDB.close();
    QFile stop(joinPath(home.path(), QStringLiteral("stop")));
    stop.open(QIODevice::WriteOnly);
    stop.close();
    b.waitForFinished(30000);

    // Every file a saved row may rightly be in.
    QSet<QString> kept = numbersIn(working);
    const QDir temp(appFile(QStringLiteral("tempbackup")));
    for (const QString &name : temp.entryList({QStringLiteral("*.mdb")}, QDir::Files))
        kept.unite(numbersIn(temp.filePath(name)));

    QFile log(joinPath(home.path(), QStringLiteral("writer.log")));
    log.open(QIODevice::ReadOnly);
    int saved = 0, refusedWrites = 0, lost = 0;
    QString refusedWords;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("s "))) {
            ++saved;
            if (!kept.contains(QLatin1Char('n') + text.mid(2)))
                ++lost;
        } else if (text.startsWith(QLatin1String("r "))) {
            ++refusedWrites;
            refusedWords = text.section(QLatin1Char(' '), 2);
        }
    }
    std::printf("restores done %d, refused as open in another copy %d, refused otherwise %d, in %.1f s\n", done,
                refusedOtherCopy, refusedElse, clock.elapsed() / 1000.0);
    for (const QString &c : otherCauses)
        std::printf("  refused: %s\n", qUtf8Printable(c));
    std::printf("copy B: %d commits told saved, %d writes refused%s%s\n", saved, refusedWrites,
                refusedWords.isEmpty() ? "" : ", last said: ", qUtf8Printable(refusedWords));
    std::printf("saved changes lost: %d\n", lost);
    return lost == 0 ? 0 : 2;
}
