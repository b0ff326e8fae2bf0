#pragma once
// While one lives, every connection opened in this process keeps a page
// cache of a few pages that its own PRAGMA cannot enlarge: a write of a few
// hundred rows outgrows it and spills its changes to the file before its
// commit, as a write of a large table does with the programs' caches.
#include <sqlite3.h>

namespace zintu::testing {

class SmallPageCaches {
public:
    SmallPageCaches() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&onOpen)); }
    ~SmallPageCaches() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&onOpen)); }
    SmallPageCaches(const SmallPageCaches&) = delete;
    SmallPageCaches& operator=(const SmallPageCaches&) = delete;

private:
    static int onOpen(sqlite3* db, char**, const sqlite3_api_routines*)
    {
        // Read with the schema: refused while another user holds the
        // database, as a connection's first read would be. The connection
        // then opens with the usual cache (SQLite fails an open whose
        // extension left an error), and its own reads say they were refused.
        if (sqlite3_exec(db, "PRAGMA cache_size = 10", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db, "", nullptr, nullptr, nullptr);
        sqlite3_set_authorizer(db, &keepCacheSize, nullptr);
        return SQLITE_OK;
    }
    // A PRAGMA that the authorizer ignores does nothing, without an error.
    static int keepCacheSize(void*, int action, const char* pragma, const char*, const char*, const char*)
    {
        const bool cacheSize = action == SQLITE_PRAGMA && pragma && sqlite3_stricmp(pragma, "cache_size") == 0;
        return cacheSize ? SQLITE_IGNORE : SQLITE_OK;
    }
};

}  // namespace zintu::testing
