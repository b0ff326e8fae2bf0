#pragma once
// Long statements on a connection that a window must stay alive through: a
// poll at short intervals inside every statement, which may stop it, and a
// wait for another user's lock that asks before every retry instead of
// giving up after the busy timeout.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/table/table.h"

namespace zintu::platform {

// Installs both on the database while it lives; it must end before the
// database does. A statement that `keepGoing` stops raises DbError (and, in
// a transaction, the caller's scope rolls it back).
//
// With `keepGoing`, statements that may run long in one step of SQLite's
// (dropping a table or an index, a commit and its file work, a count), and
// work given to Database::runLongWork, run on a helper thread (one for the
// watch's life, started with its first such statement and ended with the
// watch) while the calling thread waits for them, calling
// `keepGoing` (or `keepWaiting` while another user's lock holds the
// statement up) at short intervals; the callbacks always run on the calling
// thread. They must not use the database: it is busy meanwhile.
//
// With `keepWaiting`, a write transaction (Transaction) takes the exclusive
// lock at its start, in short tries with nothing held between them, while
// `keepWaiting` is asked between the tries. A lock taken later, when the
// write spills its cache or commits, would be waited for holding the
// pending lock, which keeps every other user out as long as the readers it
// waits for last; once the exclusive lock is held, nothing of the write
// waits.
class StatementWatch {
public:
    // keepGoing: called every few thousand steps of a running statement on
    // the calling thread, and about every 20 ms while a statement runs on
    // the helper thread; false stops it (at its next poll).
    // keepWaiting: called about every 20 ms while another user holds a lock
    // this connection needs; false gives up (DbError Busy). Empty: the
    // connection's busy timeout applies, and a write takes its locks as
    // without a watch.
    StatementWatch(Database& database, std::function<bool()> keepGoing, std::function<bool()> keepWaiting);
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    // True once keepGoing or keepWaiting has answered false.
    bool stopped() const { return stopped_; }

    // Called inside keepGoing or keepWaiting: a statement running on the
    // helper thread stands still at its next step until the poll has
    // answered, then goes on or stops as the answer says, so that a question
    // asked in the poll finds the work where it stood. Elsewhere it does
    // nothing: a statement on the calling thread waits for its poll anyway.
    static void holdHelperThisPoll();

private:
    static int onProgress(void* self);
    static int onBusy(void* self, int attempt);
    // Begins a write transaction with the exclusive lock (see above).
    void beginExclusive();
    // Runs `work` (calls of SQLite on this connection alone) on the helper
    // thread and polls until it ends; gives its result. Once stopped, only
    // work `afterStop` (a rollback) runs; other work gives SQLITE_INTERRUPT.
    int runOnHelper(const std::function<int()>& work, bool afterStop);
    // The helper thread: runs each work handed to it until the watch ends.
    void serve();
    void pollWhileRunning();
    // On the helper: waits while the poll holds it (or, paced, for the
    // calling thread's next poll).
    void standStill();
    void release();

    Database& database_;
    std::function<bool()> keepGoing_;
    std::function<bool()> keepWaiting_;
    std::atomic<bool> stopped_ = false;
    // True while beginExclusive tries for the lock: the busy handler gives
    // up at once, so that a failed try lets go of what it took.
    bool tryingLock_ = false;
    // True while a statement runs on the helper thread: the handlers then
    // only answer from the flags, and the calling thread does the polling.
    std::atomic<bool> onHelper_ = false;
    // When the helper last met another user's lock (steady clock ticks).
    std::atomic<std::int64_t> lastBusy_ = 0;
    // Between the helper and the calling thread: the work has ended, or the
    // statement has run its steps between polls.
    std::mutex mutex_;
    std::condition_variable wake_;
    // The work handed to the helper and not yet ended, and its result.
    const std::function<int()>* work_ = nullptr;
    int result_ = 0;
    bool ending_ = false;
    bool done_ = false;
    bool pollWanted_ = false;
    // When the calling thread polls next while the helper runs.
    std::chrono::steady_clock::time_point nextPoll_;
    // Polls the calling thread has made while the helper runs (pacing).
    std::uint64_t pollsServed_ = 0;
    // Set by holdHelperThisPoll until the poll has answered; changed under
    // mutex_.
    std::atomic<bool> held_ = false;
    // Last, so that it starts after and is joined before the rest.
    std::thread helper_;
};

}  // namespace zintu::platform
