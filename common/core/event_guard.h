#pragma once
// The one guard around work that the event loop runs (a slot, an event
// handler, the application's notify). An exception that leaves the work is
// shown in an error box, the hourglass put back first, and goes no further:
// unwinding through Qt's loop would end the program, and the window stays
// usable after the box.
#include <utility>

#include "platform/dialog_seam/dialog_seam.h"

namespace zintu::common {

// Where the box stands unless a program says otherwise: the main program
// shows its errors at the top left of the screen.
inline constexpr platform::ScreenPoint guardBoxAt{10, 10};

// Shows the exception being handled: its text, or "Unexpected error" for one
// that is not a std::exception. Call it only inside a catch block.
void ShowEscapedError(platform::ScreenPoint at);

template <class Work>
void guarded(Work&& work, platform::ScreenPoint at = guardBoxAt)
{
    try {
        std::forward<Work>(work)();
    } catch (...) {
        ShowEscapedError(at);
    }
}

// A slot that runs object's handler under the guard.
template <class Object, class Class>
auto guardedSlot(Object* object, void (Class::*handler)(), platform::ScreenPoint at = guardBoxAt)
{
    return [object, handler, at] { guarded([object, handler] { (object->*handler)(); }, at); };
}

}  // namespace zintu::common
