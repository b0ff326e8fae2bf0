#pragma once
// The person's action: the key or click being handled, at whatever depth of
// modal loops it arrives. An entry from the event loop (event_guard.h)
// begins one when none is open, and when it handles the person's event in
// an event loop running deeper than the one whose event began the action
// open (a dialog's, or a question's that its code is waiting on); anything
// else (a slot of that event, an event sent while handling it, a timer or a
// show in a dialog's loop) belongs to the action open. When the entry ends,
// the action it interrupted is in force again.
//
// Within an action the person's answer to "wait for the other user?"
// stands: after Yes a later hold-up waits without asking, after No it gives
// up without asking. A change is told as stored when a commit that changed a
// row came after the action began (the clicks it waited on included).
#include <cstdint>
#include <optional>

namespace zintu::common {

class PersonsAction {
public:
    // The answer the person gave in the action, if any.
    enum class Answer { None, Yes, No };

    // Begun by an event that the event loop at `loopLevel` handed on.
    explicit PersonsAction(int loopLevel);
    ~PersonsAction();
    PersonsAction(const PersonsAction&) = delete;
    PersonsAction& operator=(const PersonsAction&) = delete;

    // Whether an action is open (a write outside any, at the start or in a
    // test, begins its own).
    static bool open();
    // The event loop level whose event began the action open (-1: none).
    static int loopLevel();
    // The answer given in the action open now (None outside any).
    static Answer answer();
    // Records the answer for the rest of the action open now.
    static void answered(bool yes);
    // Whether the action open now has stored a change so far.
    static bool changeStored();

private:
    PersonsAction* outer_;
    int loopLevel_;
    std::uint64_t committedAtStart_;
    Answer answer_ = Answer::None;
};

// How many event loops run now, one inside another (a dialog's, a question's).
int eventLoopLevel();

// While one lives, the event loop is painting: a paint is no person's
// action, and no box may come up in it.
class Painting {
public:
    Painting();
    ~Painting();
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;
    static bool now();
};

}  // namespace zintu::common
