/*
 * Counts the uses of each view and opens or closes the storage's handles to match. use and release
 * check the 255 cap, or a missing use, before changing a count. useParents and releaseParents
 * apply them to the primary view of each of a table's parents as all-or-nothing batches.
 */
#include "zintu/operations/operations.h"

#include <exception>

#include "schema/catalogue.h"
#include "zintu/storage/storage.h"

namespace zintu::operations {

UseCountError::~UseCountError() = default;
OperationsEnvironment::~OperationsEnvironment() = default;

namespace {

constexpr std::uint8_t maxUses = 255;

std::string viewName(ViewId view) { return std::string(schema::view(view).viewName); }

std::span<const schema::catalogue::Parent> parentsOf(TableId table)
{
    const schema::catalogue::Record& record = schema::catalogue::record(table);
    // The catalogue keeps a fixed array of parent slots, and only the first parentCount of them
    // hold parents.
    return std::span(record.parents).first(static_cast<std::size_t>(record.parentCount));
}

}  // namespace

Operations::Operations(storage::Storage& storage, const OperationsEnvironment* environment)
    : storage_(storage), environment_(environment)
{
}

Operations::~Operations() = default;

bool Operations::ListCountOption() const { return environment_ == nullptr || environment_->listCountOption(); }

void Operations::checkUse(ViewId view) const
{
    // Counts are single bytes, so checking before the increment stops the 256th use from wrapping
    // to 0.
    if (counts_[index(view)] == maxUses)
        throw UseCountError(view, "More than 255 uses of the view " + viewName(view) + ".");
}

void Operations::checkRelease(ViewId view) const
{
    if (counts_[index(view)] == 0)
        throw UseCountError(view, "The view " + viewName(view) + " is released without a use.");
}

void Operations::use(ViewId view)
{
    checkUse(view);
    ++counts_[index(view)];
    try {
        // Open runs on every use, not only the first, so a handle closed elsewhere opens again.
        storage_.Open(view);
    } catch (...) {
        --counts_[index(view)];
        throw;
    }
}

void Operations::release(ViewId view)
{
    checkRelease(view);
    if (--counts_[index(view)] != 0) return;
    // The primary's own uses keep it open, whoever opened its handle.
    if (bool* openedPrimary = storage_.openedPrimaryFlag(view);
        openedPrimary != nullptr && counts_[index(schema::primaryView(schema::view(view).table))] != 0)
        *openedPrimary = false;
    storage_.Close(view);
}

void Operations::useParents(TableId table)
{
    const auto parents = parentsOf(table);
    // Every parent is checked first, so a full count on any parent raises before a single use is
    // taken.
    for (const auto& parent : parents) checkUse(schema::primaryView(parent.table));
    std::size_t taken = 0;
    try {
        for (; taken < parents.size(); ++taken) use(schema::primaryView(parents[taken].table));
    } catch (...) {
        while (taken-- > 0) release(schema::primaryView(parents[taken].table));
        throw;
    }
}

void Operations::releaseParents(TableId table)
{
    const auto parents = parentsOf(table);
    for (const auto& parent : parents) checkRelease(schema::primaryView(parent.table));
    for (std::size_t i = parents.size(); i-- > 0;) release(schema::primaryView(parents[i].table));
}

}  // namespace zintu::operations
