#pragma once
// The state of one table object: its mode, the current row (held by value;
// its key is the position), the key buffer and range bounds, the move still
// pending, the row being edited. Inside platform/ only.
#include <vector>

#include "platform/table/database_impl.h"
#include "platform/table/read_ahead.h"
#include "platform/table/statement_cache.h"
#include "platform/table/table.h"
#include "platform/table/table_values.h"

namespace zintu::platform {

class Table::State {
public:
    using Row = detail::Row;
    using KeyBuffer = detail::KeyBuffer;
    using Bind = detail::Bind;
    using Op = detail::Op;

    State(Database& database, schema::ViewId view);

    // ---- Rows and keys (table_position.cpp).
    Bind bindKey(const KeyBuffer& key) const;
    Bind bindOrder(const Row& row) const;
    // The row against a bound, over the bound's leading set fields.
    int compareToKey(const Row& row, const KeyBuffer& key) const;
    bool afterStart(const Row& row) const { return !rangeApplied || compareToKey(row, rangeStart) >= 0; }
    bool beforeEnd(const Row& row) const { return !rangeApplied || compareToKey(row, rangeEnd) <= 0; }
    // Within the range on the side a move in this direction runs towards.
    bool withinAhead(const Row& row, bool forward) const { return forward ? beforeEnd(row) : afterStart(row); }

    // One seek into out (and, given second, the row after it); how many it read.
    int seek(Op op, const Bind& bind, bool ascend, Row& out, Row* second = nullptr);

    // ---- Positioning; each leaves hasRow and current consistent.
    bool firstRow(Row& out);
    bool lastRow(Row& out);
    bool nearestRow(const KeyBuffer& key, Row& out);
    // Takes the row read into a scratch row as the current one; the scratch
    // keeps the old row's storage for the next read.
    void standOn(bool found, Row& row);
    void goFirst();
    void goLast();
    // The view's first row moving forward, its last moving backward; and the
    // other end.
    void goToEnd(bool forward) { forward ? goLast() : goFirst(); }
    void goToStart(bool forward) { forward ? goFirst() : goLast(); }
    // Next (forward) or Prior: the one move in either direction.
    void step(bool forward);
    // Moves on as step does, reading the rows inside a transaction in one
    // query (Table::Walk).
    std::int64_t walk(bool forward, std::int64_t count, const Table::WalkStep& reached);

    // ---- Pending moves (pending_moves.cpp). A move is resolved lazily where
    // the caller's next call may overtake it (ApplyRange before a count,
    // Refresh before a nearest find, Delete before a key find); whatever
    // call comes, the outcome is that of the move made at once.
    enum class Pending {
        None,
        First,           // the first row of the range in force
        FirstRefreshed,  // the same, then Refresh: Eof and Bof both tell whether it has a row
        FirstOfSaved,    // the first row of the range that CancelRange lifted
        Resync,          // the current row's key (current holds it), as Refresh
        Reread,          // the current row read again whole, Eof and Bof kept
    };
    void resolve();
    // Stands on the current row's key, else the next row, else the previous.
    void resync();
    // The pending move merged with a Refresh, a CancelRange, or run together
    // with the step that follows it in one seek.
    void refreshPending();
    void cancelRangePending();
    bool stepAfterResync(bool forward);

    Database::Impl& db;
    const schema::IndexDef& index;
    const schema::TableDef& table;
    detail::StatementCache statements;
    detail::ReadAhead ahead;

    // Where field writes go: the key buffer or a range bound during key entry.
    KeyBuffer* keyTarget = nullptr;
    TableMode mode = TableMode::Inactive;
    bool hasRow = false;
    bool eof = true;
    bool bof = true;
    Row current;
    std::uint64_t currentVersion = 0;  // counts every change of current
    Row edit;                   // the row being inserted or edited
    // The fields of edit written since Edit: Post writes exactly these, each
    // whatever it held before, since the row read at Edit may be older than
    // what is stored; a field left alone keeps what another user may have
    // committed to it meanwhile.
    std::vector<bool> written;
    Row scratch;                // the row a seek reads into
    Row scratch2;
    KeyBuffer key;
    KeyBuffer rangeStart;  // the bounds in force since the last ApplyRange
    KeyBuffer rangeEnd;
    // The bounds being written; they limit the view only from ApplyRange on.
    KeyBuffer editStart;
    KeyBuffer editEnd;
    bool rangeApplied = false;
    Pending pending = Pending::None;
    std::string numberText;  // what fieldTextUnpadded gave for a float field
    KeyBuffer savedStart;    // for Pending::FirstOfSaved
    KeyBuffer savedEnd;
};

}  // namespace zintu::platform
