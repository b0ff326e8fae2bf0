#pragma once
// Writes that other users cannot undercut: a write run as one re-runnable
// body that never keeps another user out while the person is asked whether
// to wait, and the check that a new row's parents still exist, made inside
// the transaction that stores the row, so that no row is ever stored under a
// parent another user has just erased (and inherited by a parent made later
// under the same key).
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "common/core/other_user.h"
#include "platform/table/other_user_lock.h"
#include "platform/table/table.h"
#include "zintu/operations/templates.h"

namespace zintu::operations {

// Runs `body` (the reads, checks and writes of one action) in one write
// transaction, committed when the body gives true and rolled back when it
// gives false or raises. When the transaction cannot start, or cannot commit,
// because another user holds the database beyond the busy timeout, it is
// rolled back first and only then is the person asked whether to wait
// (once in the person's action): Yes waits, holding nothing, in a box with
// Cancel until the other user is done, then runs the whole body again from
// a fresh read; No or Cancel raises platform::WaitDeclined (nothing of the
// body is stored; the caller's box is refusedWriteText). So
// does a write whose statements together waited longer than the busy
// timeout (a large write that spills its changes to the file meets readers
// in the middle of a statement). The body
// must therefore start from the caller's state each time and leave its
// results only in what it writes. Inside a transaction already open the body
// runs under a savepoint, and the outer write does any asking. True when the
// body's writes were stored.
bool runWrite(platform::Database& database, const std::function<bool()>& body);

// What the person is told after choosing not to wait for another user; the
// road the write came from adds what to do to try it again (RetryNamed).
inline constexpr std::string_view notWaitedText = common::NotWaitedText;

// How a road tries its write again: the last line of the box after No.
inline constexpr std::string_view retryOK = "OK tries again.";  // a dialog left open whose OK stores
inline constexpr std::string_view retryAdd = "Add tries again.";
inline constexpr std::string_view retryCopy = "Copy tries again.";
inline constexpr std::string_view retryEdit = "Edit tries again.";
inline constexpr std::string_view retryFind = "Find tries again.";
inline constexpr std::string_view retryDelete = "Delete tries again.";
inline constexpr std::string_view retryProject = "Project tries again.";
// A new action stored before its dialog opened, whose erase after Cancel was not waited for.
inline constexpr std::string_view newActionStays = "The new action stays; Delete removes it.";

using common::notWaitedBox;
using common::RetryNamed;

// The box of a write that `error` stopped: the heading (which names the
// record) and the reason; only notWaitedBox when the person chose not to
// wait, which needs neither.
std::string refusedWriteText(std::string_view heading, const std::exception& error);

// Called inside the catch of a write that `error` stopped: tells the person
// refusedWriteText in the storage layer's error report. But a write that
// another user held up inside an outer write (a memo's lines inside a
// manager's save, an invoice's text inside its billing) has undone that
// whole write: the error goes on (rethrown) to the outer runWrite, which
// asks whether to wait. A read before the write that another user held up
// was asked about where it stood: after No its box (platform::WaitDeclined)
// is the write's, which says that nothing was stored and what tries again.
// A hold-up nobody asked about (platform::HeldUp) goes on to the guard of
// the event loop's entry.
void reportRefusedWrite(storage::Storage& storage, std::string_view heading, const std::exception& error);

// Whether every row that the node names as a parent, and whose erase would
// delete the node's row (a task's project, an action's task, a document link's
// task and document ...), exists. A parent the node leaves blank is not
// looked for, nor one that `source` (the row a copy is made from) names too:
// a copy keeps its source's references, and a parent erased meanwhile has
// taken the source with it. When one is missing, the storage layer's error
// report says which, and false comes back. Call it inside the write
// transaction.
template <TableId T>
bool parentsPresent(Operations& operations, const NodeOf<T>* node, const NodeOf<T>* source = nullptr);

// Whether the node's row (only its key is read) is stored; when it is not,
// the storage layer's error report says that another user may have deleted
// it, and false comes back. Call it inside the write transaction.
template <TableId T>
bool recordPresent(Operations& operations, const NodeOf<T>* node);

// "Error in Post Task|ProjID P1|TaskID 00000001": the heading of the box of
// a write the database refused, naming the row by the first keyFields fields
// of its table's primary key (all of them when -1).
template <TableId T>
std::string postErrorHeading(const storage::RecOf<T>& row, int keyFields = -1);

// Inserts the node's row or updates the row with its key, as one write: a
// new row only while its parents exist. False when nothing was stored (the
// reason reported). read: where given, the row as it was read before the
// person changed it; the write is then an update only, of the fields that
// differ from it, so that no save undoes another user's change to a field it
// did not change, and a row gone meanwhile is not stored again (reported as
// recordPresent reports it).
template <TableId T>
bool storeRecord(Operations& operations, const NodeOf<T>* node, const NodeOf<T>* read = nullptr);

// What the save of a record read earlier finds of its row, read again
// inside the save's write transaction.
enum class StoredRow { AsRead, Gone, ChangedMeanwhile };

// A record's memo, held as one more field of the record: its lines table's
// name stands for it among the fields; changed: the person changed it since
// it was read; changedMeanwhile: its stored lines, read again inside the
// save's write, differ from those read. A record without a memo has none.
struct MemoField {
    std::string_view name;
    bool changed = false;
    bool changedMeanwhile = false;
};

// The row with the node's key read again into `stored` (whose other parts
// stay) and held against `read`, the row as the dialog read it. Gone, as
// recordPresent reports it, when no row has the key. ChangedMeanwhile, not
// reported (the caller names the record), when a field that the node
// changed since `read`, or a field computed together with one of them, has
// been changed by another user: saving would build a row that contradicts
// itself. The record's memo counts as one of its fields. Call it inside the
// write transaction.
template <TableId T>
StoredRow readAgain(Operations& operations, const NodeOf<T>* node, const NodeOf<T>* read, NodeOf<T>* stored,
                    const MemoField& memo = {});

// The fields of `node` that differ from `read` written into `row`: the row a
// save of node leaves where `row` is stored.
template <TableId T>
void applyChanges(const storage::RecOf<T>& node, const storage::RecOf<T>& read, storage::RecOf<T>& row);

}  // namespace zintu::operations
