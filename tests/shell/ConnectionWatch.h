#pragma once

// Every connection the engine opens in this process while a watch lives,
// whoever opens it: the database layer, a door's own raw connection, a
// check's probe. Each new connection is traced from the engine's side; its
// settings are read when it starts a statement that writes and when it
// closes. Every journal the engine deletes is noted with whether the engine
// asked for the folder to be synced after it, and whether it was a unit's
// (made by the unit, deleted at its commit or taking back) or one a crash
// left (played back into the file and deleted).
//
// The engine calls back into the watch for connections that outlive it (the
// program's working connection); it then passes them by.

#include <mutex>
#include <string>
#include <vector>

class ConnectionWatch {
public:
    struct Reading {
        std::string file;   // the connection's main file
        std::string moment; // "write: <statement>" or "close"
        int synchronous = -1;
        int cacheSpill = -1;
    };
    struct Deletion {
        std::string journal;
        bool folderSynced = false;
        bool ofUnit = false;
    };

    ConnectionWatch();
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch &) = delete;
    ConnectionWatch &operator=(const ConnectionWatch &) = delete;

    // What was seen since the last take; forgotten by the take.
    std::vector<Reading> takeReadings();
    std::vector<Deletion> takeDeletions();
};
