#pragma once
// Our table object over SQLite: one Database per data directory (the file
// zintu.db), one Table per view (a table read through one index), with the
// cursor behaviour the storage layer and the maintenance program rely on.
//
// A Table keeps no SQL statement running between calls: its position is the
// key of its current row, and every move is a fresh keyed query. It therefore
// never holds a lock while a person looks at a window, and sees other users'
// writes at its next call. Where a move would only be overtaken by the next
// one (Open, ApplyRange, CancelRange, Refresh, Delete), its query waits for the
// first call that needs the position; the outcome is the same. Inside a
// transaction a Next or Prior reads the following rows in the same query and
// later moves that way take them, while no write and no other user's commit
// can have changed them; the statement is reset all the same.
//
// Keys and ranges: a key buffer or range bound holds the index fields that were
// written since it was cleared; the fields left unset constrain nothing. Only
// the leading run of set fields counts (a field set after an unset one is
// ignored), as the callers always set the first d fields.
//
// Texts are single-byte strings. A text field is stored cut to its width and
// without trailing blanks, and read back padded with blanks to its width;
// comparisons ignore trailing blanks and order by unsigned byte value. A row
// another program wrote may hold a text wider than its field, or NULL: it
// reads cut (NULL as blank) but keeps its own place in the index's order, in
// which NULL comes before every text; moves, finds, ranges and counts follow
// that order, and writes reach the row by its key as stored.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "schema/tables.h"

struct sqlite3;

namespace zintu::platform {

enum class DbErrorKind {
    DuplicateKey,    // a row with this primary key exists (insert, key change, unique index)
    Busy,            // another user held the database beyond the busy timeout; nothing written
    RowGone,         // the current row was deleted or re-keyed by another user
    MissingFile,     // no zintu.db in the data directory (the main program never creates it)
    MissingTable,    // the table is not in the database
    MissingIndex,    // the view's index is not in the database
    SchemaMismatch,  // the table's columns differ from the description
    Io,              // the file cannot be read or written, is damaged, or is not a database
    Closed,          // an operation that needs an open table on a closed one
    State,           // an operation not allowed in the table's state (Post while browsing ...)
    NoField,         // a field name the table (or, in a key buffer, the index) does not have
    Other,
};

// The one error of the table object: every failure of the database below it
// comes out as this type, with a kind callers can test, so one catch at the
// boundary handles them all.
class DbError : public std::runtime_error {
public:
    DbError(DbErrorKind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    ~DbError() override;
    DbErrorKind kind() const noexcept { return kind_; }

private:
    DbErrorKind kind_;
};

// Another user held the database past the busy timeout before the work got
// anything: nothing of it happened and this connection holds nothing, so
// the whole work may run again once the person chooses to wait. Its text
// says so plainly; SQLite's own words never reach a person.
class HeldUp : public DbError {
public:
    explicit HeldUp(const std::string& what) : DbError(DbErrorKind::Busy, what) {}
    ~HeldUp() override;
};

// How many writes this process has committed that changed a row, on any
// connection: a write transaction once its COMMIT has succeeded, a
// statement run outside one as it ends (a write that changed nothing, or
// was rolled back, does not count). Work that meets a HeldUp after one of
// these committed has stored something, and must not simply run again.
std::uint64_t committedWrites();

// The state of one table, as the maintenance program lists it.
struct TableState {
    bool present = false;       // the table is in the database
    bool indexPresent = false;  // its primary index "ID" is in the database
    std::int64_t rowCount = -1; // counted only when both are present; else -1
    // The last insert, update or delete by any user (or the table's creation);
    // empty when unknown.
    std::optional<std::chrono::system_clock::time_point> lastWrite;
};

// A column as the database file holds it, which may differ from the
// description after a change of definition.
struct StoredColumn {
    std::string name;
    std::string type;  // as declared: "TEXT", "REAL", or another program's
};

// How far a long piece of work is: `done` of `total`, in units the work
// chooses. Called between statements and, under a StatementWatch, while one
// runs: it must neither raise nor use the database.
using WorkProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// One connection, used from one thread at a time (a StatementWatch runs
// long statements on a helper thread while the caller waits). Tables and
// transactions on it must end before it does.
class Database {
public:
    enum class OpenMode {
        Existing,  // the main program: a missing file is an error
        Create,    // the maintenance program: the file is made when missing
    };
    static constexpr std::string_view fileName = "zintu.db";
    static constexpr int defaultBusyTimeoutMs = 3000;
    // While another user holds a lock this connection needs, it tries again
    // this often (SQLite's own wait backs off to 100 ms between tries): a
    // gap of a few of these between another user's transactions lets it in.
    static constexpr int busyRetryMs = 5;

    // dataDirectory: the directory holding zintu.db ("/" as separator, with or
    // without a trailing "/"); it is made absolute, and never read as a URI.
    Database(std::string_view dataDirectory, OpenMode mode);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& directory() const;  // absolute, ending with "/"
    const std::string& path() const;       // directory() + "zintu.db"
    void setBusyTimeout(int milliseconds);

    // Definition operations for the maintenance program.
    // Creates the table with all its indexes, replacing an existing table of
    // that name together with its rows.
    void createTable(schema::TableId table);
    // Drops every index of the table (the primary "ID" too); missing ones and
    // a missing table are passed over. `progress` hears the indexes done.
    void dropIndexes(schema::TableId table, const WorkProgress& progress = {});
    // Adds the table's indexes in the description's order, those present left
    // as they are. Raises MissingTable without the table, and DuplicateKey
    // when rows share a primary key (the indexes before it stay added).
    // `progress` hears how far they are, estimated while each is built from
    // `expectedRows` (counted first when negative: a scan of the whole table).
    void addIndexes(schema::TableId table, const WorkProgress& progress = {}, std::int64_t expectedRows = -1);
    TableState tableState(schema::TableId table);
    bool tablePresent(schema::TableId table);
    // Checks the table as opening each of its views would, once for them
    // all: the table, its columns and every index of it. Raises the error
    // such an open raises (MissingTable, SchemaMismatch, MissingIndex).
    void checkTable(schema::TableId table);
    // The table of each table's last write (zintu_write_times): every write
    // of a table stamps it, and fails without it.
    bool writeStampsPresent();
    // Makes that table when it is missing, with the table's row (its last
    // write unknown) and the triggers that stamp it; what is there is kept.
    void restoreWriteStamps(schema::TableId table);
    bool indexPresent(schema::ViewId view);
    // The columns of a table as the file holds them, in order; none when the
    // table is missing.
    std::vector<StoredColumn> storedColumns(std::string_view table);
    // The rows of a table as the file holds it.
    std::int64_t rowCount(std::string_view table);
    // The same, counted no further than `limit`: as quick for a large table
    // as for a small one.
    std::int64_t rowCountUpTo(std::string_view table, std::int64_t limit);

    // Runs SQL that the caller built only from the description's names, with
    // no values in it (values are always bound).
    void execute(std::string_view sql);
    // Runs work that may take long in one go without using the connection
    // (a large file synced or replaced): under a StatementWatch that polls,
    // on its helper thread while the caller keeps being polled. What the
    // work raises is raised here.
    void runLongWork(const std::function<void()>& work);
    // The raw connection, for tools and benchmarks beside the table object.
    sqlite3* connection();
    // Inside a Transaction scope: whether an error has ended the transaction
    // (SQLite rolls it all back on an I/O error, a full disk or lack of
    // memory). Every write in the scope then raises an Io DbError that says
    // so, and so does its commit: nothing of the change is stored.
    bool transactionLost() const;
    // Whether a transaction is open on this connection (a Transaction or
    // ReadTransaction scope, or one begun with plain SQL): a Transaction
    // begun now would be a savepoint inside it.
    bool transactionOpen() const;

    class Impl;
    Impl& impl();

private:
    std::unique_ptr<Impl> impl_;
};

// A transaction over one database: commits on commit(), rolls back when left
// without it (an exception, an early return). A write transaction from the
// start, so that two users never deadlock halfway. Scopes nest: an inner one
// (or one inside a transaction begun with plain SQL) is a savepoint that rolls
// back alone.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& database_;
    int depth_;
    bool outermost_;
    bool done_ = false;
};

// A read transaction over one database for a walk that reads many rows in
// one call (filling a list, scrolling, counting, loading a window of a grid):
// its queries share one read lock and one snapshot, and a table's Next and
// Prior take the following rows from its read-ahead instead of one query
// each. The scope ends before the call returns, so no lock outlives it; pause
// and resume let window messages run (a progress dialog's Cancel) with no
// lock held. Inside a transaction begun elsewhere it does nothing. Write
// through a Transaction, not inside this scope.
class ReadTransaction {
public:
    explicit ReadTransaction(Database& database);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

    // Ends the transaction (only reads happened, so nothing can be lost).
    void pause() noexcept;
    // Begins it again, unless a transaction is open.
    void resume();

private:
    Database& database_;
    bool open_ = false;
};

enum class TableMode {
    Inactive,  // closed
    Browse,
    Edit,      // the current row is being changed
    Insert,    // a new row is being filled
    SetKey,    // field writes go to the key buffer or a range bound
};

class Table {
public:
    Table(Database& database, schema::ViewId view);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    schema::ViewId viewId() const { return view_; }
    const schema::IndexDef& index() const;
    const schema::TableDef& table() const;
    Database& database() { return database_; }

    // Open checks the table, its columns and the view's index, and stands on
    // the first row; an error leaves the table closed.
    bool Active() const;
    void setActive(bool active);
    void Open();
    void Close();
    TableMode mode() const;

    // Re-reads the current row from the database (at the next call that needs
    // it). A row gone meanwhile (or re-keyed) leaves the table on the next row
    // after its old key, else on the previous one.
    void Refresh();

    // Key entry: field writes after SetKey go to the cleared key buffer.
    void SetKey();
    // Exact find on the fields set in the key buffer: true and on the first
    // such row, or false and the position unchanged.
    bool GotoKey();
    // Stands on the first row at or after the key buffer, or on the last row
    // when every row comes before it.
    void GotoNearest();

    // Range bounds, both inclusive. Set* clears the bound, Edit* keeps what
    // was written before; ApplyRange limits the view and stands on its first
    // row; CancelRange lifts the limit and keeps the current row.
    void SetRangeStart();
    void SetRangeEnd();
    void EditRangeStart();
    void EditRangeEnd();
    void ApplyRange();
    void CancelRange();

    // Navigation. First and Last on an empty view leave no current row.
    // Next on the last row and Prior on the first stay and set Eof or Bof.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const;
    bool Bof() const;
    bool hasRow() const;  // false on an empty view (or range)
    // The texts of the view's index fields (without the blanks that pad them)
    // of the row a walk reached, and whether the move found one.
    using WalkStep = std::function<bool(std::span<const std::string_view> keys, bool found)>;
    // Makes up to `count` moves forward (as Next) or backward (as Prior) and
    // gives each row reached to `reached`; stops after a move that found no
    // row (Eof or Bof then set) or when `reached` answers false, standing on
    // that row. Inside a transaction the rows come from one query, read
    // straight into the walk; no statement stays open after the call.
    // Gives the moves made.
    std::int64_t Walk(bool forward, std::int64_t count, const WalkStep& reached);
    // While set, moves read only the fields of the view's order (its index
    // fields and the primary key's) and the others read empty, so that a
    // walk that needs keys alone reads the index only. Leaving it reads the
    // current row again whole at the next call that needs it. Edit and Post
    // need it off.
    void setKeysOnly(bool keysOnly);
    // The rows the view shows, within an applied range.
    std::int64_t RecordCount();

    // Writes. Insert starts an empty row; Edit puts the current row into edit
    // (no lock is taken); Post stores the row and stands on it as stored:
    // DuplicateKey when the primary key is taken, RowGone when the edited row
    // is no longer stored under its key, the row then still being edited. An
    // edit's Post writes every field written since Edit, even with the value
    // Edit found there (another user may have changed it since), and only
    // those, so another user's change to any other field stays. Cancel drops the
    // pending row or key entry; Delete removes the current row (RowGone when
    // another user removed it) and stands on the next one, else the previous.
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    bool CanModify() const;

    // FieldDef access by name (or column number). Reads give the current row,
    // or during key entry the buffer being written; a text reads padded to
    // its width, a float or integer field read as text gives its number.
    // Without a current row texts read blank and numbers 0. Writes go to the
    // key buffer (index fields only) during key entry, else to the row being
    // inserted or edited; a text is cut to the field's width.
    std::string fieldText(std::string_view name) const;
    double fieldFloat(std::string_view name) const;
    // A float rounded to the nearest whole number, halves to the even one.
    std::int32_t fieldInteger(std::string_view name) const;
    void setFieldText(std::string_view name, std::string_view value);
    void setFieldFloat(std::string_view name, double value);
    void setFieldInteger(std::string_view name, std::int32_t value);

    std::string fieldText(int field) const;
    // The same text without the blanks that pad a text to its width, for
    // readers that pad it themselves; valid until the table's next call.
    std::string_view fieldTextUnpadded(int field) const;
    double fieldFloat(int field) const;
    std::int32_t fieldInteger(int field) const;
    void setFieldText(int field, std::string_view value);
    void setFieldFloat(int field, double value);
    void setFieldInteger(int field, std::int32_t value);
    // Column number of a field of the view's table; raises NoField.
    int fieldNumber(std::string_view name) const;

    class State;

private:
    Database& database_;
    schema::ViewId view_;
    std::unique_ptr<State> state_;
};

// While it lasts, the table's moves read the fields of the view's order alone
// (setKeysOnly), so that a walk that needs keys reads the index only.
class KeysOnlyReads {
public:
    explicit KeysOnlyReads(Table& table) : table_(table) { table_.setKeysOnly(true); }
    ~KeysOnlyReads() { table_.setKeysOnly(false); }
    KeysOnlyReads(const KeysOnlyReads&) = delete;
    KeysOnlyReads& operator=(const KeysOnlyReads&) = delete;

private:
    Table& table_;
};

}  // namespace zintu::platform
