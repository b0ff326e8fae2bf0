// Where a table object stands and how it moves: seeks in the view's order
// within the applied range, and the one step of Next and Prior.
#include <array>
#include <span>

#include "platform/table/table_state.h"

namespace zintu::platform {

using detail::compareTexts;

Table::State::State(Database& database, schema::ViewId view)
    : db(database.impl()),
      index(schema::view(view)),
      table(schema::table(index.table)),
      statements(db, index, table),
      ahead(db)
{
    const std::size_t n = table.fields.size();
    current.resize(n);
    edit.resize(n);
    scratch.resize(n);
    scratch2.resize(n);
    written.assign(n, false);
}

Table::State::Bind Table::State::bindKey(const KeyBuffer& key) const
{
    Bind b;
    b.count = key.leading();
    for (int i = 0; i < b.count; ++i) b.set(i, key.values[static_cast<std::size_t>(i)]);
    return b;
}

Table::State::Bind Table::State::bindOrder(const Row& row) const
{
    Bind b;
    b.count = index.orderCount;
    for (int i = 0; i < b.count; ++i) {
        // The value as stored, not as read: a value cut to its field's width
        // (or a NULL read as blank) would seek back onto the row itself, or
        // past the rows between.
        const detail::Cell& cell = row[static_cast<std::size_t>(index.order[i])];
        b.set(i, cell.text, cell.held);
    }
    return b;
}

int Table::State::compareToKey(const Row& row, const KeyBuffer& key) const
{
    const int d = key.leading();
    for (int i = 0; i < d; ++i) {
        const int c = detail::compareCellToText(row[static_cast<std::size_t>(index.fields[i])],
                                                key.values[static_cast<std::size_t>(i)]);
        if (c != 0) return c;
    }
    return 0;
}

int Table::State::seek(Op op, const Bind& bind, bool ascend, Row& out, Row* second)
{
    Row* targets[] = {&out, second};
    return statements.seek(op, bind, ascend, targets, second ? 2 : 1);
}

namespace {

// The stricter of two lower bounds.
const detail::KeyBuffer& higherLower(const detail::KeyBuffer& a, const detail::KeyBuffer& b)
{
    const int da = a.leading();
    const int db = b.leading();
    const int n = da < db ? da : db;
    for (int i = 0; i < n; ++i) {
        const int c = compareTexts(a.values[static_cast<std::size_t>(i)], b.values[static_cast<std::size_t>(i)]);
        if (c != 0) return c > 0 ? a : b;
    }
    return da >= db ? a : b;
}

}  // namespace

bool Table::State::firstRow(Row& out)
{
    Bind bind;
    if (rangeApplied) bind = bindKey(rangeStart);
    const bool found = seek(bind.count ? Op::GreaterEqual : Op::None, bind, true, out) > 0;
    return found && beforeEnd(out);
}

bool Table::State::lastRow(Row& out)
{
    Bind bind;
    if (rangeApplied) bind = bindKey(rangeEnd);
    const bool found = seek(bind.count ? Op::LessEqual : Op::None, bind, false, out) > 0;
    return found && afterStart(out);
}

bool Table::State::nearestRow(const KeyBuffer& key, Row& out)
{
    const KeyBuffer& lower = rangeApplied ? higherLower(key, rangeStart) : key;
    const Bind bind = bindKey(lower);
    const bool found = seek(bind.count ? Op::GreaterEqual : Op::None, bind, true, out) > 0;
    return found && beforeEnd(out);
}

void Table::State::standOn(bool found, Row& row)
{
    if (found) std::swap(current, row);
    hasRow = found;
    ++currentVersion;
}

void Table::State::goFirst()
{
    standOn(firstRow(scratch), scratch);
    bof = true;
    eof = !hasRow;
}

void Table::State::goLast()
{
    standOn(lastRow(scratch), scratch);
    eof = true;
    bof = !hasRow;
}

void Table::State::step(bool forward)
{
    if (stepAfterResync(forward)) {
        ahead.drop();
        return;
    }
    if (pending != Pending::None) ahead.drop();
    resolve();
    // No row, or one before the range (moving forward) or after it (moving
    // backward): the move starts the range from that side.
    if (!hasRow || !(forward ? afterStart(current) : beforeEnd(current))) {
        ahead.drop();
        goToStart(forward);
        eof = bof = !hasRow;
        return;
    }
    const bool continuing = ahead.continuesFrom(currentVersion, forward);
    const Op past = forward ? Op::Greater : Op::Less;
    const Row* row = nullptr;
    if (continuing && (ahead.next() || ahead.complete())) {
        row = ahead.next();  // none: nothing lies past the buffer's last row
    } else {
        ahead.drop();
        if (!ahead.worthReading()) {
            if (seek(past, bindOrder(current), forward, scratch) > 0 && withinAhead(scratch, forward)) {
                standOn(true, scratch);
                eof = bof = false;
                return;
            }
            // At the end: stay on the last row (the current one, unless it is gone).
            goToEnd(forward);
            return;
        }
        row = ahead.fill(statements, past, bindOrder(current), forward, continuing);
    }
    if (row && withinAhead(*row, forward)) {
        ahead.take(current, currentVersion);
        eof = bof = false;
        return;
    }
    // No row follows within the range: as the seek would find.
    ahead.drop();
    goToEnd(forward);
}

std::int64_t Table::State::walk(bool forward, std::int64_t count, const Table::WalkStep& reached)
{
    std::array<std::string_view, schema::maxIndexFields> keys;
    const auto give = [&](const Row& row, bool found) {
        for (int k = 0; k < index.fieldCount; ++k) {
            const int field = index.fields[k];
            keys[static_cast<std::size_t>(k)] =
                detail::storedForm(row[static_cast<std::size_t>(field)].text, table.fields[static_cast<std::size_t>(field)].width);
        }
        return reached(std::span<const std::string_view>(keys.data(), static_cast<std::size_t>(index.fieldCount)),
                       found);
    };
    std::int64_t moves = 0;
    while (moves < count) {
        // One query serves the moves while nothing is pending, a row within
        // the range stands, and a transaction keeps the rows as read; the
        // moves it cannot serve (the end of the view or of the range, a
        // pending move) go one step at a time, as Next and Prior do.
        const bool oneQuery = pending == Pending::None && hasRow && ahead.worthReading() &&
                              (forward ? afterStart(current) : beforeEnd(current));
        if (!oneQuery) {
            step(forward);
            ++moves;
            const bool found = forward ? !eof : !bof;
            if (!give(current, found) || !found) return moves;
            continue;
        }
        ahead.drop();
        bool stopped = false;
        statements.walk(forward ? Op::Greater : Op::Less, bindOrder(current), forward, scratch, [&](Row& row) {
            if (!withinAhead(row, forward)) return false;
            standOn(true, row);
            eof = bof = false;
            ++moves;
            stopped = !give(current, true);
            return !stopped && moves < count;
        });
        if (stopped || moves >= count) return moves;
        // The rows ran out, or the next one lies past the range: the next
        // move finds none, as a step there finds.
        step(forward);
        ++moves;
        const bool found = forward ? !eof : !bof;
        if (!give(current, found) || !found) return moves;
    }
    return moves;
}

}  // namespace zintu::platform
