// Another running copy of the program: opens the database file named by its
// first argument with the key given as the second, through the program's
// own database layer, and keeps it open until its input ends. Prints
// "open" once the file is open; then runs each line of its input as a
// statement and answers "ok", or "refused " and the message. At the end of
// its input it ends with the file still open, and must end cleanly.
//
// Two lines are work of the program's own units instead:
//   units <count> <writer> <us>
//                           count units, each reading the table w, then
//                           storing one numbered row (writer, i) in it,
//                           and committing us microseconds later; the
//                           next unit begins us microseconds after that;
//                           answers "saved <s> io <e> other <o> <first other
//                           message>", io being the failures told as a disk
//                           or network fault.
//   import <rows> <ms>      one unit storing rows rows in t one by one over
//                           about ms milliseconds, as an import does;
//                           answers as a statement does.
//
// And lines that hold a lock on the file until "let go" (answered "ok"):
//   hold read               a read of the file begun and not ended: the
//                           engine's shared lock;
//   hold unit               a unit begun: the engine's reserved lock;
//   hold engine read|write  the engine lock taken from outside, not waited
//                           for.
// Each answers "held", or "refused " and the message ("refused" alone for
// an engine lock the file system does not give).
//   value <statement>       answers the statement's first value as text
//                           (a connection's setting, say).
#include "platform/db/Database.h"
#include "platform/db/EngineLock.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
// Held as the program holds its one open database: an object of static
// duration, still open when main returns. Made before every other static
// object and so destroyed after them all, the latest the program's own may
// be let go in: the database layer's statics are gone by then.
__attribute__((init_priority(101))) Database db;

// What "hold" took, kept until "let go".
struct Holds {
    std::unique_ptr<Statement> read;
    std::optional<Transaction> unit;
    std::vector<std::unique_ptr<EngineLock>> engine;
    void letGo()
    {
        engine.clear();
        unit.reset();
        read.reset();
    }
};

// Answers a "hold" line; false for another line.
bool hold(const QStringList &words, const QString &path, Holds &holds)
{
    if (words.value(0) != QLatin1String("hold"))
        return false;
    const QString what = words.mid(1).join(QLatin1Char(' '));
    QString answer = QStringLiteral("held");
    try {
        if (what == QLatin1String("read")) {
            // A read ends with its last row: one row is read of several.
            auto read = std::make_unique<Statement>(db, QStringLiteral("SELECT name FROM sqlite_master"));
            if (!read->step())
                answer = QStringLiteral("refused nothing to read");
            holds.read = std::move(read);
        } else if (what == QLatin1String("unit")) {
            holds.unit.emplace(db);
        } else if (what == QLatin1String("engine read") || what == QLatin1String("engine write")) {
            auto lock = std::make_unique<EngineLock>(
                path, what == QLatin1String("engine write") ? EngineLock::Write : EngineLock::Read, 0);
            if (lock->held())
                holds.engine.push_back(std::move(lock));
            else
                answer = (QStringLiteral("refused ") + lock->failure()).trimmed();
        } else {
            answer = QStringLiteral("refused no such hold");
        }
    } catch (const DbError &e) {
        answer = QStringLiteral("refused ") + e.message();
    }
    std::printf("%s\n", answer.toUtf8().constData());
    std::fflush(stdout);
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    try {
        db.open(QString::fromLocal8Bit(argv[1]), DbKey(QString::fromUtf8(argv[2])));
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    std::printf("open\n");
    std::fflush(stdout);
    const QString path = QString::fromLocal8Bit(argv[1]);
    Holds holds;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromUtf8(line.c_str()).split(QLatin1Char(' '));
        if (hold(words, path, holds))
            continue;
        if (line == "let go") {
            holds.letGo();
            std::printf("ok\n");
            std::fflush(stdout);
            continue;
        }
        if (words.size() == 4 && words[0] == QLatin1String("units")) {
            int saved = 0, io = 0, other = 0;
            QString firstOther;
            for (int i = 0, count = words[1].toInt(); i < count; ++i) {
                try {
                    Transaction unit(db);
                    db.scalar(QStringLiteral("SELECT count(*) FROM w"));
                    db.exec(QStringLiteral("INSERT INTO w(writer, n) VALUES (?, ?)"), {words[2], i});
                    // More of the unit's work before its commit.
                    QThread::usleep(words[3].toULong());
                    unit.commit();
                    ++saved;
                    // And as long again before the next, as a user takes.
                    QThread::usleep(words[3].toULong());
                } catch (const DbError &e) {
                    if (e.message().contains(QStringLiteral("磁盘或网络故障")))
                        ++io;
                    else if (other++ == 0)
                        firstOther = e.message();
                }
            }
            std::printf("saved %d io %d other %d %s\n", saved, io, other, firstOther.toUtf8().constData());
            std::fflush(stdout);
            continue;
        }
        try {
            if (words.size() > 1 && words[0] == QLatin1String("value")) {
                const QString sql = QString::fromUtf8(line.c_str()).mid(words[0].size() + 1);
                std::printf("%s\n", db.scalar(sql).toString().toUtf8().constData());
                std::fflush(stdout);
                continue;
            }
            if (words.size() == 3 && words[0] == QLatin1String("import")) {
                const int rows = words[1].toInt();
                const unsigned long pause = words[2].toULong() * 1000 / unsigned(qMax(1, rows));
                Transaction unit(db);
                for (int i = 0; i < rows; ++i) {
                    db.exec(QStringLiteral("INSERT INTO t(n) VALUES (?)"), {1000000 + i});
                    QThread::usleep(pause);
                }
                unit.commit();
            } else {
                db.exec(QString::fromUtf8(line.c_str()));
            }
            std::printf("ok\n");
        } catch (const DbError &e) {
            std::printf("refused %s\n", e.message().toUtf8().constData());
        }
        std::fflush(stdout);
    }
    holds.letGo();
    return 0;
}
