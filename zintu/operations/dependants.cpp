#include "zintu/operations/dependants.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pelk/strings.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "platform/table/group_writes.h"
#include "platform/table/sqlite_errors.h"
#include "platform/table/table.h"
#include "zintu/operations/catalogue.h"
#include "zintu/operations/checked_writes.h"

namespace zintu::operations {

DependantsKept::~DependantsKept() = default;

namespace {

using storage::rows::member;

template <TableId T>
using Unit = storage::TableUnitOf<T>;
template <TableId T>
using RingOf = storage::Ring<NodeOf<T>>;

template <TableId T>
inline constexpr DependantWalks walksOf = dependantWalks(T);

// The hourglass while an erase or a copy runs; one started inside another
// leaves it to the outer one.
class BusyWhile {
public:
    BusyWhile()
    {
        if (depth_++ == 0) platform::dialogs().setBusyCursor(true);
    }
    ~BusyWhile()
    {
        if (--depth_ == 0) platform::dialogs().setBusyCursor(false);
    }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    static inline int depth_ = 0;
};

// One use of every view an erase or a copy walks, taken before the first row
// is touched, so that no handle opens and closes again for each row.
class HeldViews {
public:
    HeldViews(Operations& operations, TableId table, bool copying) : operations_(operations)
    {
        collect(table, copying);
        try {
            for (ViewId view : views_) uses_.push_back(std::make_unique<ViewUse>(operations_, view));
        } catch (...) {
            giveBackAll();
            throw;
        }
    }
    ~HeldViews() { giveBackAll(); }
    HeldViews(const HeldViews&) = delete;
    HeldViews& operator=(const HeldViews&) = delete;

    // After a rollback every handle reads its rows afresh.
    void refreshAll()
    {
        for (ViewId view : views_) {
            storage::TableHandle& handle = operations_.storage().handle(view);
            if (handle.Active()) handle.table().Refresh();
        }
    }

private:
    void collect(TableId table, bool copying)
    {
        views_.push_back(schema::primaryView(table));
        const DependantWalks all = dependantWalks(table);
        for (std::size_t i = 0; i < all.count; ++i) {
            const DependantWalk& walk = all.walks[i];
            if (copying && !copiedThrough(all, i)) continue;
            if (!schema::view(walk.view).primary) views_.push_back(schema::primaryView(walk.child));
            views_.push_back(walk.view);
            collect(walk.child, copying);
        }
    }
    // Last taken, first given back.
    void giveBackAll() noexcept
    {
        while (!uses_.empty()) uses_.pop_back();
    }

    Operations& operations_;
    std::vector<ViewId> views_;
    std::vector<std::unique_ptr<ViewUse>> uses_;
};

// The dependant's fields that name the parent, from the parent's primary key
// (which leads its row, in the same order).
template <TableId P, TableId C, int Entry, std::size_t... K>
void nameParent(const storage::RecOf<P>& parent, storage::RecOf<C>& child, std::index_sequence<K...>)
{
    constexpr const schema::catalogue::Parent& named = schema::catalogue::record(C).parents[Entry];
    ((member<C, static_cast<std::size_t>(named.fields[K])>(child) = member<P, K>(parent).view()), ...);
}

template <TableId P, TableId C, int Entry, std::size_t... K>
bool namesParent(const storage::RecOf<P>& parent, const storage::RecOf<C>& child, std::index_sequence<K...>)
{
    constexpr const schema::catalogue::Parent& named = schema::catalogue::record(C).parents[Entry];
    return ((storage::compareKeyText(member<C, static_cast<std::size_t>(named.fields[K])>(child).view(),
                                     member<P, K>(parent).view()) == 0) &&
            ...);
}

// Takes the primary view of the dependant table before a secondary one, and
// gives it back after.
template <ViewId V>
class WalkUse {
public:
    explicit WalkUse(Operations& operations)
    {
        if constexpr (!schema::view(V).primary) primary_.emplace(operations, schema::primaryView(schema::view(V).table));
        view_.emplace(operations, V);
    }

private:
    std::optional<ViewUse> primary_;
    std::optional<ViewUse> view_;
};

template <TableId T>
storage::RecordRing<NodeOf<T>> scratchRecord()
{
    storage::RecordRing<NodeOf<T>> scratch = RingOf<T>::theBase();
    if (!scratch) throw DependantsKept("no memory for a scratch record");
    return scratch;
}

// The condition on a dependant's columns that names one of its parent rows:
// below the erased row, one of the parent rows that `parentRows` (a
// condition on the parent's columns) selects; at the top, the erased row's
// key itself, bound as ?1, ?2, ..., so that its dependants go even when the
// row is gone already.
std::string namingCondition(TableId parent, const DependantWalk& walk, const std::string* parentRows)
{
    const schema::catalogue::Record& child = schema::catalogue::record(walk.child);
    const schema::catalogue::Parent& named = child.parents[static_cast<std::size_t>(walk.parentEntry)];
    std::string columns;
    std::string parentColumns;
    std::string equal;
    for (int k = 0; k < walk.depth; ++k) {
        const std::string column =
            platform::sqlName(child.row[static_cast<std::size_t>(named.fields[static_cast<std::size_t>(k)])].name);
        const std::string separator = k == 0 ? "" : ", ";
        columns += separator + column;
        parentColumns += separator + platform::sqlName(schema::table(parent).fields[static_cast<std::size_t>(k)].name);
        equal += (k == 0 ? "" : " AND ") + column + " = ?" + std::to_string(k + 1);
    }
    if (!parentRows) return equal;
    return "(" + columns + ") IN (SELECT " + parentColumns + " FROM " + platform::sqlName(schema::table(parent).name) +
           " WHERE " + *parentRows + ")";
}

// Deletes every dependant of the rows of `table` that `rows` selects (the
// erased row itself when null), each dependant table by one statement after
// its own dependants: the same rows as a walk that deletes them one by one,
// each after its own dependants, which only reaches the rows of parents that
// exist. A table walked through two views is deleted once.
void deleteDependants(platform::Database& database, TableId table, const std::string* rows,
                      std::span<const std::string_view> key)
{
    const DependantWalks all = dependantWalks(table);
    for (std::size_t i = 0; i < all.count; ++i) {
        const DependantWalk& walk = all.walks[i];
        bool done = false;
        for (std::size_t j = 0; j < i; ++j)
            done = done || (all.walks[j].child == walk.child && all.walks[j].parentEntry == walk.parentEntry);
        if (done) continue;
        const std::string condition = namingCondition(table, walk, rows);
        deleteDependants(database, walk.child, &condition, key);
        platform::runGroupWrite(
            database, "DELETE FROM " + platform::sqlName(schema::table(walk.child).name) + " WHERE " + condition, key);
    }
}

// Where a copied row's new value comes from, per field: the number of the
// bound value that replaces it, or 0 where the row keeps its own value.
using NewValues = std::array<int, schema::catalogue::maxRowFields>;

// Copies the rows of `table` that `rows` selects, each under its new values,
// by one statement: inserted when the key is new, else the row of that key
// updated with the copied values, as a post of each row would.
void copyRows(platform::Database& database, TableId table, const std::string& rows, const NewValues& values,
              std::span<const std::string_view> binds)
{
    const schema::TableDef& def = schema::table(table);
    const schema::IndexDef& primary = def.primary();
    std::string columns;
    std::string selected;
    std::string keyColumns;
    std::string updates;
    for (std::size_t f = 0; f < def.fields.size(); ++f) {
        const std::string column = platform::sqlName(def.fields[f].name);
        const std::string separator = f == 0 ? "" : ", ";
        columns += separator + column;
        selected += separator + (values[f] > 0 ? "?" + std::to_string(values[f]) : column);
        bool key = false;
        for (int k = 0; k < primary.fieldCount; ++k) key = key || primary.fields[static_cast<std::size_t>(k)] == static_cast<int>(f);
        if (key)
            keyColumns += (keyColumns.empty() ? "" : ", ") + column;
        else
            updates += (updates.empty() ? "" : ", ") + column + " = excluded." + column;
    }
    platform::runGroupWrite(database,
                            "INSERT INTO " + platform::sqlName(def.name) + " (" + columns + ") SELECT " + selected +
                                " FROM " + platform::sqlName(def.name) + " WHERE " + rows + " ON CONFLICT (" +
                                keyColumns + ") DO " + (updates.empty() ? "NOTHING" : "UPDATE SET " + updates),
                            binds);
}

// Copies, under their new parents' keys, the dependants of the rows of
// `table` that `rows` selects (the copied row itself when null; `values`
// then names the new key's binds), each dependant table by one statement
// before its own dependants: the rows that a copy row by row reaches, all
// read before any is written since they are chosen by the old keys.
void copyDependants(platform::Database& database, TableId table, const std::string* rows, const NewValues& values,
                    std::span<const std::string_view> binds, bool withSecondary)
{
    const DependantWalks all = dependantWalks(table);
    for (std::size_t i = 0; i < all.count; ++i) {
        const DependantWalk& walk = all.walks[i];
        if (!copiedThrough(all, i) || (!schema::view(walk.view).primary && !withSecondary)) continue;
        const schema::catalogue::Parent& named =
            schema::catalogue::record(walk.child).parents[static_cast<std::size_t>(walk.parentEntry)];
        NewValues childValues{};
        for (int k = 0; k < walk.depth; ++k)
            childValues[static_cast<std::size_t>(named.fields[static_cast<std::size_t>(k)])] =
                values[static_cast<std::size_t>(k)];
        const std::string condition = namingCondition(table, walk, rows);
        copyRows(database, walk.child, condition, childValues, binds);
        copyDependants(database, walk.child, &condition, childValues, binds, withSecondary);
    }
}

// Deletes, one pass at a time, the first remaining dependant of the node
// that the walk's view shows, until none is left.
template <TableId T, std::size_t W>
void deleteThrough(Operations& operations, const NodeOf<T>* node)
{
    constexpr DependantWalk walk = walksOf<T>.walks[W];
    constexpr TableId C = walk.child;
    constexpr auto fields = std::make_index_sequence<static_cast<std::size_t>(walk.depth)>{};
    WalkUse<walk.view> use(operations);
    storage::RecordRing<NodeOf<C>> scratch = scratchRecord<C>();
    for (;;) {
        nameParent<T, C, walk.parentEntry>(node->Rec, scratch->Rec, fields);
        bool found = false;
        detail::ViewCursor<walk.view>::FindNearest(operations.storage(), scratch.get(),
                                                   static_cast<std::uint8_t>(walk.depth), found);
        if (!found || !namesParent<T, C, walk.parentEntry>(node->Rec, scratch->Rec, fields)) return;
        if (!cascadeDelete<C>(operations, scratch.get()))
            throw DependantsKept(std::string("a row of ") + std::string(schema::table(C).name) + " was kept");
    }
}

// Copies every dependant that the walk's view shows under the new key; all
// are read before the first is written, so no copy turns up in the walk.
template <TableId T, std::size_t W>
void copyThrough(Operations& operations, const NodeOf<T>* newNode, const NodeOf<T>* oldNode, bool withSecondary)
{
    constexpr DependantWalk walk = walksOf<T>.walks[W];
    constexpr TableId C = walk.child;
    constexpr auto fields = std::make_index_sequence<static_cast<std::size_t>(walk.depth)>{};
    if constexpr (!copiedThrough(walksOf<T>, W)) {
        return;
    } else {
        if (!schema::view(walk.view).primary && !withSecondary) return;
        WalkUse<walk.view> use(operations);
        storage::RecordRing<NodeOf<C>> key = scratchRecord<C>();
        nameParent<T, C, walk.parentEntry>(oldNode->Rec, key->Rec, fields);
        storage::RecordRing<NodeOf<C>> rows = scratchRecord<C>();
        detail::ViewCursor<walk.view>::FillListFrom(operations.storage(), rows.get(), key.get(),
                                                    static_cast<std::uint8_t>(walk.depth), -1);
        storage::RecordRing<NodeOf<C>> copy = scratchRecord<C>();
        for (NodeOf<C>& row : storage::membersOf(rows.get())) {
            RingOf<C>::copy(*copy, row);
            nameParent<T, C, walk.parentEntry>(newNode->Rec, copy->Rec, fields);
            replicateRecord<C>(operations, copy.get(), &row, withSecondary);
        }
    }
}

platform::Database& databaseOf(Operations& operations, TableId table)
{
    return operations.storage().handle(schema::primaryView(table)).table().database();
}


// The key fields of a row without the blanks that pad them, for binding.
template <TableId T, std::size_t N>
void keyOf(const storage::RecOf<T>& row, std::span<std::string_view> key)
{
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        ((key[K] = pelk::withoutTrailingBlanks(member<T, K>(row).view())), ...);
    }(std::make_index_sequence<N>{});
}

// Runs the writes of a group operation under a savepoint: true when they
// were all done. A test's forced write failure, or an error of the
// database, leaves nothing of them, so that the caller can do the same work
// row by row, where each refusal is told with the row that met it. An error
// that ended the whole transaction (an I/O error, a full disk) leaves
// nothing to go on with: it goes to the caller.
template <class Writes>
bool inOneGo(platform::Database& database, Writes writes)
{
    if (storage::detail::forcedWriteFailuresArmed()) return false;
    try {
        platform::Transaction savepoint(database);
        writes();
        savepoint.commit();
        return true;
    } catch (const platform::DbError&) {
        if (database.transactionLost()) throw;
        return false;
    }
}
}  // namespace

template <TableId T>
bool cascadeDelete(Operations& operations, const NodeOf<T>* node)
{
    ViewUse own(operations, schema::primaryView(T));
    if constexpr (walksOf<T>.count > 0) {
        if (operations.storage().DriverMode != 1) {
            constexpr std::size_t keyFields = static_cast<std::size_t>(schema::table(T).primary().fieldCount);
            std::array<std::string_view, keyFields> key;
            keyOf<T, keyFields>(node->Rec, key);
            // One statement per dependant table; row by row only when that
            // could not be done.
            if (!inOneGo(databaseOf(operations, T), [&] { deleteDependants(databaseOf(operations, T), T, nullptr, key); }))
                [&]<std::size_t... W>(std::index_sequence<W...>) {
                    (deleteThrough<T, W>(operations, node), ...);
                }(std::make_index_sequence<walksOf<T>.count>{});
        }
    }
    return Unit<T>::Delete(operations.storage(), node);
}

template <TableId T>
bool eraseRecord(Operations& operations, const NodeOf<T>* node)
{
    storage::Storage& storage = operations.storage();
    HeldViews held(operations, T, false);
    BusyWhile busy;
    try {
        bool deleted = false;
        const bool stored = runWrite(databaseOf(operations, T), [&] {
            const bool existed = Unit<T>::Exists(storage, node->Rec);
            deleted = cascadeDelete<T>(operations, node);
            // A row that is gone already leaves nothing to refuse: the
            // dependants it left behind go all the same.
            return deleted || !existed;
        });
        if (stored) return deleted;
    } catch (const DependantsKept&) {
    } catch (const platform::DbError& error) {
        reportRefusedWrite(storage, "Cannot Delete this Record", error);
    }
    held.refreshAll();
    return false;
}

template <TableId T>
void replicateRecord(Operations& operations, const NodeOf<T>* newNode, const NodeOf<T>* oldNode, bool withSecondary)
{
    {
        storage::RecordRing<NodeOf<T>> scratch = scratchRecord<T>();
        RingOf<T>::copy(*scratch, *oldNode);
        [&]<std::size_t... K>(std::index_sequence<K...>) {
            ((member<T, K>(scratch->Rec) = member<T, K>(newNode->Rec)), ...);
        }(std::make_index_sequence<static_cast<std::size_t>(schema::table(T).primary().fieldCount)>{});
        if (!Unit<T>::Post(operations.storage(), scratch.get()))
            throw DependantsKept(std::string("a row of ") + std::string(schema::table(T).name) + " was not written");
    }
    if constexpr (walksOf<T>.count > 0) {
        // The old key bound as ?1, ?2, ..., the new one after it.
        constexpr std::size_t keyFields = static_cast<std::size_t>(schema::table(T).primary().fieldCount);
        std::array<std::string_view, 2 * keyFields> binds;
        keyOf<T, keyFields>(oldNode->Rec, std::span(binds).first(keyFields));
        keyOf<T, keyFields>(newNode->Rec, std::span(binds).last(keyFields));
        NewValues values{};
        for (std::size_t k = 0; k < keyFields; ++k) values[k] = static_cast<int>(keyFields + k + 1);
        // One statement per dependant table; row by row only when that could
        // not be done.
        if (!inOneGo(databaseOf(operations, T),
                     [&] { copyDependants(databaseOf(operations, T), T, nullptr, values, binds, withSecondary); }))
            [&]<std::size_t... W>(std::index_sequence<W...>) {
                (copyThrough<T, W>(operations, newNode, oldNode, withSecondary), ...);
            }(std::make_index_sequence<walksOf<T>.count>{});
    }
}

template <TableId T>
bool duplicateRecord(Operations& operations, const NodeOf<T>* newNode, const NodeOf<T>* oldNode)
{
    storage::Storage& storage = operations.storage();
    HeldViews held(operations, T, true);
    BusyWhile busy;
    try {
        return runWrite(databaseOf(operations, T), [&] {
            // The copy is made from the stored rows: a source another user
            // has erased meanwhile leaves nothing to copy.
            if (!recordPresent<T>(operations, oldNode)) throw DependantsKept("the source of the copy is gone");
            // A new row needs the parents the person chose for it; those it
            // shares with its source come with the copy as they are.
            if (!Unit<T>::Exists(storage, newNode->Rec) && !parentsPresent<T>(operations, newNode, oldNode))
                throw DependantsKept("a parent of the copy is missing");
            replicateRecord<T>(operations, newNode, oldNode, true);
            return true;
        });
    } catch (const DependantsKept&) {
    } catch (const platform::DbError& error) {
        reportRefusedWrite(storage, "Error in Post " + std::string(schema::table(T).name), error);
    }
    held.refreshAll();
    return false;
}

#define ZINTU_OPERATIONS_IF_yes(...) __VA_ARGS__
#define ZINTU_OPERATIONS_IF_no(...)
#define ZINTU_OPERATIONS_COPY_INSTANCES(t, erase, duplicate)                                                       \
    ZINTU_OPERATIONS_IF_##erase(                                                                                   \
        template bool eraseRecord<TableId::t>(Operations&, const NodeOf<TableId::t>*);                             \
        template bool cascadeDelete<TableId::t>(Operations&, const NodeOf<TableId::t>*);                           \
        template void replicateRecord<TableId::t>(Operations&, const NodeOf<TableId::t>*,                          \
                                                  const NodeOf<TableId::t>*, bool);)                               \
        ZINTU_OPERATIONS_IF_##duplicate(template bool duplicateRecord<TableId::t>(                                 \
            Operations&, const NodeOf<TableId::t>*, const NodeOf<TableId::t>*);)
ZINTU_OPERATIONS_COPIES(ZINTU_OPERATIONS_COPY_INSTANCES)
#undef ZINTU_OPERATIONS_COPY_INSTANCES

}  // namespace zintu::operations
