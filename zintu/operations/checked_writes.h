#pragma once
// Writes that other users cannot undercut: a write transaction that waits
// for another user's write as long as the person allows, and the check that
// a new row's parents still exist, made inside the transaction that stores
// the row, so that no row is ever stored under a parent another user has
// just erased (and inherited by a parent made later under the same key).
#include <optional>

#include "platform/table/table.h"
#include "zintu/operations/templates.h"

namespace zintu::operations {

// A write transaction (platform::Transaction) whose start, when another user
// holds the database beyond the busy timeout, asks the person whether to go
// on waiting; Yes tries again, No raises the Busy error as before.
class WriteTransaction {
public:
    explicit WriteTransaction(platform::Database& database);
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void commit() { transaction_->commit(); }

private:
    std::optional<platform::Transaction> transaction_;
};

// The question a writer asks while another user holds the database.
inline constexpr std::string_view waitForOtherUserText =
    "Another user is writing to the data directory.|Wait for them to finish?";

// Whether every row that the node names as a parent, and whose erase would
// delete the node's row (a task's project, an action's task, a document link's
// task and document ...), exists. A parent the node leaves blank is not
// looked for. When one is missing, the storage layer's error report says
// which, and false comes back. Call it inside the write transaction.
template <TableId T>
bool parentsPresent(Operations& operations, const NodeOf<T>* node);

// Inserts the node's row or updates the row with its key, as one write: a
// new row only while its parents exist. False when nothing was stored (the
// reason reported). read: where given, the row as it was read before the
// person changed it; an update then writes only the fields that differ from
// it, so that no save undoes another user's change to a field it did not
// change (a row gone meanwhile is stored whole again).
template <TableId T>
bool storeRecord(Operations& operations, const NodeOf<T>* node, const NodeOf<T>* read = nullptr);

}  // namespace zintu::operations
