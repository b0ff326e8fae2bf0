// The moves a table object leaves pending until a call needs the position,
// and how each later call combines with them.
#include "platform/table/table_state.h"

namespace zintu::platform {

void Table::State::resolve()
{
    const Pending p = pending;
    pending = Pending::None;
    switch (p) {
    case Pending::None:
        break;
    case Pending::First:
        goFirst();
        break;
    case Pending::FirstRefreshed:
        // Refresh on the row just found finds it again.
        goFirst();
        eof = bof = !hasRow;
        break;
    case Pending::FirstOfSaved: {
        const bool applied = rangeApplied;
        std::swap(rangeStart, savedStart);
        std::swap(rangeEnd, savedEnd);
        rangeApplied = true;
        bool found = false;
        try {
            found = firstRow(scratch);
        } catch (...) {
            std::swap(rangeStart, savedStart);
            std::swap(rangeEnd, savedEnd);
            rangeApplied = applied;
            throw;
        }
        std::swap(rangeStart, savedStart);
        std::swap(rangeEnd, savedEnd);
        rangeApplied = applied;
        if (found)
            standOn(true, scratch);
        else
            standOn(firstRow(scratch), scratch);
        eof = bof = !hasRow;
        break;
    }
    case Pending::Resync:
        resync();
        break;
    case Pending::Reread: {
        // Still stored: the same row, whole; else as Refresh.
        const bool edge[] = {eof, bof};
        if (hasRow && seek(Op::GreaterEqual, bindOrder(current), true, scratch) > 0 &&
            detail::sameOrderKey(index, scratch, current)) {
            standOn(true, scratch);
            eof = edge[0];
            bof = edge[1];
        } else {
            resync();
        }
        break;
    }
    }
}

void Table::State::resync()
{
    if (!hasRow || !afterStart(current)) {
        standOn(firstRow(scratch), scratch);
    } else if (seek(Op::GreaterEqual, bindOrder(current), true, scratch) > 0 && beforeEnd(scratch)) {
        standOn(true, scratch);
    } else {
        standOn(lastRow(scratch), scratch);
    }
    eof = bof = !hasRow;
}

void Table::State::refreshPending()
{
    // A refresh right after another refresh, or after a move that ends
    // setting both flags, changes nothing.
    if (pending == Pending::None || pending == Pending::Reread)
        pending = Pending::Resync;
    else if (pending == Pending::First)
        pending = Pending::FirstRefreshed;
}

void Table::State::cancelRangePending()
{
    // A Refresh or Delete not yet resolved falls back to the previous row
    // within the range, not beyond it: find that row before the range goes.
    if (pending == Pending::Resync) resolve();
    if (pending == Pending::First || pending == Pending::FirstRefreshed) {
        // Not yet on the range's first row: remember the range to find it.
        savedStart = rangeStart;
        savedEnd = rangeEnd;
        pending = Pending::FirstOfSaved;
    } else if (pending == Pending::None || pending == Pending::Reread) {
        pending = Pending::Resync;
    }
    rangeApplied = false;
}

// Refresh and the step after it in one seek from the old key, towards the
// move (the key included). Refresh stands on the row at or after the key; the
// seek's first row is that row when moving forward, and moving backward when
// the row is still stored. The step then takes the seek's second row. False
// when the seek cannot tell: the refresh is then resolved on its own.
bool Table::State::stepAfterResync(bool forward)
{
    if (pending != Pending::Resync || !hasRow || !afterStart(current) || !beforeEnd(current)) return false;
    const int read = seek(forward ? Op::GreaterEqual : Op::LessEqual, bindOrder(current), forward, scratch, &scratch2);
    if (read == 0 || !withinAhead(scratch, forward)) return false;
    if (!forward && !detail::sameOrderKey(index, scratch, current)) return false;
    pending = Pending::None;
    if (read == 2 && withinAhead(scratch2, forward)) {
        standOn(true, scratch2);
        eof = bof = false;
    } else {
        standOn(true, scratch);
        eof = forward;
        bof = !forward;
    }
    return true;
}

}  // namespace zintu::platform
