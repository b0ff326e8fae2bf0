#pragma once
// Deleting a row with everything that depends on it, and copying a row with
// the dependants that belong to its structure, each as one write transaction:
// either every row of the user's action is written or none is. The named
// operations (EraseProj, DuplicateTask ...) are in
// zintu/operations/generated/dependants.h.
#include "zintu/operations/templates.h"

namespace zintu::operations {

// Deletes the node's row (only its key is read) after its dependants, level
// by level. False, with nothing deleted, when a dependant or the row could not
// be deleted (the storage layer has shown why); false without a message when
// no row has the key, after the dependants left under it are gone.
template <TableId T>
bool eraseRecord(Operations& operations, const NodeOf<T>* node);

// The dependants, then the row itself, inside the transaction of an erase:
// throws DependantsKept when a delete is refused. True when the row itself
// was deleted.
template <TableId T>
bool cascadeDelete(Operations& operations, const NodeOf<T>* node);

// Stores old's row under new's key (only new's key fields are read), then,
// level by level, copies of old's copied dependants under it; an existing row
// with a key written is overwritten. False, with nothing written, when a row
// could be neither inserted nor updated (the storage layer has shown why).
template <TableId T>
bool duplicateRecord(Operations& operations, const NodeOf<T>* newNode, const NodeOf<T>* oldNode);

// The copy inside the transaction of a duplicate: throws DependantsKept when
// a write fails. withSecondary: also the dependants that only a secondary
// view reaches (a document's task links).
template <TableId T>
void replicateRecord(Operations& operations, const NodeOf<T>* newNode, const NodeOf<T>* oldNode, bool withSecondary);

// A delete or copy stopped by a refused write; the transaction rolls back.
class DependantsKept : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~DependantsKept() override;
};

}  // namespace zintu::operations
