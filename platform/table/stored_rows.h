#pragma once
// Rows of a table exactly as the database file holds them, whatever
// definition made the table: the maintenance program's export reads them,
// its import writes them. Columns are the stored ones (which may be an
// earlier definition's), addressed by their position in the table.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"

struct sqlite3_stmt;
struct sqlite3_value;

namespace zintu::platform {

// SQLite's column affinity of a declared type, by its own rules in their
// order.
enum class Affinity { Integer, Text, Blob, Real, Numeric };
Affinity affinityOf(std::string_view declaredType);

// A stored column's kind by its affinity: integer, boolean, date and decimal
// columns are numbers; a column of no type or of BLOB affinity holds values
// of no kind the files know.
enum class StoredKind { Text, Number, Other };
StoredKind storedKindOf(std::string_view declaredType);

// One value of a row as stored.
struct StoredValue {
    enum class Kind : std::uint8_t { Null, Text, Number } kind = Kind::Null;
    std::string text;
    double number = 0;

    static StoredValue null() { return {}; }
    static StoredValue ofText(std::string text) { return {Kind::Text, std::move(text), 0}; }
    static StoredValue ofNumber(double number) { return {Kind::Number, {}, number}; }
};

// The stored columns of an index, in key order; empty when the index is
// missing.
std::vector<std::string> indexColumns(Database& database, std::string_view indexName);

// Every row of a table, in the order of the given columns (rowid last, so the
// order is total), read `batchRows` rows at a time: each batch is a
// statement of its own that starts after the last row of the batch before.
// Between batches no statement of the reader runs, so outside a transaction
// no read is held and other users may write; a row they write meanwhile is
// read as it stands when its batch comes.
class StoredRowReader {
public:
    StoredRowReader(Database& database, std::string_view table, std::span<const std::string> orderBy,
                    int batchRows);
    ~StoredRowReader();
    StoredRowReader(const StoredRowReader&) = delete;
    StoredRowReader& operator=(const StoredRowReader&) = delete;

    // Called between two batches with the rows read so far; it may raise to
    // end the reading.
    std::function<void(std::int64_t rowsRead)> betweenBatches;

    // Stands on the next row; false after the last. Raises DbError.
    bool next();
    // The table's stored columns.
    int columnCount() const;
    // The value of a column of the current row: NULL, or as the value is
    // stored (a number stored in a text column reads as a number).
    StoredValue::Kind kind(int column) const;
    // A text as stored, or a number as SQLite writes it.
    std::string_view text(int column) const;
    double number(int column) const;

private:
    // The statement of a batch after a bound whose order values are NULL
    // where `nulls` has a bit; prepared once per such set.
    sqlite3_stmt* batchAfter(std::uint32_t nulls);
    void keepBound();
    void clearBound();

    Database& database_;
    std::string table_;
    std::string select_;                 // the columns, then the order values
    std::string orderBy_;
    std::vector<std::string> orderNames_;  // the order's columns and rowid, as SQL
    int batchRows_;
    sqlite3_stmt* first_ = nullptr;      // the first batch
    std::map<std::uint32_t, sqlite3_stmt*> after_;
    sqlite3_stmt* statement_ = nullptr;  // the batch being read
    std::vector<sqlite3_value*> bound_;  // the order values of the last row read
    int inBatch_ = 0;
    std::int64_t rowsRead_ = 0;
};

// Adds and updates rows of a table by its stored columns, each statement
// prepared once per set of columns it writes.
class StoredRowWriter {
public:
    // columns: the stored columns in order; key: positions of the primary key's.
    StoredRowWriter(Database& database, std::string_view table, std::vector<std::string> columns,
                    std::vector<std::size_t> key);
    ~StoredRowWriter();
    StoredRowWriter(const StoredRowWriter&) = delete;
    StoredRowWriter& operator=(const StoredRowWriter&) = delete;

    // Refused: the table turned the row down (a key that is taken, a value of
    // the wrong kind); any other failure raises DbError.
    enum class Outcome { Written, Refused };
    // One value per stored column.
    Outcome insert(std::span<const StoredValue> values);
    // The rowid of the first row whose key columns hold these texts; an empty
    // text matches a stored empty text or no value.
    std::optional<std::int64_t> find(std::span<const std::string> keyValues);
    // One entry per stored column; nullopt keeps the stored value.
    Outcome update(std::int64_t rowId, std::span<const std::optional<StoredValue>> values);

private:
    class Statements;
    Database& database_;
    std::string table_;
    std::vector<std::string> columns_;
    std::vector<std::size_t> key_;
    std::unique_ptr<Statements> statements_;
};

}  // namespace zintu::platform
