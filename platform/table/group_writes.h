#pragma once
// Writes of many rows by one statement, for the data operations that change
// a whole group of rows at once (the dependants of an erased record): inside
// the caller's transaction, so a failure leaves nothing half done.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/table/table.h"

namespace zintu::platform {

// Runs one write statement that the caller built only from the description's
// names, its values bound in order as ?1, ?2, ...; gives the rows it changed.
// The tables' read-ahead is dropped, as after any write.
std::int64_t runGroupWrite(Database& database, const std::string& sql, std::span<const std::string_view> values);

}  // namespace zintu::platform
