#pragma once
// Read-ahead of one table object: inside a transaction, a Next (Prior) reads
// the rows after (before) the current one in one seek, and later moves the
// same way take them from here. They are taken only while nothing can have
// changed them: the same transaction still holds its read lock, no write went
// through this connection, and the file shows no other user's commit.
#include <cstdint>
#include <vector>

#include "platform/table/database_impl.h"
#include "platform/table/statement_cache.h"
#include "platform/table/table_values.h"

namespace zintu::platform::detail {

class ReadAhead {
public:
    explicit ReadAhead(Database::Impl& db) : db_(db) {}

    // Whether a move should read ahead at all: only inside a transaction.
    bool worthReading() const { return !sqlite3_get_autocommit(db_.db); }
    void drop() { count_ = 0; }

    // Reads the rows past `from` (op Greater ascending, Less descending); the
    // first of them, to take, or null when there is none. A walk that used up the
    // previous rows (continuing) reads twice as many as then, up to the most
    // a seek reads: a short walk reads little, a long one few times.
    const Row* fill(StatementCache& statements, Op op, const Bind& from, bool ascend, bool continuing);

    // Whether the buffer still continues from the current row in this
    // direction: the row is the one taken last (its version unchanged since).
    bool continuesFrom(std::uint64_t currentVersion, bool ascend) const;
    // The next row in the buffer; null when it ran out.
    const Row* next() const { return next_ < count_ ? &rows_[static_cast<std::size_t>(next_)] : nullptr; }
    // Makes the next row the current one (by exchange, not a copy); the
    // current row's version counts every change of it.
    void take(Row& current, std::uint64_t& currentVersion)
    {
        std::swap(current, rows_[static_cast<std::size_t>(next_)]);
        ++next_;
        taken_ = ++currentVersion;
    }
    // The seek ran out of rows: nothing lies past the buffer's last row.
    bool complete() const { return complete_; }

private:
    struct Stamp {
        std::uint64_t writes = 0;
        sqlite3_int64 changes = 0;
        unsigned int dataVersion = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const;

    Database::Impl& db_;
    std::vector<Row> rows_;  // in the order of the move
    static constexpr int firstSize = 32;
    int count_ = 0;
    int size_ = firstSize;  // the rows the last fill asked for
    int next_ = 0;  // the next row to hand out; the one before is current
    bool ascend_ = true;
    bool complete_ = false;
    std::uint64_t taken_ = 0;  // the current row's version when it was taken
    Stamp stamp_;
};

}  // namespace zintu::platform::detail
