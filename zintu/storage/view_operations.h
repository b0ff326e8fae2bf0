#pragma once
// The view operations of the table units: code outside the storage layer
// lists, finds, counts and scrolls a view only through these, named view +
// operation (TaskViaSortFillList, ActionFirst). Each passes its arguments
// unchanged to the cursor operation of the same view and name and gives back
// what that gives: no handle opened, no mode tested, no error caught.
//
// Which views offer which operations is ZINTU_STORAGE_VIEW_OPERATIONS in
// zintu/storage/unit_lists.h.
#include "zintu/storage/cursor_units.h"

namespace zintu::storage {

// The view operations view V offers, as pointers under their operation names
// (FillList is &TaskViaSortFillList), for code written once over all views.
template <schema::ViewId V>
struct ViewOperationFunctions;

}  // namespace zintu::storage

#include "zintu/storage/generated/view_operations.h"
