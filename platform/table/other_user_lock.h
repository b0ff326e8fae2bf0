#pragma once
// A statement held up by another user's lock: what a program installs to
// have the person asked where the statement stands (OtherUserWait), and
// whether the lock is gone (otherUserDone). The person is asked in the main
// program's common/core/wait_for_other_user.h. Only a commit that changed a
// row counts in committedWrites() (a write transaction that changed
// nothing, or one rolled back, does not).
#include <string>

#include "platform/table/table.h"

namespace zintu::platform {

// The person chose not to wait for another user (No to the question, or
// Cancel while waiting): nothing is held. Its text is the whole box, chosen
// where the person was asked; empty when the person was told already.
class WaitDeclined : public HeldUp {
public:
    explicit WaitDeclined(const std::string& box) : HeldUp(box) {}
    ~WaitDeclined() override;
};

// The database file of the last HeldUp raised on this thread.
const std::string& heldUpPath();

// What a connection held up by another user needs before it goes on.
enum class WaitFor {
    Reading,     // a shared lock: the other user is not writing its commit (BEGIN EXCLUSIVE)
    Writing,     // the write lock (BEGIN IMMEDIATE)
    Committing,  // the whole file, as a commit needs: no reader left (BEGIN EXCLUSIVE)
};

// Whether `what` could be had on the database file at `path` now: tried
// once on a connection of its own without waiting, and given up at once.
// A failure that is no other user's lock counts as free (the work then
// meets it itself).
bool otherUserDone(const std::string& path, WaitFor what);

// The person's part when a statement that holds nothing (a read outside a
// write, the prepare of a statement) waited past the bound for another
// user: installed by a program, asked where the statement stands, so that
// the statement simply runs again once the other user is done and the road
// it was on goes on. Without one, the statement fails HeldUp. A statement
// under a StatementWatch that waits by itself is never asked about.
class OtherUserWait {
public:
    virtual ~OtherUserWait();
    // True once the person waited until `what` can be had on the file at
    // `path` (the statement runs again); false when nobody can be asked now
    // (the statement fails HeldUp). Raises WaitDeclined when the person
    // chose not to wait. Called with nothing held.
    virtual bool wait(WaitFor what, const std::string& path) = 0;
    // While true (a box that waits for the other user is open), a statement
    // that holds nothing gives up at once rather than wait the bound.
    virtual bool waitingNow() const { return false; }
};
// Installs the wait (not owned); nullptr: none.
void setOtherUserWait(OtherUserWait* wait);
OtherUserWait* otherUserWait();

}  // namespace zintu::platform
