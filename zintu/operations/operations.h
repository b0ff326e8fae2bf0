#pragma once
// The data operations' state for the whole run: the storage they reach the
// tables through, one use count per view, and what they read of the
// environment object. Every window and data operation of the main program
// shares the one Operations object the application owns.
//
// A view's use count is the number of outstanding uses of it; while it is
// above 0 the view's handle is open, unless something else closed it (the
// next use opens it again). The named operations (UseTaskViaSort,
// ReleaseTaskParents ...) are in zintu/operations/generated/; code of our own
// holds its uses through ViewUse and ParentsUse, which give them back on every
// path.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "schema/tables.h"

namespace zintu::storage {
class Storage;
}

namespace zintu::operations {

using schema::TableId;
using schema::ViewId;

// A use past 255 outstanding uses of a view, or a release of a view without
// one. Raised before anything changes: the count and the handle stay as they
// were.
class UseCountError : public std::overflow_error {
public:
    UseCountError(ViewId view, const std::string& what) : std::overflow_error(what), view_(view) {}
    ~UseCountError() override;
    ViewId view() const noexcept { return view_; }

private:
    ViewId view_;
};

// What the data operations read of the environment object; the shell's
// environment object implements it.
class OperationsEnvironment {
public:
    virtual ~OperationsEnvironment();
    // The environment object's ListCountOption. On: a window counts the
    // rows of its group; off: it reports the uncounted total.
    virtual bool listCountOption() const = 0;
};

class Operations {
public:
    // Without an environment, lists count their rows.
    explicit Operations(storage::Storage& storage, const OperationsEnvironment* environment = nullptr);
    ~Operations();
    Operations(const Operations&) = delete;
    Operations& operator=(const Operations&) = delete;

    storage::Storage& storage() const { return storage_; }
    bool ListCountOption() const;
    void setEnvironment(const OperationsEnvironment* environment) { environment_ = environment; }

    std::uint8_t useCount(ViewId view) const { return counts_[index(view)]; }

    // The last action stamp handed out in this run (empty before the first),
    // so that no two new actions get the same one.
    const std::string& lastActionStamp() const { return lastActionStamp_; }
    void setLastActionStamp(std::string stamp) { lastActionStamp_ = std::move(stamp); }

    // Adds one use and opens the view's handle (again, when something else
    // closed it). An error while opening takes the use back before it passes
    // on, so a failed use leaves nothing counted.
    void use(ViewId view);
    // Takes one use back and closes the handle when none is left. A secondary
    // view that opened its table's primary handle closes it too, unless the
    // primary has outstanding uses of its own.
    void release(ViewId view);
    // The primary views of the table's parents, in parent order, all or none;
    // a table without parents has nothing to use.
    void useParents(TableId table);
    // The same views released in reverse order, all or none.
    void releaseParents(TableId table);

private:
    static std::size_t index(ViewId view) { return static_cast<std::size_t>(view); }
    void checkUse(ViewId view) const;
    void checkRelease(ViewId view) const;

    storage::Storage& storage_;
    const OperationsEnvironment* environment_;
    std::array<std::uint8_t, schema::viewCount> counts_{};
    std::string lastActionStamp_;
};

// One use, of a view or of a table's parents, given back when the object goes.
template <class Id, void (Operations::*use)(Id), void (Operations::*release)(Id)>
class UseGuard {
public:
    UseGuard(Operations& operations, Id id) : operations_(operations), id_(id) { (operations_.*use)(id_); }
    ~UseGuard()
    {
        try {
            (operations_.*release)(id_);
        } catch (const UseCountError&) {
            // Someone else released the use this guard holds: the count is
            // already down and there is nothing left to give back.
        }
    }
    UseGuard(const UseGuard&) = delete;
    UseGuard& operator=(const UseGuard&) = delete;

private:
    Operations& operations_;
    Id id_;
};

// One use of a view.
using ViewUse = UseGuard<ViewId, &Operations::use, &Operations::release>;
// One use of each parent view of a table.
using ParentsUse = UseGuard<TableId, &Operations::useParents, &Operations::releaseParents>;

}  // namespace zintu::operations
