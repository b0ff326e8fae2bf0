#include "zintu/storage/table_units.h"

#include <string>

#include "zintu/storage/row_access.h"

namespace zintu::storage {

namespace {

using schema::ViewId;

// The table whose writes fail while a ForcedWriteFailures lives, and how many
// are let through first.
struct ForcedWrites {
    bool active = false;
    TableId table{};
    int skip = 0;
};
ForcedWrites forcedWrites;

void failWhenForced(TableId table)
{
    if (detail::takeForcedWriteFailure(table))
        throw platform::DbError(platform::DbErrorKind::Other, "write refused for a test");
}

// A write that waited its time for another user inside a transaction has
// undone the whole transaction: not one row's refusal to tell, but the
// write's to ask about once it has ended.
bool heldUpByAnotherUser(platform::Table& cursor, const platform::DbError& error)
{
    return error.kind() == platform::DbErrorKind::Busy && cursor.database().transactionLost();
}

// Keeps the table's primary view open for the length of one operation when
// it was closed on entry, and closes it again on every way out. An error
// while opening is the caller's to hear of.
class PrimaryForTheWhile {
public:
    PrimaryForTheWhile(Storage& storage, ViewId view) : storage_(storage), view_(view), opened_(storage.closedFlag(view))
    {
        if (opened_) storage_.Open(view_);
    }
    ~PrimaryForTheWhile()
    {
        if (opened_) storage_.Close(view_);
    }
    PrimaryForTheWhile(const PrimaryForTheWhile&) = delete;
    PrimaryForTheWhile& operator=(const PrimaryForTheWhile&) = delete;

private:
    Storage& storage_;
    ViewId view_;
    bool opened_;
};

// The behaviour of every table unit, once.
template <class Node>
struct Unit {
    static constexpr TableId table = Node::table;
    static constexpr ViewId primary = schema::primaryView(table);
    using Rec = RecOf<table>;

    static TableHandle& handle(Storage& storage) { return storage.handle(primary); }

    // Refreshes the open primary handle and goes to the row with the key's
    // primary key; true and standing on it when there is one.
    static bool lookUp(Storage& storage, const Rec& key)
    {
        platform::Table& cursor = handle(storage).table();
        cursor.Refresh();
        cursor.SetKey();
        try {
            // While taking a key, SetFields writes only the primary key.
            rows::setFields<table>(cursor, key);
            return cursor.GotoKey();
        } catch (...) {
            if (cursor.mode() == platform::TableMode::SetKey) cursor.Cancel();
            throw;
        }
    }

    static bool exists(Storage& storage, const Rec& key)
    {
        PrimaryForTheWhile inUse(storage, primary);
        return lookUp(storage, key);
    }

    static bool get(Storage& storage, Node& node)
    {
        PrimaryForTheWhile inUse(storage, primary);
        if (lookUp(storage, node.Rec)) {
            rows::readRow<table>(handle(storage).table(), node.Rec);
            return true;
        }
        Ring<Node>::init(node);
        return false;
    }

    enum class Write { Insert, Update };

    // Why a database the user may only read refuses a write: the words the
    // database gives when it is the directory that is read-only, so that
    // both cases read alike.
    static constexpr std::string_view readOnlyDatabase = "attempt to write a readonly database";

    // reason: what the database said when it refused the write (none kept
    // when null). unchangedFrom: an update writes only the fields that differ
    // from it.
    static bool write(Storage& storage, const Node& node, Write kind, std::string* reason = nullptr,
                      const Rec* unchangedFrom = nullptr)
    {
        TableHandle& target = handle(storage);
        if (!target.Active()) return false;
        if (!target.CanModify()) {
            if (reason != nullptr) *reason = readOnlyDatabase;
            return false;
        }
        const bool found = lookUp(storage, node.Rec);
        if (found != (kind == Write::Update)) return false;
        platform::Table& cursor = target.table();
        bool written = false;
        try {
            if (kind == Write::Insert)
                cursor.Insert();
            else
                cursor.Edit();
            rows::setFields<table>(cursor, node.Rec, kind == Write::Update ? unchangedFrom : nullptr);
            failWhenForced(table);
            cursor.Post();
            written = true;
        } catch (const platform::DbError& error) {
            cursor.Cancel();
            if (heldUpByAnotherUser(cursor, error)) throw;
            if (reason != nullptr) *reason = error.what();
        }
        cursor.Refresh();
        return written;
    }

    static bool remove(Storage& storage, const Node& node)
    {
        TableHandle& target = handle(storage);
        if (!target.Active() || !lookUp(storage, node.Rec)) return false;
        if (!target.CanModify()) {
            storage.reportDbError(withReason(message("Cannot Delete this Record", node.Rec), readOnlyDatabase));
            return false;
        }
        platform::Table& cursor = target.table();
        bool deleted = false;
        try {
            failWhenForced(table);
            cursor.Delete();
            deleted = true;
        } catch (const platform::DbError& error) {
            cursor.Cancel();
            if (heldUpByAnotherUser(cursor, error)) throw;
            storage.reportDbError(withReason(message("Cannot Delete this Record", node.Rec), error.what()));
        }
        cursor.Refresh();
        return deleted;
    }

    static bool post(Storage& storage, const Node& node, const Rec* unchangedFrom)
    {
        PrimaryForTheWhile inUse(storage, primary);
        std::string reason;
        if (write(storage, node, Write::Insert, &reason) ||
            write(storage, node, Write::Update, &reason, unchangedFrom))
            return true;
        storage.reportDbError(
            withReason(message("Error in Post " + std::string(schema::table(table).name), node.Rec), reason));
        return false;
    }

    static void refresh(Storage& storage)
    {
        for (const schema::IndexDef& index : schema::table(table).indexes()) {
            TableHandle& view = storage.handle(index.view);
            if (view.Active()) view.table().Refresh();
        }
    }

    // The heading, then "|" + name + " " + value without trailing blanks for
    // each field of the key part, in row order.
    static std::string message(std::string text, const Rec& row)
    {
        rows::visitRow<table>([&](auto I) {
            constexpr const catalogue::RowField& field = catalogue::record(table).row[I()];
            if constexpr (I() < static_cast<std::size_t>(catalogue::record(table).keyPartCount)) {
                const auto& value = rows::member<table, I()>(row);
                if constexpr (rows::isText<std::remove_cvref_t<decltype(value)>>) {
                    text += '|';
                    text += field.name;
                    text += ' ';
                    text += pelk::withoutTrailingBlanks(value.view());
                }
            }
        });
        return std::string(pelk::cutTo(text, 255));
    }
};

}  // namespace

std::string withReason(std::string text, std::string_view reason)
{
    if (!reason.empty()) {
        text += '|';
        text += reason;
    }
    return text;
}

// The named operations of every unit (zintu/storage/generated/table_units.h)
// come here, and through here to the one template.
template <TableId T>
void TableUnitOf<T>::ReadFields(const TableHandle& handle, Node* node)
{
    rows::readRow<T>(handle.table(), node->Rec);
}
template <TableId T>
void TableUnitOf<T>::FreeList(Storage& storage)
{
    storage.tableList(T).reset();
}
template <TableId T>
bool TableUnitOf<T>::Exists(Storage& storage, const RecOf<T>& key)
{
    return Unit<Node>::exists(storage, key);
}
template <TableId T>
void TableUnitOf<T>::Refresh(Storage& storage)
{
    Unit<Node>::refresh(storage);
}
template <TableId T>
bool TableUnitOf<T>::Get(Storage& storage, Node* node)
{
    return Unit<Node>::get(storage, *node);
}
template <TableId T>
bool TableUnitOf<T>::Insert(Storage& storage, const Node* node, std::string* reason)
{
    return Unit<Node>::write(storage, *node, Unit<Node>::Write::Insert, reason);
}
template <TableId T>
bool TableUnitOf<T>::Update(Storage& storage, const Node* node, std::string* reason)
{
    return Unit<Node>::write(storage, *node, Unit<Node>::Write::Update, reason);
}
template <TableId T>
bool TableUnitOf<T>::Delete(Storage& storage, const Node* node)
{
    return Unit<Node>::remove(storage, *node);
}
template <TableId T>
bool TableUnitOf<T>::Post(Storage& storage, const Node* node, const RecOf<T>* unchangedFrom)
{
    return Unit<Node>::post(storage, *node, unchangedFrom);
}

ForcedWriteFailures::ForcedWriteFailures(TableId table, int skip) { forcedWrites = {true, table, skip}; }
ForcedWriteFailures::~ForcedWriteFailures() { forcedWrites = {}; }

bool detail::takeForcedWriteFailure(TableId table) noexcept
{
    if (!forcedWrites.active || forcedWrites.table != table) return false;
    if (forcedWrites.skip > 0) {
        --forcedWrites.skip;
        return false;
    }
    return true;
}

bool detail::forcedWriteFailuresArmed() noexcept { return forcedWrites.active; }

#define ZINTU_STORAGE_TABLE_UNIT_INSTANCE(t, ...) template struct TableUnitOf<TableId::t>;
ZINTU_STORAGE_TABLE_UNITS(ZINTU_STORAGE_TABLE_UNIT_INSTANCE)
#undef ZINTU_STORAGE_TABLE_UNIT_INSTANCE

}  // namespace zintu::storage
