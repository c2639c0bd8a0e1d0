// Another running copy of the program: opens the database file named by its
// first argument with the key given as the second, through the program's
// own database layer, and keeps it open until its input ends. Prints
// "open" once the file is open; then runs each line of its input as a
// statement and answers "ok", or "refused " and the message. At the end of
// its input it ends with the file still open, and must end cleanly.
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

namespace {
// Held as the program holds its one open database: an object of static
// duration, still open when main returns. Made before every other static
// object and so destroyed after them all, the latest the program's own may
// be let go in: the database layer's statics are gone by then.
__attribute__((init_priority(101))) Database db;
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
    std::string line;
    while (std::getline(std::cin, line)) {
        try {
            db.exec(QString::fromUtf8(line.c_str()));
            std::printf("ok\n");
        } catch (const DbError &e) {
            std::printf("refused %s\n", e.message().toUtf8().constData());
        }
        std::fflush(stdout);
    }
    return 0;
}
