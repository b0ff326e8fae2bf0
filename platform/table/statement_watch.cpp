#include "platform/table/statement_watch.h"

#include <chrono>
#include <thread>

#include "platform/table/database_impl.h"

namespace zintu::platform {

namespace {

// Virtual machine steps between polls: well under a millisecond of work.
constexpr int stepsBetweenPolls = 20000;
constexpr auto retryInterval = std::chrono::milliseconds(20);
// How often the calling thread polls while statements run on the helper.
constexpr auto pollInterval = std::chrono::milliseconds(20);
// A helper that met a lock this recently is still waiting for it.
constexpr auto stillWaiting = std::chrono::milliseconds(100);
// How long a paced helper waits, at a step between polls, for the calling
// thread to poll.
constexpr auto pollAwaited = std::chrono::seconds(30);

// The watch whose poll the calling thread is making while its helper runs.
thread_local StatementWatch* polling = nullptr;

std::int64_t ticksNow() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

}  // namespace

std::atomic<int> pacedHelpers = 0;

StatementWatch::StatementWatch(Database& database, std::function<bool()> keepGoing,
                               std::function<bool()> keepWaiting)
    : database_(database),
      keepGoing_(std::move(keepGoing)),
      keepWaiting_(std::move(keepWaiting)),
      nextPoll_(std::chrono::steady_clock::now() + pollInterval)
{
    Database::Impl& impl = database_.impl();
    if (keepGoing_) {
        sqlite3_progress_handler(impl.db, stepsBetweenPolls, &StatementWatch::onProgress, this);
        impl.runLong = [this](const std::function<int()>& work, bool afterStop) {
            return runOnHelper(work, afterStop);
        };
    }
    if (keepWaiting_) {
        ++watchesThatWait;
        sqlite3_busy_handler(impl.db, &StatementWatch::onBusy, this);
        impl.beginWrite = [this] { beginExclusive(); };
    }
}

StatementWatch::~StatementWatch()
{
    if (helper_.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        helper_.join();
    }
    Database::Impl& impl = database_.impl();
    impl.runLong = nullptr;
    impl.beginWrite = nullptr;
    sqlite3_progress_handler(impl.db, 0, nullptr, nullptr);
    if (keepWaiting_) {
        database_.setBusyTimeout(Database::defaultBusyTimeoutMs);
        --watchesThatWait;
    }
}

int StatementWatch::onProgress(void* self)
{
    auto* watch = static_cast<StatementWatch*>(self);
    Database::Impl& impl = watch->database_.impl();
    impl.stepsRun += stepsBetweenPolls;
    if (watch->onHelper_) {
        // The calling thread polls on its own time and reads the steps run
        // from stepsRun: the work never waits for the window, and costs
        // nothing here but the count, unless a poll holds it.
        if (watch->held_.load(std::memory_order_relaxed) || pacedHelpers.load(std::memory_order_relaxed) > 0)
            watch->standStill();
    } else if (!watch->stopped_) {
        if (impl.whileRunning) impl.whileRunning();
        if (!watch->keepGoing_()) watch->stopped_ = true;
    }
    // Once stopped, every later statement stops too, until the caller has
    // left; a rollback runs too few steps to be polled.
    return watch->stopped_ ? 1 : 0;
}

int StatementWatch::onBusy(void* self, int)
{
    auto* watch = static_cast<StatementWatch*>(self);
    if (watch->stopped_ || watch->tryingLock_) return 0;
    if (watch->onHelper_) {
        // The calling thread sees the wait and asks on.
        watch->lastBusy_ = ticksNow();
    } else if (!watch->keepWaiting_()) {
        watch->stopped_ = true;
        return 0;
    }
    std::this_thread::sleep_for(retryInterval);
    return 1;
}

void StatementWatch::beginExclusive()
{
    Database::Impl& impl = database_.impl();
    impl.startWrite();
    for (;;) {
        if (stopped_) raiseSqlite(impl.db, SQLITE_BUSY, "Cannot begin writing");
        tryingLock_ = true;
        const int rc = sqlite3_exec(impl.db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        tryingLock_ = false;
        if (rc == SQLITE_OK) return;
        if ((rc & 0xff) != SQLITE_BUSY) raiseSqlite(impl.db, rc, "Cannot begin writing");
        // The failed try has let go of every lock it took: others read and
        // write while the person is asked.
        if (!keepWaiting_()) {
            stopped_ = true;
            raiseSqlite(impl.db, rc, "Cannot begin writing");
        }
        std::this_thread::sleep_for(retryInterval);
    }
}

void StatementWatch::holdHelperThisPoll()
{
    if (!polling) return;
    const std::lock_guard<std::mutex> lock(polling->mutex_);
    polling->held_ = true;
}

void StatementWatch::standStill()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (pacedHelpers.load(std::memory_order_relaxed) > 0) {
        pollWanted_ = true;
        const std::uint64_t served = pollsServed_;
        wake_.notify_all();
        wake_.wait_for(lock, pollAwaited, [this, served] { return pollsServed_ != served || stopped_; });
    }
    wake_.wait(lock, [this] { return !held_ || stopped_; });
}

void StatementWatch::release()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!held_) return;
    held_ = false;
    wake_.notify_all();
}

void StatementWatch::pollWhileRunning()
{
    if (stopped_) return;
    // A hold lasts until the answer is known: stopped_ is set before the
    // helper goes on.
    struct Polling {
        StatementWatch& watch;
        explicit Polling(StatementWatch& watch) : watch(watch) { polling = &watch; }
        ~Polling()
        {
            polling = nullptr;
            watch.release();
        }
    } whilePolling{*this};
    Database::Impl& impl = database_.impl();
    if (impl.whileRunning) impl.whileRunning();
    const auto sinceBusy = std::chrono::steady_clock::duration(ticksNow() - lastBusy_);
    const bool waiting = keepWaiting_ && lastBusy_ != 0 && sinceBusy < stillWaiting;
    if (!(waiting ? keepWaiting_() : keepGoing_())) stopped_ = true;
}

void StatementWatch::serve()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return work_ != nullptr || ending_; });
        if (work_ == nullptr) return;
        const std::function<int()>& work = *work_;
        lock.unlock();
        const int rc = work();
        lock.lock();
        work_ = nullptr;
        result_ = rc;
        done_ = true;
        wake_.notify_all();
    }
}

int StatementWatch::runOnHelper(const std::function<int()>& work, bool afterStop)
{
    if (stopped_ && !afterStop) return SQLITE_INTERRUPT;
    // One thread for all the watch's statements: a thread apiece would cost
    // each its start (and, under load, a wait for a processor) and a fresh
    // allocator arena.
    if (!helper_.joinable()) helper_ = std::thread([this] { serve(); });
    lastBusy_ = 0;
    onHelper_ = true;
    // Every way out comes after the work has ended: it uses the connection
    // and the caller's variables.
    struct Ended {
        std::atomic<bool>& onHelper;
        ~Ended() { onHelper = false; }
    } ended{onHelper_};
    std::unique_lock<std::mutex> lock(mutex_);
    done_ = false;
    pollWanted_ = false;
    work_ = &work;
    wake_.notify_all();
    for (;;) {
        // The clock runs on from the last poll, not from this call: a long
        // run of short statements is polled as one long statement is.
        wake_.wait_until(lock, nextPoll_, [this] { return done_ || pollWanted_; });
        if (done_) break;
        pollWanted_ = false;
        nextPoll_ = std::chrono::steady_clock::now() + pollInterval;
        lock.unlock();
        try {
            pollWhileRunning();
        } catch (...) {
            // The statement stops at its next poll; the error goes on once
            // the helper has let go of the connection.
            stopped_ = true;
            lock.lock();
            wake_.notify_all();
            wake_.wait(lock, [this] { return done_; });
            throw;
        }
        lock.lock();
        ++pollsServed_;
        wake_.notify_all();
    }
    return result_;
}

}  // namespace zintu::platform
