#pragma once
// The one guard around work that the event loop runs (a slot, an event
// handler, the application's notify). An exception that leaves the work is
// shown in an error box, the hourglass put back first, and goes no further:
// unwinding through Qt's loop would end the program, and the window stays
// usable after the box.
//
// A read that another user's write held up past its wait (platform::HeldUp)
// has changed nothing and holds nothing, and every piece of work leaves the
// window as it was when it fails: the guard asks whether to wait for the
// other user, and on Yes runs the work again; on No it says that nothing was
// read. Work that stored something before a read was held up is not run
// again (it would store it twice): Yes reads the program's windows again
// (SetReadAgain), and No says that the change was stored.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/dialog_seam/dialog_seam.h"
#include "platform/table/table.h"

namespace zintu::common {

// Where the box stands unless a program says otherwise: the main program
// shows its errors at the top left of the screen.
inline constexpr platform::ScreenPoint guardBoxAt{10, 10};

// Shows the exception being handled: its text, or "Unexpected error" for one
// that is not a std::exception. Call it only inside a catch block.
void ShowEscapedError(platform::ScreenPoint at);

// Called inside the catch of a platform::HeldUp: whether to run the work
// (`stored`: the reading again) once more, the person having chosen to wait;
// otherwise the person has been told what came of it.
bool WaitForHeldUpRead(platform::ScreenPoint at, bool stored);

// What reads the program's windows again after a change was stored; none
// (the default) when nothing does.
void SetReadAgain(std::function<void()> readAgain);
void ReadAgain();

// While one lives, the event loop is painting: no box may come up, so a
// guard lets what stops its work go on to the paint's own handler.
class Painting {
public:
    Painting();
    ~Painting();
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;
    static bool now();
};

template <class Work>
void guarded(Work&& work, platform::ScreenPoint at = guardBoxAt)
{
    const std::uint64_t committedBefore = platform::committedWrites();
    bool stored = false;
    for (;;) {
        try {
            if (stored)
                ReadAgain();
            else
                work();
            return;
        } catch (const platform::HeldUp&) {
            if (Painting::now()) throw;
            stored = stored || platform::committedWrites() != committedBefore;
            if (!WaitForHeldUpRead(at, stored)) return;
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
