#pragma once
// What is on screen read again once a change was stored but reading it back
// was not waited for (another user held the database and the person chose
// not to wait), or once a read the person gave up on can be made. Nothing an
// open dialog holds is freed: each open dialog that shows rows registers how
// it reads them again (ReadAgainWhileOpen). The innermost one reads again
// when an action that its own event loop handed an event ends, never from
// inside a question or a loop its own code is waiting on; the main window
// (SetReadAgain) when the outermost entry ends, every dialog it handed rows
// to closed. A re-read asks nothing: while the other user still holds the
// database it stays due; one that fails otherwise is told once.
#include <functional>
#include <memory>
#include <string>

namespace zintu::common {

// What reads the main window again; none (the default) when nothing does.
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

// Every window open is read again when it can (`path`: the database the
// other user held).
void ReadAgainLater(const std::string& path);
// Whether a re-read runs now (a hold-up in it asks nothing).
bool ReadingAgainQuietly();

// At the end of an entry from the event loop at `depth` (1: the outermost);
// `actionLoop`: the event loop level that handed it the event of an action
// of its own, -1 when it began none. Reads again what is due there.
void ReadAgainAfterEntry(int depth, int actionLoop);

}  // namespace zintu::common
