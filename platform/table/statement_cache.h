#pragma once
// The prepared statements of one view and how they run. Each is made at its
// first use and kept while the connection lasts; every run resets it on every
// path out, so that no statement holds a lock after the call.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/table/database_impl.h"
#include "platform/table/table_sql.h"
#include "platform/table/table_values.h"

namespace zintu::platform::detail {

class StatementCache {
public:
    // Rows one seek reads at most.
    static constexpr int maxSeekRows = 256;

    StatementCache(Database::Impl& db, const schema::IndexDef& index, const schema::TableDef& table);
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // Runs a seek in the view's order (ascending, or descending without
    // ascend) and reads its rows into targets, up to count of them (at most
    // maxSeekRows); gives how many it read.
    int seek(Op op, const Bind& bind, bool ascend, Row* const* targets, int count);
    // Runs a seek in the view's order with no limit and reads its rows one by
    // one into row, handing each to take, until take answers false or the
    // rows run out; true when they ran out. take may exchange the row for
    // another of the same table.
    bool walk(Op op, const Bind& bind, bool ascend, Row& row, const std::function<bool(Row&)>& take);
    // Seeks that read only the fields of the view's order (the others empty).
    void setKeysOnly(bool keysOnly) { keysOnly_ = keysOnly; }
    bool keysOnly() const { return keysOnly_; }
    // The rows within the bounds, over their leading set fields.
    std::int64_t count(const KeyBuffer* start, const KeyBuffer* end);
    void insert(const Row& row);
    // Writes the fields marked changed into the row stored under key's
    // primary key, and reads the row as stored into out; false when no row
    // has that key.
    bool update(const std::vector<bool>& changed, const Row& row, const Row& key, Row& out);
    // Deletes the row stored under key's primary key; false when there is none.
    bool remove(const Row& key);

private:
    sqlite3_stmt* seekStatement(Op op, int count, bool ascend, int limit);
    // The seek statement with the values bound and its limit (0: none).
    sqlite3_stmt* boundSeek(Op op, const Bind& bind, bool ascend, int limit);
    void readRow(sqlite3_stmt* stmt, Row& row) const;
    void bindRow(sqlite3_stmt* stmt, const Row& row) const;
    void bindPrimaryKey(sqlite3_stmt* stmt, const Row& row) const;
    [[noreturn]] void raise(int rc, std::string_view what) const;

    Database::Impl& db_;
    const schema::IndexDef& index_;
    const schema::TableDef& table_;
    TableSql sql_;
    // By op, direction, bound field count and limit (1, 2 or bound).
    std::array<sqlite3_stmt*, 2 * 5 * 2 * (schema::maxOrderFields + 1) * 3> seeks_{};
    bool keysOnly_ = false;
    std::vector<bool> ordered_;  // by column: a field of the view's order
    std::array<sqlite3_stmt*, (schema::maxIndexFields + 1) * (schema::maxIndexFields + 1)> counts_{};
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
};

}  // namespace zintu::platform::detail
