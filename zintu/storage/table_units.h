#pragma once
// The table units: per table, the main program's only code that writes its
// rows. Each unit reads the current row of a handle into a node, tests and
// looks up a primary key, inserts, updates, deletes and posts a node, and
// refreshes its table's handles; every lookup and write goes through the
// table's primary view. A unit has exactly the operations its table keeps.
//
// Writes catch database errors: insert and update give false; a delete that
// the database refuses, and a post that can neither insert nor update, are
// reported through the storage object's database-error report.
#include <string>
#include <string_view>

#include "zintu/storage/records.h"
#include "zintu/storage/storage.h"
#include "zintu/storage/unit_lists.h"

namespace zintu::storage {

// The operations of table T's unit. Each unit's operations are named after
// its table (zintu/storage/generated/table_units.h: ReadTaskFields,
// FreeTaskList, TaskExists, RefreshTask, GetTask, InsertTask, UpdateTask,
// DeleteTask, PostTask) and forward to these; a unit has exactly the
// operations its table keeps (ZINTU_STORAGE_TABLE_UNITS in
// zintu/storage/unit_lists.h).
template <TableId T>
struct TableUnitOf {
    using Node = NodeOf<T>;

    // The row reader: the handle's current row into the node's row; the
    // header and parent rows stay. The handle may be any open view of the
    // table.
    static void ReadFields(const TableHandle& handle, Node* node);
    // Releases the in-memory list of the table's rows, when one is held.
    static void FreeList(Storage& storage);
    // Whether a row with the key's primary key exists.
    static bool Exists(Storage& storage, const RecOf<T>& key);
    // Every open handle of the table shows what others have written since.
    static void Refresh(Storage& storage);
    // The row with the node's primary key into the node; without one, the
    // whole node at its defaults, its key included. True when the row was there.
    static bool Get(Storage& storage, Node* node);
    // Writes on an open primary view only; false when it is closed, the key
    // is taken (insert) or missing (update, delete), or the database refuses.
    // reason: where given, what the database said when it refused.
    static bool Insert(Storage& storage, const Node* node, std::string* reason = nullptr);
    static bool Update(Storage& storage, const Node* node, std::string* reason = nullptr);
    static bool Delete(Storage& storage, const Node* node);
    // Inserts the row when its key is new, else updates it; opens a closed
    // primary view for the while. False when neither could be done (and
    // reported). unchangedFrom: where given, an update writes only the fields
    // whose values differ from it, so that another user's change to the
    // others stays.
    static bool Post(Storage& storage, const Node* node, const RecOf<T>* unchangedFrom = nullptr);
};

// A refused write's message with the reason the database gave (a read-only
// file, a full disk, a trigger) as a further line: without it the person
// cannot tell what to mend. No line is added for an empty reason.
std::string withReason(std::string text, std::string_view reason);

// Fault injection for tests: while one of these lives, the table's inserts,
// updates and deletes fail as if the database refused them, after `skip`
// that are let through.
class ForcedWriteFailures {
public:
    explicit ForcedWriteFailures(TableId table, int skip = 0);
    ~ForcedWriteFailures();
    ForcedWriteFailures(const ForcedWriteFailures&) = delete;
    ForcedWriteFailures& operator=(const ForcedWriteFailures&) = delete;
};

namespace detail {
// True when a forced failure of a write to the table is due.
bool takeForcedWriteFailure(TableId table) noexcept;
// True while a ForcedWriteFailures lives: writes that bypass the table
// units go row by row then, so that the failure meets them.
bool forcedWriteFailuresArmed() noexcept;
}  // namespace detail

// The named operations of table T's unit, as pointers under their operation
// names (Get is &GetTask), for code written once over all tables: only those
// the unit keeps.
template <TableId T>
struct TableUnitFunctions;

}  // namespace zintu::storage

#include "zintu/storage/generated/table_units.h"
