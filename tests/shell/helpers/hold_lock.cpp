// Another program at work on a database file: holds the engine's write lock
// on the file named by its first argument until its input ends. Prints
// "held" once it holds it.
//
//   hold_lock FILE             a plain file, made as an empty database when missing
//   hold_lock FILE KEY [MS]    an encrypted file opened with KEY, nothing written;
//                              with MS the lock goes after MS milliseconds
//                              ("released" is printed then)
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 4)
        return 2;
    sqlite3 *db = nullptr;
    bool opened = sqlite3_open(argv[1], &db) == SQLITE_OK;
    if (opened && argc > 2) {
        sqlite3_key(db, argv[2], int(std::strlen(argv[2])));
        opened = sqlite3_exec(db, "PRAGMA cipher_page_size=4096", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    const char *take = argc > 2 ? "BEGIN EXCLUSIVE" : "CREATE TABLE IF NOT EXISTS t(x); BEGIN EXCLUSIVE";
    if (!opened || sqlite3_exec(db, take, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    if (argc > 3) {
        ::usleep(useconds_t(std::atoi(argv[3])) * 1000);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        std::printf("released\n");
        std::fflush(stdout);
    }
    while (std::getchar() != EOF) {
    }
    sqlite3_close(db);
    return 0;
}
