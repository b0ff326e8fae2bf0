#pragma once
// What the exports and imports hold for the length of a run: a view in use
// and the hourglass.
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

// The hourglass for the while.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace zintu::operations::interchange
