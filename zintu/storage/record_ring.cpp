/*
 * Holds the test counter of pending forced allocation failures, which ForcedAllocationFailures
 * sets and Ring's allocate draws down, and builds the out-of-memory message.
 */
#include "zintu/storage/record_ring.h"

#include <string>

#include "common/core/message_boxes.h"

namespace zintu::storage {

namespace {
// Rings live on the window thread only.
int forcedFailures = 0;
}  // namespace

// Saving the replaced count and restoring it in the destructor lets nested guards unwind
// correctly.
ForcedAllocationFailures::ForcedAllocationFailures(int count) : previous_(forcedFailures) { forcedFailures = count; }

ForcedAllocationFailures::~ForcedAllocationFailures() { forcedFailures = previous_; }

namespace detail {

bool takeForcedAllocationFailure() noexcept
{
    if (forcedFailures <= 0) return false;
    --forcedFailures;
    return true;
}

void reportOutOfMemory(std::string_view table)
{
    std::string text = "Not enough memory to add ";
    text += table;
    text += " record.";
    common::ErrorBoxAt(100, 100, text);
}

}  // namespace detail

}  // namespace zintu::storage
