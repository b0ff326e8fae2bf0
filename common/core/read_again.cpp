#include "common/core/read_again.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "common/core/message_boxes.h"
#include "common/core/persons_action.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "platform/table/other_user_lock.h"

namespace zintu::common {

struct ReadAgainWhileOpen::Entry {
    std::function<void()> read;
    int loopLevel;  // where the dialog opened: its own loop runs one deeper
    bool due = false;
};

namespace {

std::function<void()> readMain;
bool mainDue = false;
std::vector<ReadAgainWhileOpen::Entry*> openReaders;
std::string heldPath;
bool quietly = false;

// Reads again with nothing asked. `due` is cleared first, so that a box
// that tells a failure, and the events it handles, never read again inside
// it; a hold-up leaves it due.
void readQuietly(const std::function<void()>& read, bool& due)
{
    if (!heldPath.empty() && !platform::otherUserDone(heldPath, platform::WaitFor::Reading)) return;
    due = false;
    quietly = true;
    try {
        read();
        quietly = false;
    } catch (const platform::HeldUp&) {
        quietly = false;
        due = true;
    } catch (const std::exception& error) {
        quietly = false;
        platform::dialogs().setBusyCursor(false);
        ErrorBoxAt(10, 10, error.what());
    } catch (...) {
        quietly = false;
        ErrorBoxAt(10, 10, "Unexpected error");
    }
}

}  // namespace

void SetReadAgain(std::function<void()> work)
{
    readMain = std::move(work);
    mainDue = false;
}

ReadAgainWhileOpen::ReadAgainWhileOpen(std::function<void()> readAgain)
    : entry_(std::make_unique<Entry>(Entry{std::move(readAgain), eventLoopLevel()}))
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

void ReadAgainAfterEntry(int depth, int actionLoop)
{
    if (quietly) return;
    if (!openReaders.empty()) {
        ReadAgainWhileOpen::Entry* innermost = openReaders.back();
        if (innermost->due && actionLoop == innermost->loopLevel + 1) readQuietly(innermost->read, innermost->due);
        return;
    }
    if (depth == 1 && mainDue && readMain) readQuietly(readMain, mainDue);
}

}  // namespace zintu::common
