/*
 * Runs one cached write statement with the caller's values bound as text, then counts the write
 * and returns how many rows it changed.
 */
#include "platform/table/group_writes.h"

#include "platform/table/database_impl.h"

namespace zintu::platform {

std::int64_t runGroupWrite(Database& database, const std::string& sql, std::span<const std::string_view> values)
{
    Database::Impl& impl = database.impl();
    sqlite3_stmt* stmt = impl.prepare(sql);
    StatementReset reset(stmt);
    // The statement is reused from the connection's cache, so earlier calls' values are cleared
    // before binding.
    sqlite3_clear_bindings(stmt);
    for (std::size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i) + 1, values[i].data(), static_cast<int>(values[i].size()),
                          SQLITE_STATIC);
    impl.startWrite();
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) raiseSqlite(impl.db, rc, "Cannot write the rows");
    // Read before countCommitted, right after the step.
    const std::int64_t written = sqlite3_changes64(impl.db);
    impl.countCommitted();
    return written;
}

}  // namespace zintu::platform
