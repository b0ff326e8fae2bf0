#include "zintu/operations/checked_writes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "common/core/message_boxes.h"
#include "common/core/persons_action.h"
#include "common/core/wait_for_other_user.h"
#include "pelk/strings.h"
#include "zintu/operations/catalogue.h"
#include "zintu/storage/row_access.h"
#include "zintu/storage/table_units.h"

namespace zintu::operations {

bool runWrite(platform::Database& database, const std::function<bool()>& body)
{
    if (database.transactionOpen()) {
        platform::Transaction savepoint(database);
        if (!body()) return false;
        savepoint.commit();
        return true;
    }
    // A write outside any action of the person's (the start, a test) is one.
    std::optional<common::PersonsAction> outside;
    if (!common::PersonsAction::open()) outside.emplace(common::eventLoopLevel());
    for (;;) {
        platform::WaitFor what = platform::WaitFor::Writing;
        // What the body tells the person comes once the transaction has ended.
        const common::BoxesAfterwards boxes;
        try {
            platform::Transaction transaction(database);
            // With the write lock taken, only readers can keep the commit waiting.
            what = platform::WaitFor::Committing;
            if (!body()) return false;
            transaction.commit();
            return true;
        } catch (const platform::WaitDeclined&) {
            // The person chose already.
            throw;
        } catch (const platform::DbError& error) {
            if (error.kind() != platform::DbErrorKind::Busy) throw;
        }
        // The transaction has rolled back on the way here: the others can
        // read and write while the person answers, and while it waits.
        common::waitForOtherUser(what, database.path());
    }
}

void reportRefusedWrite(storage::Storage& storage, std::string_view heading, const std::exception& error)
{
    // The person chose not to wait: the box says what came of it.
    if (dynamic_cast<const platform::WaitDeclined*>(&error) != nullptr) {
        if (*error.what() != '\0') storage.reportDbError(error.what());
        return;
    }
    // A hold-up nobody asked about: the guard of the event loop's entry asks.
    if (dynamic_cast<const platform::HeldUp*>(&error) != nullptr) throw;
    const auto* failure = dynamic_cast<const platform::DbError*>(&error);
    const bool insideAWrite = [&] {
        for (const auto* database : {&storage.ShareDatabase, &storage.Share1Database, &storage.Share2Database,
                                     &storage.LocalDatabase})
            if (*database && (*database)->Connected() && (*database)->connection().transactionOpen()) return true;
        return false;
    }();
    if (failure != nullptr && failure->kind() == platform::DbErrorKind::Busy && insideAWrite) throw;
    storage.reportDbError(refusedWriteText(heading, error));
}

std::string refusedWriteText(std::string_view heading, const std::exception& error)
{
    if (dynamic_cast<const platform::WaitDeclined*>(&error) != nullptr) return error.what();
    return std::string(heading) + "|" + error.what();
}

namespace {

using storage::rows::member;

// The entry of the child's parent list that names the parent table.
constexpr int parentEntry(TableId child, TableId parent)
{
    const schema::catalogue::Record& record = schema::catalogue::record(child);
    for (int p = 0; p < record.parentCount; ++p)
        if (record.parents[static_cast<std::size_t>(p)].table == parent) return p;
    return -1;
}

// The row of table P with the primary key `values` (which leads its row)
// when it exists; else false, reported as missing from a write to table C.
template <TableId P, TableId C, std::size_t... K>
bool rowPresent(Operations& operations, std::span<const std::string_view> values, std::index_sequence<K...>)
{
    storage::RecOf<P> key{};
    ((member<P, K>(key) = values[K]), ...);
    if (storage::TableUnitOf<P>::Exists(operations.storage(), key)) return true;
    std::string text = "Error in Post " + std::string(schema::table(C).name) + "|" +
                       std::string(schema::table(P).description);
    for (std::string_view value : values) text += " " + std::string(pelk::withoutTrailingBlanks(value));
    text += " does not exist; another user may have deleted it.|Nothing was stored.";
    operations.storage().reportDbError(text);
    return false;
}

// One parent: its primary key from the child's fields that name it.
template <TableId P, TableId C, int Entry, std::size_t... K>
bool parentPresent(Operations& operations, const storage::RecOf<C>& row, const storage::RecOf<C>* source,
                   std::index_sequence<K...> fields)
{
    constexpr const schema::catalogue::Parent& named = schema::catalogue::record(C).parents[Entry];
    const std::string_view values[] = {member<C, static_cast<std::size_t>(named.fields[K])>(row).view()...};
    // A parent left unset (all blanks or all dots) is not looked for.
    if (std::all_of(std::begin(values), std::end(values), [](std::string_view v) { return pelk::AllDotsOrSpaces(v); }))
        return true;
    if (source != nullptr &&
        ((storage::compareKeyText(values[K], member<C, static_cast<std::size_t>(named.fields[K])>(*source).view()) ==
          0) &&
         ...))
        return true;
    return rowPresent<P, C>(operations, values, fields);
}

template <TableId C, std::size_t D>
bool presentIfParentOf(Operations& operations, const storage::RecOf<C>& row, const storage::RecOf<C>* source)
{
    constexpr Dependant dependant = dependants[D];
    if constexpr (dependant.child != C) {
        return true;
    } else {
        constexpr int entry = parentEntry(C, dependant.parent);
        static_assert(entry >= 0, "a dependant does not name its parent");
        constexpr int fields = schema::catalogue::record(C).parents[static_cast<std::size_t>(entry)].fieldCount;
        return parentPresent<dependant.parent, C, entry>(operations, row, source,
                                                         std::make_index_sequence<static_cast<std::size_t>(fields)>{});
    }
}

}  // namespace

template <TableId T>
bool parentsPresent(Operations& operations, const NodeOf<T>* node, const NodeOf<T>* source)
{
    return [&]<std::size_t... D>(std::index_sequence<D...>) {
        return (presentIfParentOf<T, D>(operations, node->Rec, source ? &source->Rec : nullptr) && ...);
    }(std::make_index_sequence<std::size(dependants)>{});
}

template <TableId T>
bool recordPresent(Operations& operations, const NodeOf<T>* node)
{
    constexpr std::size_t keyFields = static_cast<std::size_t>(schema::table(T).primary().fieldCount);
    return [&]<std::size_t... K>(std::index_sequence<K...> fields) {
        const std::string_view values[] = {member<T, K>(node->Rec).view()...};
        return rowPresent<T, T>(operations, values, fields);
    }(std::make_index_sequence<keyFields>{});
}

template <TableId T>
bool storeRecord(Operations& operations, const NodeOf<T>* node, const NodeOf<T>* read)
{
    storage::Storage& storage = operations.storage();
    ViewUse use(operations, schema::primaryView(T));
    try {
        return runWrite(storage.handle(schema::primaryView(T)).table().database(), [&] {
            // A row read earlier is only changed, never stored again once
            // gone; a new one needs its parents.
            if (read != nullptr) {
                if (!recordPresent<T>(operations, node)) return false;
            } else if (!storage::TableUnitOf<T>::Exists(storage, node->Rec) && !parentsPresent<T>(operations, node)) {
                return false;
            }
            return storage::TableUnitOf<T>::Post(storage, node, read != nullptr ? &read->Rec : nullptr);
        });
    } catch (const platform::DbError& error) {
        // The row named by its key, then why it was not stored.
        reportRefusedWrite(storage, postErrorHeading<T>(node->Rec), error);
        return false;
    }
}

namespace {

// Fields computed together: a value of one is right only beside the values
// of the others. An action's total and billed hours follow its times, and
// the invoice that billed it charged those hours. An invoice's amount is the
// total of its text (its memo, named by its lines table): the billing writes
// both at once.
struct ComputedTogether {
    TableId table;
    std::array<std::string_view, 5> fields;
};
constexpr ComputedTogether computedTogether[] = {
    {TableId::Action, {"StartTime", "StopTime", "TotalHours", "HoursBilled", "Invoice"}},
    {TableId::ProjInv, {"Amount", "PIText"}},
};

bool together(TableId table, std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty()) return false;
    for (const ComputedTogether& group : computedTogether) {
        const auto in = [&](std::string_view name) {
            return std::find(group.fields.begin(), group.fields.end(), name) != group.fields.end();
        };
        if (group.table == table && in(a) && in(b)) return true;
    }
    return false;
}

}  // namespace

template <TableId T>
StoredRow readAgain(Operations& operations, const NodeOf<T>* node, const NodeOf<T>* read, NodeOf<T>* stored,
                    const MemoField& memo)
{
    if (!recordPresent<T>(operations, node)) return StoredRow::Gone;
    stored->Rec = node->Rec;
    storage::TableUnitOf<T>::Get(operations.storage(), stored);
    // The row's fields, then the memo as one more.
    constexpr std::size_t count = static_cast<std::size_t>(schema::catalogue::record(T).fieldCount);
    std::array<bool, count + 1> changed{};
    std::array<bool, count + 1> changedMeanwhile{};
    storage::rows::visitRow<T>([&](auto I) {
        constexpr const schema::catalogue::RowField& field = schema::catalogue::record(T).row[I()];
        if constexpr (field.column >= 0) {
            const auto& asRead = member<T, I()>(read->Rec);
            changed[I()] = !storage::rows::storedAlike(member<T, I()>(node->Rec), asRead, field.width);
            changedMeanwhile[I()] = !storage::rows::storedAlike(member<T, I()>(stored->Rec), asRead, field.width);
        }
    });
    changed[count] = memo.changed;
    changedMeanwhile[count] = memo.changedMeanwhile;
    const auto& row = schema::catalogue::record(T).row;
    const auto name = [&](std::size_t field) { return field < count ? std::string_view(row[field].name) : memo.name; };
    for (std::size_t theirs = 0; theirs <= count; ++theirs) {
        if (!changedMeanwhile[theirs]) continue;
        for (std::size_t mine = 0; mine <= count; ++mine)
            if (changed[mine] && (mine == theirs || together(T, name(mine), name(theirs))))
                return StoredRow::ChangedMeanwhile;
    }
    return StoredRow::AsRead;
}

template <TableId T>
void applyChanges(const storage::RecOf<T>& node, const storage::RecOf<T>& read, storage::RecOf<T>& row)
{
    storage::rows::visitRow<T>([&](auto I) {
        constexpr const schema::catalogue::RowField& field = schema::catalogue::record(T).row[I()];
        if constexpr (field.column >= 0) {
            if (!storage::rows::storedAlike(member<T, I()>(node), member<T, I()>(read), field.width))
                member<T, I()>(row) = member<T, I()>(node);
        }
    });
}

template <TableId T>
std::string postErrorHeading(const storage::RecOf<T>& row, int keyFields)
{
    const schema::TableDef& table = schema::table(T);
    std::string text = "Error in Post " + std::string(table.name);
    const schema::IndexDef& key = table.primary();
    const int count = keyFields < 0 ? key.fieldCount : std::min(keyFields, key.fieldCount);
    for (int k = 0; k < count; ++k) {
        const int column = key.fields[static_cast<std::size_t>(k)];
        text += "|" + std::string(table.fields[static_cast<std::size_t>(column)].name) + " " +
                std::string(pelk::withoutTrailingBlanks(detail::columnText<T>(row, column)));
    }
    return text;
}

#define ZINTU_OPERATIONS_CHECKED_INSTANCES(t, parents, fetch, has, save, resync)                   \
    template bool parentsPresent<TableId::t>(Operations&, const NodeOf<TableId::t>*, const NodeOf<TableId::t>*); \
    template bool recordPresent<TableId::t>(Operations&, const NodeOf<TableId::t>*);                \
    template bool storeRecord<TableId::t>(Operations&, const NodeOf<TableId::t>*, const NodeOf<TableId::t>*); \
    template std::string postErrorHeading<TableId::t>(const storage::RecOf<TableId::t>&, int);    \
    template StoredRow readAgain<TableId::t>(Operations&, const NodeOf<TableId::t>*, const NodeOf<TableId::t>*, \
                                             NodeOf<TableId::t>*, const MemoField&);                \
    template void applyChanges<TableId::t>(const storage::RecOf<TableId::t>&, const storage::RecOf<TableId::t>&, \
                                           storage::RecOf<TableId::t>&);
ZINTU_OPERATIONS_TABLES(ZINTU_OPERATIONS_CHECKED_INSTANCES)
#undef ZINTU_OPERATIONS_CHECKED_INSTANCES

}  // namespace zintu::operations
