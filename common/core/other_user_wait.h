#pragma once
// The wait for another user, asked where the statement that met them stands
// (see platform::OtherUserWait): one question per wait, then a box that
// waits, holding nothing, until the other user is done, with Cancel. After
// No or Cancel the road's box says what came of the person's action.
#include <string>
#include <string_view>

#include "platform/table/other_user_wait.h"

namespace zintu::common {

// One action of the person's: the outermost entry from the event loop, or a
// write run outside any (the start, a test). Within it a Yes stands: a
// further hold-up waits without asking again; and a change stored in it is
// told as stored, whichever nested event met the other user. Nested ones
// belong to the outermost.
class PersonsAction {
public:
    PersonsAction();
    ~PersonsAction();
    PersonsAction(const PersonsAction&) = delete;
    PersonsAction& operator=(const PersonsAction&) = delete;
};

// Whether the person's action has stored a change so far.
bool changeStoredInAction();

// The box after No or Cancel on the road that waited: a change already
// stored in the action is told as stored; a road that writes says nothing
// was stored and what tries again; else nothing was read.
std::string notWaitedForText(platform::WaitFor what);

// Asks `question` (unless the person said Yes in this action already), then
// waits in the box until `what` can be had on the database at `path`.
// Raises platform::WaitDeclined with `declined` (empty: notWaitedForText)
// after No or Cancel. Called with nothing held.
void waitForOtherUser(std::string_view question, platform::WaitFor what, const std::string& path,
                      const std::string& declined = {});

// Whether the wait box is open now.
bool waitingForOtherUser();

// The wait the main program installs for its statements while it lives:
// a paint asks nothing (its hold-up is told after it), nor does a statement
// run while the wait box is open (it fails as before).
class AskingOtherUserWait final : public platform::OtherUserWait {
public:
    AskingOtherUserWait();
    ~AskingOtherUserWait() override;
    AskingOtherUserWait(const AskingOtherUserWait&) = delete;
    AskingOtherUserWait& operator=(const AskingOtherUserWait&) = delete;
    bool wait(platform::WaitFor what, const std::string& path) override;
    bool waitingNow() const override { return waitingForOtherUser(); }

private:
    platform::OtherUserWait* previous_;
};

}  // namespace zintu::common
