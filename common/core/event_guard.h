#pragma once
// The one guard around work that the event loop runs (a slot, an event
// handler, the application's notify). An exception that leaves the work is
// shown in an error box, the hourglass put back first, and goes no further:
// unwinding through Qt's loop would end the program, and the window stays
// usable after the box.
//
// A statement that another user held up is asked about where it stands
// (wait_for_other_user.h): Yes waits and the road goes on, so the guard
// never runs the work again. What reaches it is told: a
// platform::WaitDeclined says what came of the person's action (nothing
// when its text is empty: the person was told already). A platform::HeldUp
// that was asked about nowhere (a statement with no wait installed) is
// asked about here: Yes waits, then runs the work again when it had stored
// nothing.
//
// Each entry belongs to a person's action (persons_action.h), and on its
// way out reads again what is due (read_again.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/core/message_boxes.h"
#include "common/core/persons_action.h"
#include "common/core/read_again.h"
#include "common/core/wait_for_other_user.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "platform/table/table.h"

namespace zintu::common {

// Where the box stands unless a program says otherwise: the main program
// shows its errors at the top left of the screen.
inline constexpr platform::ScreenPoint guardBoxAt{10, 10};

// Shows the exception being handled: its text, or "Unexpected error" for one
// that is not a std::exception. Call it only inside a catch block.
void ShowEscapedError(platform::ScreenPoint at);

// Called inside the catch of a platform::HeldUp that nobody asked about:
// asks and waits (the person's No is shown); true when the work, which
// stored nothing, may run again.
bool WaitForHeldUpRead(platform::ScreenPoint at);

// What an entry's event is: the person's key or click, another event (a
// timer, a show), or not known (a slot: its signal came from either).
enum class EntryEvent { Persons, Other, Unknown };

// One entry from the event loop: counts the depth, begins a person's action
// where the entry's event is one (persons_action.h), and on its way out
// reads again what is due.
class GuardedEntry {
public:
    explicit GuardedEntry(EntryEvent event = EntryEvent::Unknown);
    ~GuardedEntry();
    GuardedEntry(const GuardedEntry&) = delete;
    GuardedEntry& operator=(const GuardedEntry&) = delete;

private:
    // The event loop level of the entry around this one (-1: none).
    int outerLoop_;
    // The event loop level that handed the entry its action's event; -1
    // when the entry runs inside an action begun before it.
    int actionLoop_ = -1;
    std::optional<PersonsAction> action_;
};

template <class Work>
void guarded(Work&& work, platform::ScreenPoint at = guardBoxAt, EntryEvent event = EntryEvent::Unknown)
{
    const GuardedEntry entry(event);
    for (;;) {
        try {
            work();
            return;
        } catch (const platform::WaitDeclined& declined) {
            if (Painting::now()) throw;
            platform::dialogs().setBusyCursor(false);
            if (*declined.what() != '\0') ErrorBoxAt(at.x, at.y, declined.what());
            return;
        } catch (const platform::HeldUp&) {
            if (Painting::now()) throw;
            if (!WaitForHeldUpRead(at)) return;
        } catch (...) {
            if (Painting::now()) throw;
            ShowEscapedError(at);
            return;
        }
    }
}

// A slot that runs object's handler under the guard.
template <class Object, class Class>
auto guardedSlot(Object* object, void (Class::*handler)(), platform::ScreenPoint at = guardBoxAt)
{
    return [object, handler, at] { guarded([object, handler] { (object->*handler)(); }, at); };
}

}  // namespace zintu::common
