#include "platform/table/statement_watch.h"

#include <chrono>
#include <thread>

#include "platform/table/database_impl.h"

namespace zintu::platform {

namespace {

// Virtual machine steps between polls: well under a millisecond of work.
constexpr int stepsBetweenPolls = 20000;
constexpr auto retryInterval = std::chrono::milliseconds(20);

}  // namespace

StatementWatch::StatementWatch(Database& database, std::function<bool()> keepGoing,
                               std::function<bool()> keepWaiting)
    : database_(database), keepGoing_(std::move(keepGoing)), keepWaiting_(std::move(keepWaiting))
{
    sqlite3* db = database_.impl().db;
    if (keepGoing_) sqlite3_progress_handler(db, stepsBetweenPolls, &StatementWatch::onProgress, this);
    if (keepWaiting_) sqlite3_busy_handler(db, &StatementWatch::onBusy, this);
}

StatementWatch::~StatementWatch()
{
    sqlite3* db = database_.impl().db;
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    if (keepWaiting_) database_.setBusyTimeout(Database::defaultBusyTimeoutMs);
}

int StatementWatch::onProgress(void* self)
{
    auto* watch = static_cast<StatementWatch*>(self);
    // Once stopped, every later statement stops too, until the caller has
    // left; a rollback runs too few steps to be polled.
    if (!watch->stopped_ && !watch->keepGoing_()) watch->stopped_ = true;
    return watch->stopped_ ? 1 : 0;
}

int StatementWatch::onBusy(void* self, int)
{
    auto* watch = static_cast<StatementWatch*>(self);
    if (watch->stopped_) return 0;
    if (!watch->keepWaiting_()) {
        watch->stopped_ = true;
        return 0;
    }
    std::this_thread::sleep_for(retryInterval);
    return 1;
}

}  // namespace zintu::platform
