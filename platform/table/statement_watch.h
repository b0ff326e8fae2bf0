#pragma once
// Long statements on a connection that a window must stay alive through: a
// poll at short intervals inside every statement, which may stop it, and a
// wait for another user's lock that asks before every retry instead of
// giving up after the busy timeout.
#include <functional>

#include "platform/table/table.h"

namespace zintu::platform {

// Installs both on the database while it lives; it must end before the
// database does. A statement that `keepGoing` stops raises DbError (and, in
// a transaction, the caller's scope rolls it back).
class StatementWatch {
public:
    // keepGoing: called every few thousand steps of a running statement;
    // false stops it.
    // keepWaiting: called about every 20 ms while another user holds a lock
    // this connection needs; false gives up (DbError Busy). Empty: the
    // connection's busy timeout applies.
    StatementWatch(Database& database, std::function<bool()> keepGoing, std::function<bool()> keepWaiting);
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    // True once keepGoing or keepWaiting has answered false.
    bool stopped() const { return stopped_; }

private:
    static int onProgress(void* self);
    static int onBusy(void* self, int attempt);

    Database& database_;
    std::function<bool()> keepGoing_;
    std::function<bool()> keepWaiting_;
    bool stopped_ = false;
};

}  // namespace zintu::platform
