#pragma once
// Waiting for another user of the data directory: the one place where the
// person is asked.
//
// Where a hold-up is decided: in the table object (platform/table), when a
// statement has waited its few seconds for another user's lock. A statement
// that holds nothing (a read outside a write, a prepare) then calls the
// installed platform::OtherUserWait, here AskingOtherUserWait, where it
// stands; a write rolls back and its road (runWrite) calls
// waitForOtherUser with nothing held; a hold-up nobody could ask about (a
// paint, a statement under an open wait box) goes on as platform::HeldUp to
// the guard of the event loop's entry, which asks here after it.
//
// Where it is asked: waitForOtherUser. One question per kind of wait, asked
// once in the person's action (persons_action.h: the key or click being
// handled): Yes waits in a box with Cancel, holding nothing, until the other
// user is done, and the statement or write goes on; No or Cancel raises
// platform::WaitDeclined, whose text is the box that says what came of the
// action. After No a later read in the same action gives up quietly (no
// box; what it would show is read again once the other user is done).
#include <string>
#include <string_view>

#include "platform/table/other_user_lock.h"

namespace zintu::common {

// The question for a wait of that kind.
std::string_view waitQuestion(platform::WaitFor what);

// The box after No or Cancel on the road that waited: a read after a change
// stored in the action tells it as stored; a road that writes (a read before
// a write under a RetryNamed, or the write) says nothing was stored and what
// tries again; else nothing was read.
std::string notWaitedForText(platform::WaitFor what);

// Asks whether to wait (unless the person answered in this action already),
// then waits in the box until `what` can be had on the database at `path`.
// Raises platform::WaitDeclined after No or Cancel. Called with nothing held.
void waitForOtherUser(platform::WaitFor what, const std::string& path);

// Whether the wait box is open now.
bool waitingForOtherUser();

// The wait the main program installs for its statements while its windows
// live: a paint asks nothing (its hold-up is told after it), nor does a
// statement run while the wait box is open or while a window is read again
// (each fails HeldUp as without a wait).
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
