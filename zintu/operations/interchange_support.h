#pragma once
// What the exports and imports hold for the length of a run: a view in use,
// a read transaction over a walk that pauses while window messages run, and
// the overall progress dialog.
#include <cstdint>
#include <string_view>

#include "platform/table.h"
#include "schema/tables.h"
#include "zintu/storage/storage.h"

namespace zintu::operations::interchange {

// Keeps a view open for the while: opened when it was closed, closed again
// on every way out.
class ViewInUse {
public:
    ViewInUse(storage::Storage& storage, schema::ViewId view)
        : storage_(storage), view_(view), opened_(storage.closedFlag(view))
    {
        if (opened_) storage_.Open(view_);
    }
    ~ViewInUse()
    {
        if (opened_) storage_.Close(view_);
    }
    ViewInUse(const ViewInUse&) = delete;
    ViewInUse& operator=(const ViewInUse&) = delete;

private:
    storage::Storage& storage_;
    schema::ViewId view_;
    bool opened_;
};

// One read transaction over many reads: without one every read takes the
// database's lock and drops it again. Paused while window messages run, so
// no lock is held while the person looks at the dialog.
class ReadWalk {
public:
    explicit ReadWalk(platform::Database& database);
    ~ReadWalk();
    ReadWalk(const ReadWalk&) = delete;
    ReadWalk& operator=(const ReadWalk&) = delete;
    void pause() noexcept;
    void resume();

private:
    platform::Database& database_;
    bool open_ = false;
};

// The overall progress dialog: shown with the caption over 0 to maximum,
// hidden on every way out.
class OverallProgress {
public:
    OverallProgress(std::string_view caption, std::int32_t maximum);
    ~OverallProgress();
    OverallProgress(const OverallProgress&) = delete;
    OverallProgress& operator=(const OverallProgress&) = delete;
    // Moves the gauge; cancelled becomes true once the person has cancelled.
    void step(std::int32_t position, bool& cancelled);
};

// The hourglass for the while.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace zintu::operations::interchange
