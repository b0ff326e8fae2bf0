#pragma once
// SQLite's result codes as DbError, and names as SQL identifiers: for the
// table object and for code that runs its own statements on its connection.
#include <sqlite3.h>

#include <string>
#include <string_view>

#include "platform/table/table.h"

namespace zintu::platform {

[[noreturn]] void raiseSqlite(sqlite3* db, int rc, std::string_view context);

// A name as an SQL identifier; a double quote in it is doubled, since names
// read back from a database file need not be the description's.
std::string sqlName(std::string_view name);

}  // namespace zintu::platform
