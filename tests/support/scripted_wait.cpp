/*
 * Replaces the platform wait box for the object's lifetime and restores the previous one after.
 * Each waitForOtherUser call pops the next scripted step. A cancel step returns false at once.
 * Otherwise the step's callback runs, then the method polls isDone with events processed until it
 * is true or willHappenWithin passes.
 */
#include "scripted_wait.h"

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "wait_bound.h"

namespace zintu::testing {

ScriptedWait::ScriptedWait() : previous_(platform::waitBox()) { platform::setWaitBox(this); }

ScriptedWait::~ScriptedWait()
{
    verifyDone();
    platform::setWaitBox(previous_);
}

ScriptedWait& ScriptedWait::expectWait(std::function<void()> meanwhile)
{
    script_.push_back({std::move(meanwhile), false});
    return *this;
}

ScriptedWait& ScriptedWait::expectWaitCancelled()
{
    script_.push_back({{}, true});
    return *this;
}

void ScriptedWait::verifyDone()
{
    // One failure per unused step.
    for (std::size_t i = 0; i < script_.size(); ++i) ADD_FAILURE() << "an expected wait for another user never shown";
    script_.clear();
}

bool ScriptedWait::waitForOtherUser(std::string_view text, const std::function<bool()>& isDone)
{
    ++shown_;
    EXPECT_EQ("Waiting for another user of the data directory to finish", std::string(text));
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected wait for another user";
        return false;
    }
    const Step step = std::move(script_.front());
    script_.pop_front();
    // A cancelled wait returns before its meanwhile would run and is not counted in done_.
    if (step.cancel) return false;
    if (step.meanwhile) step.meanwhile();
    const auto bound = std::chrono::steady_clock::now() + willHappenWithin;
    while (!isDone()) {
        if (std::chrono::steady_clock::now() > bound) {
            ADD_FAILURE() << "the other user was never done";
            return false;
        }
        // Events run for up to 10 ms and then 5 ms of sleep pass between isDone checks, so work
        // queued in the event loop can finish the other user's hold.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Counts only waits that ended with the other user done, not cancelled, unexpected or
    // timed-out ones.
    ++done_;
    return true;
}

}  // namespace zintu::testing
