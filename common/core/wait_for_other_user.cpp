#include "common/core/wait_for_other_user.h"

#include "common/core/message_boxes.h"
#include "common/core/other_user.h"
#include "common/core/persons_action.h"
#include "common/core/read_again.h"
#include "platform/dialog_seam/wait_box.h"

namespace zintu::common {

namespace {

int waitBoxes = 0;

// After No: the box that says what came of the action. A change stored in
// it is read back once the other user is done.
platform::WaitDeclined declined(platform::WaitFor what, const std::string& path)
{
    if (PersonsAction::changeStored()) ReadAgainLater(path);
    return platform::WaitDeclined(notWaitedForText(what));
}

}  // namespace

std::string_view waitQuestion(platform::WaitFor what)
{
    // A commit waits for readers; anything else for a writer.
    return what == platform::WaitFor::Committing ? WaitForReadersQuestion : std::string_view(WaitForWriterQuestion);
}

std::string notWaitedForText(platform::WaitFor what)
{
    const std::string_view retry = RetryNamed::current();
    if (what == platform::WaitFor::Reading) {
        if (PersonsAction::changeStored()) return StoredButNotReadText;
        if (retry.empty()) return NothingReadText;
    }
    return notWaitedBox(retry);
}

void waitForOtherUser(platform::WaitFor what, const std::string& path)
{
    switch (PersonsAction::answer()) {
    case PersonsAction::Answer::No:
        // The person's No stands for the whole action: a read gives up
        // without a second box and is made once the other user is done.
        // The box told what came of the action, the road it ends too.
        if (what == platform::WaitFor::Reading) {
            ReadAgainLater(path);
            throw platform::WaitDeclined(std::string());
        }
        throw declined(what, path);
    case PersonsAction::Answer::None: {
        const bool yes = AskYesNoAt(100, 100, waitQuestion(what));
        PersonsAction::answered(yes);
        if (!yes) throw declined(what, path);
        break;
    }
    case PersonsAction::Answer::Yes:
        break;
    }
    // Gone already while the person answered: no box.
    if (platform::otherUserDone(path, what)) return;
    ++waitBoxes;
    bool done = false;
    try {
        done = platform::waitForOtherUser(WaitingForOtherUser, [&] { return platform::otherUserDone(path, what); });
    } catch (...) {
        --waitBoxes;
        throw;
    }
    --waitBoxes;
    if (done) return;
    PersonsAction::answered(false);
    throw declined(what, path);
}

bool waitingForOtherUser() { return waitBoxes > 0; }

AskingOtherUserWait::AskingOtherUserWait() : previous_(platform::otherUserWait()) { platform::setOtherUserWait(this); }

AskingOtherUserWait::~AskingOtherUserWait() { platform::setOtherUserWait(previous_); }

bool AskingOtherUserWait::wait(platform::WaitFor what, const std::string& path)
{
    if (Painting::now() || waitingForOtherUser() || ReadingAgainQuietly()) return false;
    waitForOtherUser(what, path);
    return true;
}

}  // namespace zintu::common
