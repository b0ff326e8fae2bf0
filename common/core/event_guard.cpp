#include "common/core/event_guard.h"

#include <exception>

#include "common/core/message_boxes.h"

namespace zintu::common {

namespace {

int entryDepth = 0;
// The event loop level of the innermost entry running.
int entryLoop = -1;

}  // namespace

GuardedEntry::GuardedEntry(EntryEvent event) : outerLoop_(entryLoop)
{
    ++entryDepth;
    const int loop = eventLoopLevel();
    entryLoop = loop;
    // A slot's entry knows its event only when no entry runs around it in
    // the same loop: a loop handed the slot a person's event.
    const bool persons = event == EntryEvent::Persons || (event == EntryEvent::Unknown && loop > outerLoop_);
    if (!PersonsAction::open() || (persons && loop > PersonsAction::loopLevel())) {
        actionLoop_ = loop;
        action_.emplace(loop);
    }
}

GuardedEntry::~GuardedEntry()
{
    // Neither a paint nor a statement under the wait box reads anything.
    if (!Painting::now() && !waitingForOtherUser()) ReadAgainAfterEntry(entryDepth, actionLoop_);
    --entryDepth;
    entryLoop = outerLoop_;
}

void ShowEscapedError(platform::ScreenPoint at)
{
    platform::dialogs().setBusyCursor(false);
    try {
        throw;
    } catch (const std::exception& error) {
        ErrorBoxAt(at.x, at.y, error.what());
    } catch (...) {
        ErrorBoxAt(at.x, at.y, "Unexpected error");
    }
}

bool WaitForHeldUpRead(platform::ScreenPoint at)
{
    // A box that waits for the other user is open already: what met them
    // meanwhile (a timer's work) is let go, nothing asked twice.
    if (waitingForOtherUser()) return false;
    platform::dialogs().setBusyCursor(false);
    const bool stored = PersonsAction::changeStored();
    try {
        waitForOtherUser(platform::WaitFor::Reading, platform::heldUpPath());
    } catch (const platform::WaitDeclined& declined) {
        if (*declined.what() != '\0') ErrorBoxAt(at.x, at.y, declined.what());
        return false;
    }
    // Work that stored something is not run again (it would store it twice):
    // the windows are read again instead.
    if (stored) ReadAgainLater(platform::heldUpPath());
    return !stored;
}

}  // namespace zintu::common
