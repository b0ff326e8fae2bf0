#pragma once
// The one guard around work that the event loop runs (a slot, an event
// handler, the application's notify). An exception that leaves the work is
// shown in an error box, the hourglass put back first, and goes no further:
// unwinding through Qt's loop would end the program, and the window stays
// usable after the box.
//
// A statement that another user held up is asked about where it stands
// (OtherUserWait, other_user_wait.h): Yes waits and the road goes on, so
// the guard never runs the work again. What reaches it is told: a
// platform::WaitDeclined says what came of the person's action. A
// platform::HeldUp that was asked about nowhere (a statement with no wait
// installed) is asked about here: Yes waits, then runs the work again when
// it had stored nothing.
//
// After No with a change stored, what is on screen is read again once, and
// never behind an open dialog that still holds rows it would free: each
// open dialog that shows rows registers how it reads them again
// (ReadAgainWhileOpen); the innermost one reads again once the entry inside
// it ends, the main window (SetReadAgain) once the person's whole action
// has ended, every dialog it handed rows to closed. A re-read asks nothing:
// while the other user still holds the database it waits for the end of a
// later entry.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "common/core/message_boxes.h"
#include "common/core/other_user_wait.h"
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

// What reads the main window again after a change was stored; none (the
// default) when nothing does.
void SetReadAgain(std::function<void()> readAgain);

// While one lives (a dialog that shows rows is open), how that dialog reads
// its rows again.
class ReadAgainWhileOpen {
public:
    explicit ReadAgainWhileOpen(std::function<void()> readAgain);
    ~ReadAgainWhileOpen();
    ReadAgainWhileOpen(const ReadAgainWhileOpen&) = delete;
    ReadAgainWhileOpen& operator=(const ReadAgainWhileOpen&) = delete;

    struct Entry;

private:
    std::unique_ptr<Entry> entry_;
};

// A change was stored but reading it back was not waited for (`path`: the
// database the other user held): every window open is read again when it can.
void ReadAgainLater(const std::string& path);
// Whether a re-read runs now (a hold-up in it asks nothing).
bool ReadingAgainQuietly();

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

// One entry from the event loop: counts the depth, and on its way out reads
// again what is due (see above).
class GuardedEntry {
public:
    GuardedEntry();
    ~GuardedEntry();
    GuardedEntry(const GuardedEntry&) = delete;
    GuardedEntry& operator=(const GuardedEntry&) = delete;

private:
    PersonsAction action_;
};

template <class Work>
void guarded(Work&& work, platform::ScreenPoint at = guardBoxAt)
{
    const GuardedEntry entry;
    for (;;) {
        try {
            work();
            return;
        } catch (const platform::WaitDeclined& declined) {
            if (Painting::now()) throw;
            platform::dialogs().setBusyCursor(false);
            ErrorBoxAt(at.x, at.y, declined.what());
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
