/*
 * Holds the one installed OtherUserWait in a file-level pointer, and probes a database file on a
 * connection of its own to learn whether another user's lock still stands in the way of a read, a
 * write or a commit.
 */
#include "platform/table/other_user_lock.h"

#include <sqlite3.h>

namespace zintu::platform {

WaitDeclined::~WaitDeclined() = default;
OtherUserWait::~OtherUserWait() = default;

namespace {

OtherUserWait* installedWait = nullptr;

}  // namespace

void setOtherUserWait(OtherUserWait* wait) { installedWait = wait; }
OtherUserWait* otherUserWait() { return installedWait; }

bool otherUserDone(const std::string& path, WaitFor what)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return true;
    }
    int rc = SQLITE_OK;
    if (what == WaitFor::Reading) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
    } else {
        rc = sqlite3_exec(db, what == WaitFor::Writing ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE", nullptr, nullptr,
                          nullptr);
        // The BEGIN may have succeeded, so roll it back and let the probe release the lock before
        // the connection closes.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    // Extended codes such as SQLITE_BUSY_SNAPSHOT keep SQLITE_BUSY in the low byte, so any kind of
    // busy counts as still held.
    return (rc & 0xff) != SQLITE_BUSY;
}

}  // namespace zintu::platform
