// Another program at work on a database file: holds the engine's write lock
// on the file named by its argument (made as an empty database when
// missing) until its input ends. Prints "held" once it holds it.
#include <sqlite3.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    sqlite3 *db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK
        || sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS t(x); BEGIN EXCLUSIVE", nullptr, nullptr, nullptr)
               != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    sqlite3_close(db);
    return 0;
}
