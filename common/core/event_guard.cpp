#include "common/core/event_guard.h"

#include <exception>
#include <functional>
#include <utility>

#include "common/core/message_boxes.h"
#include "common/core/other_user.h"

namespace zintu::common {

namespace {

int paintDepth = 0;
std::function<void()> readAgain;

}  // namespace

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

bool WaitForHeldUpRead(platform::ScreenPoint at, bool stored)
{
    platform::dialogs().setBusyCursor(false);
    if (stored && !readAgain) {
        ErrorBoxAt(at.x, at.y, StoredButNotShownText);
        return false;
    }
    // Asked where a write asks; nothing is held while the person answers.
    if (AskYesNoAt(100, 100, WaitToReadQuestion)) return true;
    ErrorBoxAt(at.x, at.y, stored ? StoredButNotReadText : NothingReadText);
    return false;
}

void SetReadAgain(std::function<void()> work) { readAgain = std::move(work); }

void ReadAgain()
{
    if (readAgain) readAgain();
}

Painting::Painting() { ++paintDepth; }
Painting::~Painting() { --paintDepth; }
bool Painting::now() { return paintDepth > 0; }

}  // namespace zintu::common
