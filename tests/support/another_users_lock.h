#pragma once
#include <sqlite3.h>

#include <string>

#include <gtest/gtest.h>

#include "wait_bound.h"

namespace zintu::testing {

// Another program's transaction on the database while it is held: "BEGIN
// EXCLUSIVE" keeps every other user out, "BEGIN IMMEDIATE" lets them read.
class AnotherUsersLock {
public:
    AnotherUsersLock() = default;
    AnotherUsersLock(const AnotherUsersLock&) = delete;
    AnotherUsersLock& operator=(const AnotherUsersLock&) = delete;
    ~AnotherUsersLock() { release(); }

    void hold(const std::string& database, const char* begin = "BEGIN EXCLUSIVE")
    {
        release();
        ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(database.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr));
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db_, begin, nullptr, nullptr, nullptr));
    }
    // As hold, once the readers under way have let go, waited for as long as
    // a test waits: meanwhile SQLite's pending lock keeps every new reader
    // out, so a program that goes on reading cannot keep the lock away.
    void holdOnceReadersLetGo(const std::string& database, const char* begin = "BEGIN EXCLUSIVE")
    {
        release();
        ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(database.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr));
        sqlite3_busy_timeout(db_, willHappenWithinMs);
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db_, begin, nullptr, nullptr, nullptr));
    }
    void release()
    {
        if (db_ == nullptr) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace zintu::testing
