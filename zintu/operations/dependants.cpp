#include "zintu/operations/dependants.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog_seam.h"
#include "platform/table.h"
#include "zintu/operations/catalogue.h"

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

}  // namespace

template <TableId T>
bool cascadeDelete(Operations& operations, const NodeOf<T>* node)
{
    ViewUse own(operations, schema::primaryView(T));
    if (operations.storage().DriverMode != 1)
        [&]<std::size_t... W>(std::index_sequence<W...>) {
            (deleteThrough<T, W>(operations, node), ...);
        }(std::make_index_sequence<walksOf<T>.count>{});
    return Unit<T>::Delete(operations.storage(), node);
}

template <TableId T>
bool eraseRecord(Operations& operations, const NodeOf<T>* node)
{
    storage::Storage& storage = operations.storage();
    HeldViews held(operations, T, false);
    BusyWhile busy;
    try {
        platform::Transaction transaction(databaseOf(operations, T));
        const bool existed = Unit<T>::Exists(storage, node->Rec);
        const bool deleted = cascadeDelete<T>(operations, node);
        // A row that is gone already leaves nothing to refuse: the dependants
        // it left behind go all the same.
        if (deleted || !existed) {
            transaction.commit();
            return deleted;
        }
    } catch (const DependantsKept&) {
    } catch (const platform::DbError& error) {
        storage.reportDbError(std::string("Cannot Delete this Record|") + error.what());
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
    [&]<std::size_t... W>(std::index_sequence<W...>) {
        (copyThrough<T, W>(operations, newNode, oldNode, withSecondary), ...);
    }(std::make_index_sequence<walksOf<T>.count>{});
}

template <TableId T>
bool duplicateRecord(Operations& operations, const NodeOf<T>* newNode, const NodeOf<T>* oldNode)
{
    storage::Storage& storage = operations.storage();
    HeldViews held(operations, T, true);
    BusyWhile busy;
    try {
        platform::Transaction transaction(databaseOf(operations, T));
        replicateRecord<T>(operations, newNode, oldNode, true);
        transaction.commit();
        return true;
    } catch (const DependantsKept&) {
    } catch (const platform::DbError& error) {
        storage.reportDbError("Error in Post " + std::string(schema::table(T).name) + "|" + error.what());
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
