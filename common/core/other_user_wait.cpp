/*
 * Tracks the person's action with a nesting counter. The outermost PersonsAction snapshots
 * platform::committedWrites() and clears the standing Yes. waitForOtherUser asks its question
 * unless Yes stands, then opens the wait box unless the other user is already done; after No or
 * Cancel it throws WaitDeclined. AskingOtherUserWait installs itself as the platform's wait while
 * it lives, restoring the one before it.
 */
#include "common/core/other_user_wait.h"

#include <cstdint>

#include "common/core/event_guard.h"
#include "common/core/message_boxes.h"
#include "common/core/other_user.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "platform/dialog_seam/wait_box.h"

namespace zintu::common {

namespace {

// State of the outermost action; nested ones only raise `depth`.
struct Action {
    int depth = 0;
    bool answeredYes = false;
    std::uint64_t committedAtStart = 0;
};
Action action;
int waitBoxes = 0;

}  // namespace

PersonsAction::PersonsAction()
{
    if (action.depth++ > 0) return;
    action.answeredYes = false;
    action.committedAtStart = platform::committedWrites();
}

PersonsAction::~PersonsAction()
{
    if (--action.depth == 0) action.answeredYes = false;
}


// Outside any action this is false. Inside one, any commit since its start counts.
bool changeStoredInAction() { return action.depth > 0 && platform::committedWrites() != action.committedAtStart; }

std::string notWaitedForText(platform::WaitFor what)
{
    // The order decides the text: a stored change first; then a named retry or a write gets
    // notWaitedBox; a plain read gets NothingReadText.
    if (changeStoredInAction()) return StoredButNotReadText;
    const std::string_view retry = RetryNamed::current();
    // A read before a write belongs to that write.
    if (!retry.empty() || what != platform::WaitFor::Reading) return notWaitedBox(retry);
    return NothingReadText;
}

void waitForOtherUser(std::string_view question, platform::WaitFor what, const std::string& path,
                      const std::string& declined)
{
    const auto notWaited = [&] {
        // A change stored is read back once the other user is done.
        if (changeStoredInAction()) ReadAgainLater(path);
        return declined.empty() ? notWaitedForText(what) : declined;
    };
    // A Yes given outside any action is not kept, so the next hold-up asks again.
    if (!action.answeredYes) {
        if (!AskYesNoAt(100, 100, question)) throw platform::WaitDeclined(notWaited());
        // The answer stands for the rest of the person's action.
        if (action.depth > 0) action.answeredYes = true;
    }
    // Gone already while the person answered: no box.
    if (platform::otherUserDone(path, what)) return;
    // waitBoxes drops on both the normal and the throwing path, so waitingForOtherUser stays
    // right.
    ++waitBoxes;
    bool done = false;
    try {
        done = platform::waitForOtherUser(WaitingForOtherUser,
                                                    [&] { return platform::otherUserDone(path, what); });
    } catch (...) {
        --waitBoxes;
        throw;
    }
    --waitBoxes;
    // false from the wait box means Cancel.
    if (!done) throw platform::WaitDeclined(notWaited());
}

bool waitingForOtherUser() { return waitBoxes > 0; }

AskingOtherUserWait::AskingOtherUserWait() : previous_(platform::otherUserWait()) { platform::setOtherUserWait(this); }

AskingOtherUserWait::~AskingOtherUserWait() { platform::setOtherUserWait(previous_); }

// Returning false declines: the statement fails as it would without a wait.
bool AskingOtherUserWait::wait(platform::WaitFor what, const std::string& path)
{
    if (Painting::now() || waitingForOtherUser() || ReadingAgainQuietly()) return false;
    waitForOtherUser(WaitToReadQuestion, what, path);
    return true;
}

}  // namespace zintu::common
