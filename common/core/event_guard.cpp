#include "common/core/event_guard.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "common/core/message_boxes.h"
#include "common/core/other_user.h"

namespace zintu::common {

struct ReadAgainWhileOpen::Entry {
    std::function<void()> read;
    int depth;  // the entry that opened the dialog: events inside it run deeper
    bool due = false;
};

namespace {

int paintDepth = 0;
int entryDepth = 0;
bool quietly = false;

std::function<void()> readMain;
bool mainDue = false;
std::vector<ReadAgainWhileOpen::Entry*> openReaders;
std::string heldPath;

// Reads again with nothing asked; true when done, false when the other user
// still holds the database (it stays due).
bool readQuietly(const std::function<void()>& read)
{
    if (!heldPath.empty() && !platform::otherUserDone(heldPath, platform::WaitFor::Reading)) return false;
    quietly = true;
    try {
        read();
    } catch (const platform::HeldUp&) {
        quietly = false;
        return false;
    } catch (...) {
        quietly = false;
        ShowEscapedError(guardBoxAt);
        return true;
    }
    quietly = false;
    return true;
}

// At the end of an entry at `depth`.
void readAgainIfDue(int depth)
{
    if (quietly || paintDepth > 0 || waitingForOtherUser()) return;
    if (!openReaders.empty()) {
        ReadAgainWhileOpen::Entry* innermost = openReaders.back();
        if (innermost->due && depth > innermost->depth && readQuietly(innermost->read)) innermost->due = false;
        return;
    }
    if (depth == 1 && mainDue && readMain && readQuietly(readMain)) mainDue = false;
}

}  // namespace

GuardedEntry::GuardedEntry() { ++entryDepth; }

GuardedEntry::~GuardedEntry()
{
    readAgainIfDue(entryDepth);
    --entryDepth;
}

ReadAgainWhileOpen::ReadAgainWhileOpen(std::function<void()> readAgain)
    : entry_(std::make_unique<Entry>(Entry{std::move(readAgain), entryDepth}))
{
    openReaders.push_back(entry_.get());
}

ReadAgainWhileOpen::~ReadAgainWhileOpen()
{
    openReaders.erase(std::remove(openReaders.begin(), openReaders.end(), entry_.get()), openReaders.end());
}

void ReadAgainLater(const std::string& path)
{
    heldPath = path;
    mainDue = true;
    for (ReadAgainWhileOpen::Entry* reader : openReaders) reader->due = true;
}

bool ReadingAgainQuietly() { return quietly; }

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
    const bool stored = changeStoredInAction();
    try {
        waitForOtherUser(WaitToReadQuestion, platform::WaitFor::Reading, platform::heldUpPath());
    } catch (const platform::WaitDeclined& declined) {
        ErrorBoxAt(at.x, at.y, declined.what());
        return false;
    }
    // Work that stored something is not run again (it would store it twice):
    // the windows are read again instead.
    if (stored) ReadAgainLater(platform::heldUpPath());
    return !stored;
}

void SetReadAgain(std::function<void()> work)
{
    readMain = std::move(work);
    mainDue = false;
}

Painting::Painting() { ++paintDepth; }
Painting::~Painting() { --paintDepth; }
bool Painting::now() { return paintDepth > 0; }

}  // namespace zintu::common
