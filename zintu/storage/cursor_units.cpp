#include "zintu/storage/cursor_units.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/core/message_boxes.h"
#include "common/core/progress2.h"
#include "platform/table/table.h"
#include "zintu/storage/row_access.h"

namespace zintu::storage {

namespace {

using platform::Table;
using schema::ViewId;

// The ring ordering that lists a view's rows in the view's own order: the
// one that follows the view's index.
constexpr std::size_t orderingOf(ViewId view)
{
    const schema::IndexDef& index = schema::view(view);
    const catalogue::Record& record = catalogue::record(index.table);
    for (int k = 0; k < record.orderingCount; ++k)
        if (record.orderings[static_cast<std::size_t>(k)].index == index.name) return static_cast<std::size_t>(k);
    throw "a cursor view without a ring ordering";
}

std::int32_t toInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Lifts a range on the way out of an operation that failed after setting it.
// The range is gone even when re-reading the position fails; that second
// error gives way to the first, which is the one the caller hears of.
void liftRangeAfterError(Table& table) noexcept
{
    try {
        table.CancelRange();
    } catch (...) {
    }
}

// The behaviour of every cursor unit, once; a unit is its view's key fields.
template <ViewId V, class Node>
struct Cursor {
    static constexpr const schema::IndexDef& index = schema::view(V);
    static constexpr TableId tableId = index.table;
    static constexpr int keyCount = index.fieldCount;
    static constexpr std::size_t ordering = orderingOf(V);
    using Rec = RecOf<tableId>;

    static_assert(Node::table == tableId);
    static_assert(catalogue::record(tableId).orderings[ordering].fieldCount == keyCount);

    // Row position of the k-th key field.
    static constexpr std::size_t positionOf(int k)
    {
        return static_cast<std::size_t>(rows::rowPositionOfColumn<tableId>[static_cast<std::size_t>(index.fields[k])]);
    }

    template <std::size_t... K>
    static constexpr auto readers(std::index_sequence<K...>)
    {
        return std::array<std::string_view (*)(const Rec&), keyCount>{
            +[](const Rec& row) -> std::string_view { return rows::member<tableId, positionOf(K)>(row).view(); }...};
    }
    template <std::size_t... K>
    static constexpr auto writers(std::index_sequence<K...>)
    {
        return std::array<void (*)(Rec&, std::string_view), keyCount>{
            +[](Rec& row, std::string_view text) {
                auto& field = rows::member<tableId, positionOf(K)>(row);
                field = text;
                field.resize(field.capacity, ' ');
            }...};
    }
    static constexpr auto keyReaders = readers(std::make_index_sequence<keyCount>{});
    static constexpr auto keyWriters = writers(std::make_index_sequence<keyCount>{});

    static std::string_view keyText(const Rec& row, int k) { return keyReaders[static_cast<std::size_t>(k)](row); }
    // Cut to the field's width by the text type itself, and padded to it.
    static void setKeyText(Rec& row, int k, std::string_view text) { keyWriters[static_cast<std::size_t>(k)](row, text); }
    static int widthOf(int k) { return schema::table(tableId).fields[static_cast<std::size_t>(index.fields[k])].width; }

    // The key fields past this many name the full key.
    static int fieldsOf(std::uint8_t depth) { return std::min<int>(depth, keyCount); }

    static TableHandle& handle(Storage& storage) { return storage.handle(V); }
    static Table& cursor(Storage& storage) { return handle(storage).table(); }

    static void refresh(Table& table)
    {
        if (table.Active()) table.Refresh();
    }

    // Writes the first `fields` key fields of the row, each padded to its full
    // width, into the key buffer or range bound being entered; the others stay
    // unset and so bound nothing.
    static void writeKey(Table& table, const Rec& row, int fields)
    {
        for (int k = 0; k < fields; ++k)
            table.setFieldText(index.fields[k], rows::keyValue(keyText(row, k), widthOf(k)));
    }

    // Stands on the first row whose first `fields` key fields are at or after
    // the key's, or on the last row when every row comes before it.
    static void seekNearest(Table& table, const Rec& key, int fields)
    {
        refresh(table);
        table.SetKey();
        try {
            writeKey(table, key, fields);
        } catch (...) {
            table.Cancel();
            throw;
        }
        table.GotoNearest();
    }

    // The group of the first `fields` key fields: both bounds hold exactly
    // those fields, so the range is the rows that equal them there.
    static void applyGroupRange(Table& table, const Rec& key, int fields)
    {
        table.CancelRange();
        if (fields == 0) return;
        try {
            table.SetRangeStart();
            writeKey(table, key, fields);
            table.SetRangeEnd();
            writeKey(table, key, fields);
            table.ApplyRange();
        } catch (...) {
            liftRangeAfterError(table);
            throw;
        }
    }

    // Runs work under the group's range and lifts the range on every path.
    template <class Work>
    static auto inGroup(Table& table, const Rec& key, int fields, Work work)
    {
        applyGroupRange(table, key, fields);
        try {
            auto result = work();
            if (fields > 0) table.CancelRange();
            return result;
        } catch (...) {
            if (fields > 0) liftRangeAfterError(table);
            throw;
        }
    }

    static void read(const Table& table, Rec& row) { rows::readRow<tableId>(table, row); }

    // Moves of the walks and of First, Last, Next and Prior. Whether the view
    // has rows is known from the move itself; counting them would read every
    // row of the view.
    static void first(Table& table, Rec& row, bool& found)
    {
        refresh(table);
        table.First();
        read(table, row);
        found = table.hasRow();
    }
    static void last(Table& table, Rec& row, bool& found)
    {
        refresh(table);
        table.Last();
        read(table, row);
        found = table.hasRow();
    }
    // Inside a walk nothing can change the rows between one move and the
    // next (one read transaction, nothing called that could write), so the
    // refresh before a move is left out there: it would re-read a row that is
    // known to be as it was.
    enum class Refresh { BeforeMove, Skip };

    static void next(Table& table, Rec& row, bool& found, Refresh refreshing = Refresh::BeforeMove)
    {
        if (refreshing == Refresh::BeforeMove) refresh(table);
        table.Next();
        read(table, row);
        found = !table.Eof();
    }
    static void prior(Table& table, Rec& row, bool& found, Refresh refreshing = Refresh::BeforeMove)
    {
        if (refreshing == Refresh::BeforeMove) refresh(table);
        table.Prior();
        read(table, row);
        found = !table.Bof();
    }

    static void findNearest(Table& table, Rec& row, std::uint8_t depth, bool& found)
    {
        if (depth == 0) {
            first(table, row, found);
            return;
        }
        seekNearest(table, row, fieldsOf(depth));
        read(table, row);
        found = !table.Eof();
    }

    // The group test of the walks: the first `fields` key fields are equal.
    static bool sameGroup(const Rec& a, const Rec& b, int fields)
    {
        for (int k = 0; k < fields; ++k)
            if (compareKeyText(keyText(a, k), keyText(b, k)) != 0) return false;
        return true;
    }

    // ---- The operations.

    static void SetKeyRange(Storage& storage, const Node* node, std::uint8_t depth)
    {
        if (!handle(storage).Active()) return;
        applyGroupRange(cursor(storage), node->Rec, fieldsOf(depth));
    }

    static void CancelKeyRange(Storage& storage)
    {
        if (handle(storage).Active()) cursor(storage).CancelRange();
    }

    static std::int32_t CursorCount(Storage& storage)
    {
        if (!handle(storage).Active()) return 0;
        return toInt32(cursor(storage).RecordCount());
    }

    static std::int32_t CountUpTo(Storage& storage, const Node* node, std::uint8_t depth)
    {
        if (!handle(storage).Active()) return 0;
        Table& table = cursor(storage);
        platform::ReadTransaction reading(table.database());
        table.CancelRange();
        std::int64_t count = 0;
        try {
            table.SetRangeStart();
            writeKey(table, node->Rec, fieldsOf(depth));
            table.SetRangeEnd();
            writeKey(table, node->Rec, keyCount);
            table.ApplyRange();
            count = table.RecordCount();
        } catch (...) {
            liftRangeAfterError(table);
            throw;
        }
        table.CancelRange();
        return toInt32(count);
    }

    static std::int32_t CountInGroup(Storage& storage, const Node* node, std::uint8_t depth)
    {
        if (depth == 0) return CursorCount(storage);
        if (!handle(storage).Active()) return 0;
        Table& table = cursor(storage);
        platform::ReadTransaction reading(table.database());
        return inGroup(table, node->Rec, fieldsOf(depth), [&] { return toInt32(table.RecordCount()); });
    }

    static void LastInGroup(Storage& storage, Node* node, std::uint8_t depth, bool& found)
    {
        // A closed handle fails in the move, with the table's own error.
        if (depth == 0 || !handle(storage).Active()) {
            last(cursor(storage), node->Rec, found);
            return;
        }
        Table& table = cursor(storage);
        platform::ReadTransaction reading(table.database());
        inGroup(table, node->Rec, fieldsOf(depth), [&] {
            last(table, node->Rec, found);
            return 0;
        });
    }

    static void FindBetween(Storage&, Node*, const Node*, const Node*, std::uint8_t)
    {
        common::ErrorBoxAt(100, 100, "Find Between Query not implemented");
    }

    static void FindNearest(Storage& storage, Node* node, std::uint8_t depth, bool& found)
    {
        findNearest(cursor(storage), node->Rec, depth, found);
    }

    static void FindNearestCopy(Storage& storage, Node* node, std::uint8_t depth, bool& found)
    {
        if (depth == 0) {
            first(cursor(storage), node->Rec, found);
            return;
        }
        // The row is read into a scratch row so that only the key fields past
        // the depth reach the node.
        Rec scratch = Node::defaults().Rec;
        found = true;
        Table& table = cursor(storage);
        seekNearest(table, node->Rec, fieldsOf(depth));
        read(table, scratch);
        for (int k = depth; k < keyCount; ++k) setKeyText(node->Rec, k, keyText(scratch, k));
    }

    static void First(Storage& storage, Node* node, bool& found) { first(cursor(storage), node->Rec, found); }
    static void Last(Storage& storage, Node* node, bool& found) { last(cursor(storage), node->Rec, found); }
    static void Next(Storage& storage, Node* node, bool& found) { next(cursor(storage), node->Rec, found); }
    static void Prior(Storage& storage, Node* node, bool& found) { prior(cursor(storage), node->Rec, found); }

    static void fill(Storage& storage, Node* ring, const Node* key, std::uint8_t depth, std::int32_t max, bool fromKey)
    {
        // A failed allocation has shown its message; there is nothing to fill with.
        RecordRing<Node> scratch = Ring<Node>::theBase();
        if (!scratch) return;
        Ring<Node>::copy(*scratch, *key);
        Table& table = cursor(storage);
        platform::ReadTransaction reading(table.database());
        bool found = false;
        findNearest(table, scratch->Rec, fromKey ? static_cast<std::uint8_t>(keyCount) : depth, found);
        std::int64_t count = 0;
        while (found && (max < 0 || count < max) && Ring<Node>::template match<ordering>(*key, *scratch, depth)) {
            ++count;  // a member that cannot be allocated counts all the same
            Ring<Node>::add(ring, *scratch);
            next(table, scratch->Rec, found, Refresh::Skip);
        }
    }

    static void FillList(Storage& storage, Node* ring, const Node* key, std::uint8_t depth, std::int32_t max)
    {
        fill(storage, ring, key, depth, max, false);
    }

    static void FillListFrom(Storage& storage, Node* ring, const Node* key, std::uint8_t depth, std::int32_t max)
    {
        fill(storage, ring, key, depth, max, max >= 0);
    }

    // The key fields of the rows that a batch of moves reached, in one buffer,
    // and whether each move found a row: a walk copies keys alone, and whole
    // records per row would cost more than reading them.
    class KeyRun {
    public:
        void clear()
        {
            chars_.clear();
            ends_.clear();
            found_.clear();
        }
        std::size_t size() const { return found_.size(); }
        bool found(std::size_t i) const { return found_[i] != 0; }
        std::string_view key(std::size_t i, int k) const
        {
            const std::size_t at = i * keyCount + static_cast<std::size_t>(k);
            const std::size_t begin = at == 0 ? 0 : ends_[at - 1];
            return std::string_view(chars_).substr(begin, ends_[at] - begin);
        }
        void reserve(std::size_t rows)
        {
            chars_.reserve(rows * 32);
            ends_.reserve(rows * keyCount);
            found_.reserve(rows);
        }
        void add(std::span<const std::string_view> keys, bool found)
        {
            for (const std::string_view key : keys) {
                chars_ += key;
                ends_.push_back(chars_.size());
            }
            found_.push_back(found ? 1 : 0);
        }
        void copyTo(std::size_t i, Rec& row, int fromKey) const
        {
            for (int k = fromKey; k < keyCount; ++k) setKeyText(row, k, key(i, k));
        }
        // The row's first `fields` key fields equal the record's.
        bool sameGroup(std::size_t i, const Rec& row, int fields) const
        {
            for (int k = 0; k < fields; ++k)
                if (compareKeyText(key(i, k), keyText(row, k)) != 0) return false;
            return true;
        }

    private:
        std::string chars_;
        std::vector<std::size_t> ends_;
        std::vector<std::uint8_t> found_;
    };

    static void ScrollRecords(Storage& storage, Node* node, std::int32_t n, std::uint8_t depth, std::uint8_t& result)
    {
        result = 0;
        // The first pass copies the start row itself, so |n| + 1 passes move
        // the record |n| rows; 64 bits so that n at either limit still fits.
        std::int64_t m = n > 0 ? std::int64_t{n} + 1 : std::int64_t{n} - 1;
        const bool forward = m > 0;
        const std::int64_t total = m < 0 ? -m : m;
        bool cancelled = false;
        std::optional<common::Progress2Scope> progress;
        if (total > 75) progress.emplace("Scrolling...", 0, toInt32(total));

        Rec scratch = Node::defaults().Rec;
        for (int k = 0; k < keyCount; ++k) setKeyText(scratch, k, keyText(node->Rec, k));
        Table& table = cursor(storage);
        // The walk copies key fields alone, so the index alone can answer.
        platform::KeysOnlyReads keysOnly(table);
        const int groupFields = fieldsOf(depth);
        // The moves are read a batch at a time in one read transaction, so
        // that they take the table's read-ahead. Without the dialog the whole
        // walk is one batch; with it, the passes of each batch then step the
        // dialog one by one with no lock held, so that window messages (and
        // other users) can write meanwhile; the next batch starts afresh.
        // Reading a batch takes a few milliseconds at most, so the dialog
        // still answers at once.
        const std::int64_t batch = progress ? 4096 : total;
        KeyRun run;
        run.reserve(static_cast<std::size_t>(std::min(batch, total)));
        bool found = false;
        std::int64_t passes = 0;
        bool handleAhead = false;  // the handle stands past the scratch row
        do {
            run.clear();
            {
                platform::ReadTransaction reading(table.database());
                if (passes == 0) findNearest(table, scratch, static_cast<std::uint8_t>(keyCount), found);
                if (found && sameGroup(scratch, node->Rec, groupFields)) {
                    // After a batch, rows may have changed while the dialog ran.
                    if (passes > 0) refresh(table);
                    const std::int64_t left = m < 0 ? -m : m;
                    table.Walk(forward, std::min(batch, left), [&](std::span<const std::string_view> keys, bool rowFound) {
                        run.add(keys, rowFound);
                        return run.sameGroup(run.size() - 1, node->Rec, groupFields);
                    });
                }
            }
            // Each pass copies the scratch row into the record and takes the
            // next row as scratch; the record's keys are written once, from
            // the last row copied. -1 stands for the batch's first scratch row.
            std::ptrdiff_t copied = -2;
            std::ptrdiff_t taken = -1;
            bool inGroup = sameGroup(scratch, node->Rec, groupFields);
            for (std::size_t i = 0; i < run.size() && found && !cancelled && inGroup && m != 0; ++i) {
                copied = taken;
                m += forward ? -1 : 1;
                taken = static_cast<std::ptrdiff_t>(i);
                found = run.found(i);
                inGroup = run.sameGroup(i, node->Rec, groupFields);
                handleAhead = i + 1 < run.size();
                ++passes;
                if (progress) common::Progress2Step(toInt32(passes), cancelled);
            }
            if (copied == -1) {
                for (int k = depth; k < keyCount; ++k) setKeyText(node->Rec, k, keyText(scratch, k));
            } else if (copied >= 0) {
                run.copyTo(static_cast<std::size_t>(copied), node->Rec, depth);
            }
            if (taken >= 0) run.copyTo(static_cast<std::size_t>(taken), scratch, 0);
        } while (found && !cancelled && sameGroup(scratch, node->Rec, groupFields) && m != 0);
        // Cancelled inside a batch: the handle goes back to the row after the
        // last one copied, where the walk stopped.
        if (handleAhead) {
            platform::ReadTransaction reading(table.database());
            seekNearest(table, scratch, keyCount);
        }
        result = m < 0 ? 1 : (m > 0 ? 2 : 0);
    }
};

}  // namespace

// The named operations of every unit (zintu/storage/generated/cursor_units.h)
// come here, and through here to the one template.
template <ViewId V>
void CursorUnitOf<V>::SetKeyRange(Storage& storage, const Node* node, std::uint8_t depth)
{
    Cursor<V, Node>::SetKeyRange(storage, node, depth);
}
template <ViewId V>
void CursorUnitOf<V>::CancelKeyRange(Storage& storage)
{
    Cursor<V, Node>::CancelKeyRange(storage);
}
template <ViewId V>
std::int32_t CursorUnitOf<V>::CursorCount(Storage& storage)
{
    return Cursor<V, Node>::CursorCount(storage);
}
template <ViewId V>
std::int32_t CursorUnitOf<V>::CountUpTo(Storage& storage, const Node* node, std::uint8_t depth)
{
    return Cursor<V, Node>::CountUpTo(storage, node, depth);
}
template <ViewId V>
void CursorUnitOf<V>::FillList(Storage& storage, Node* ring, const Node* key, std::uint8_t depth, std::int32_t max)
{
    Cursor<V, Node>::FillList(storage, ring, key, depth, max);
}
template <ViewId V>
void CursorUnitOf<V>::FindBetween(Storage& storage, Node* ring, const Node* low, const Node* high, std::uint8_t depth)
{
    Cursor<V, Node>::FindBetween(storage, ring, low, high, depth);
}
template <ViewId V>
void CursorUnitOf<V>::FillListFrom(Storage& storage, Node* ring, const Node* key, std::uint8_t depth, std::int32_t max)
{
    Cursor<V, Node>::FillListFrom(storage, ring, key, depth, max);
}
template <ViewId V>
void CursorUnitOf<V>::FindNearestCopy(Storage& storage, Node* node, std::uint8_t depth, bool& found)
{
    Cursor<V, Node>::FindNearestCopy(storage, node, depth, found);
}
template <ViewId V>
void CursorUnitOf<V>::FindNearest(Storage& storage, Node* node, std::uint8_t depth, bool& found)
{
    Cursor<V, Node>::FindNearest(storage, node, depth, found);
}
template <ViewId V>
void CursorUnitOf<V>::LastInGroup(Storage& storage, Node* node, std::uint8_t depth, bool& found)
{
    Cursor<V, Node>::LastInGroup(storage, node, depth, found);
}
template <ViewId V>
std::int32_t CursorUnitOf<V>::CountInGroup(Storage& storage, const Node* node, std::uint8_t depth)
{
    return Cursor<V, Node>::CountInGroup(storage, node, depth);
}
template <ViewId V>
void CursorUnitOf<V>::First(Storage& storage, Node* node, bool& found)
{
    Cursor<V, Node>::First(storage, node, found);
}
template <ViewId V>
void CursorUnitOf<V>::Last(Storage& storage, Node* node, bool& found)
{
    Cursor<V, Node>::Last(storage, node, found);
}
template <ViewId V>
void CursorUnitOf<V>::Next(Storage& storage, Node* node, bool& found)
{
    Cursor<V, Node>::Next(storage, node, found);
}
template <ViewId V>
void CursorUnitOf<V>::Prior(Storage& storage, Node* node, bool& found)
{
    Cursor<V, Node>::Prior(storage, node, found);
}
template <ViewId V>
void CursorUnitOf<V>::ScrollRecords(Storage& storage, Node* node, std::int32_t n, std::uint8_t depth,
                                    std::uint8_t& result)
{
    Cursor<V, Node>::ScrollRecords(storage, node, n, depth, result);
}

#define ZINTU_STORAGE_CURSOR_INSTANCE(t, v, unit, keeps) template struct CursorUnitOf<ViewId::v>;
ZINTU_STORAGE_CURSOR_UNITS(ZINTU_STORAGE_CURSOR_INSTANCE)
#undef ZINTU_STORAGE_CURSOR_INSTANCE

}  // namespace zintu::storage
