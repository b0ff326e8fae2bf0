// The table object's calls: opening, key entry, ranges, moves, writes and
// field access. Where it stands and how it moves: table_position.cpp; the
// moves it leaves pending: pending_moves.cpp; its SQL: table_sql.cpp, run
// through statement_cache.cpp; its read-ahead: read_ahead.cpp.
#include "platform/table/table.h"

#include "platform/table/table_state.h"

namespace zintu::platform {

namespace {

using detail::Cell;
using detail::formatNumber;
using detail::parseNumber;
using detail::roundHalfEven;
using detail::storedForm;
using detail::trimTrailingBlanks;
using schema::FieldKind;

}  // namespace

Table::Table(Database& database, schema::ViewId view)
    : database_(database), view_(view), state_(std::make_unique<State>(database, view))
{
}

Table::~Table() = default;

const schema::IndexDef& Table::index() const { return state_->index; }
const schema::TableDef& Table::table() const { return state_->table; }
bool Table::Active() const { return state_->mode != TableMode::Inactive; }
TableMode Table::mode() const { return state_->mode; }

void Table::setActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

namespace {

[[noreturn]] void raiseClosed(const schema::IndexDef& index)
{
    throw DbError(DbErrorKind::Closed, "Cannot perform this operation on a closed dataset (" + std::string(index.viewName) + ")");
}

[[noreturn]] void raiseState(const schema::IndexDef& index, std::string_view what)
{
    throw DbError(DbErrorKind::State, std::string(what) + " (" + std::string(index.viewName) + ")");
}

}  // namespace

void Table::Open()
{
    State& s = *state_;
    s.ahead.drop();
    // An already open table keeps its position and keys, though its read-ahead was still dropped.
    if (s.mode != TableMode::Inactive) return;
    // Both checks come before any state changes, so if either raises the table stays Inactive.
    s.db.checkTable(s.table);
    s.db.checkIndex(s.index);
    s.rangeApplied = false;
    s.key.clear();
    s.rangeStart.clear();
    s.rangeEnd.clear();
    s.editStart.clear();
    s.editEnd.clear();
    s.keyTarget = nullptr;
    s.mode = TableMode::Browse;
    s.hasRow = false;
    // No row is read here; Pending::First leaves the move to the first row to whichever call next
    // resolves the position.
    s.pending = State::Pending::First;
}

void Table::Close()
{
    State& s = *state_;
    s.ahead.drop();
    // Closing from Insert or Edit leaves the typed values unwritten; Close leaves the key and
    // range buffers as they are, and Open clears them.
    s.mode = TableMode::Inactive;
    s.hasRow = false;
    s.eof = s.bof = true;
    s.rangeApplied = false;
    s.keyTarget = nullptr;
    s.pending = State::Pending::None;
}

namespace {

// Leaves key entry before a move, so that a half-set key never narrows the
// move; a pending insert or edit must be posted or cancelled first, so that
// a move never drops typed values.
void toBrowse(Table::State& s, const schema::IndexDef& index)
{
    // raiseClosed and raiseState never return, so those cases do not fall through. Leaving SetKey
    // keeps whatever was typed into the buffer.
    switch (s.mode) {
    case TableMode::Inactive:
        raiseClosed(index);
    case TableMode::Edit:
    case TableMode::Insert:
        raiseState(index, "The row being edited must be posted or cancelled first");
    case TableMode::SetKey:
        s.mode = TableMode::Browse;
        s.keyTarget = nullptr;
        break;
    case TableMode::Browse:
        break;
    }
}

// Key entry into one of the key buffers (the search key or a range bound),
// emptied first unless the entry edits what it holds.
void enterKey(Table::State& s, Table::State::KeyBuffer& target, bool empty)
{
    s.ahead.drop();
    // toBrowse runs first, so key entry from Insert or Edit raises, while key entry from SetKey
    // just changes buffer. Range bounds go into editStart and editEnd and take effect only when
    // ApplyRange copies them.
    toBrowse(s, s.index);
    if (empty) target.clear();
    s.keyTarget = &target;
    s.mode = TableMode::SetKey;
}

}  // namespace

void Table::Refresh()
{
    State& s = *state_;
    s.ahead.drop();
    toBrowse(s, s.index);
    s.refreshPending();
}

void Table::SetKey() { enterKey(*state_, state_->key, true); }

bool Table::GotoKey()
{
    State& s = *state_;
    s.ahead.drop();
    toBrowse(s, s.index);
    // When leading() is positive, the row nearestRow found must also compare equal to the key;
    // otherwise it is taken as found. The search fills scratch, not current.
    const int d = s.key.leading();
    if (!s.nearestRow(s.key, s.scratch)) return false;
    if (d > 0 && s.compareToKey(s.scratch, s.key) != 0) return false;  // a failed find does not move
    s.pending = State::Pending::None;
    s.standOn(true, s.scratch);
    s.eof = s.bof = false;
    return true;
}

void Table::GotoNearest()
{
    State& s = *state_;
    s.ahead.drop();
    toBrowse(s, s.index);
    s.pending = State::Pending::None;
    // When nearestRow finds nothing, lastRow is tried; eof and bof are both set to !hasRow, so
    // standing on no row makes both true.
    if (s.nearestRow(s.key, s.scratch))
        s.standOn(true, s.scratch);
    else
        s.standOn(s.lastRow(s.scratch), s.scratch);
    s.eof = s.bof = !s.hasRow;
}

void Table::SetRangeStart() { enterKey(*state_, state_->editStart, true); }

void Table::SetRangeEnd() { enterKey(*state_, state_->editEnd, true); }

void Table::EditRangeStart() { enterKey(*state_, state_->editStart, false); }

void Table::EditRangeEnd() { enterKey(*state_, state_->editEnd, false); }

void Table::ApplyRange()
{
    State& s = *state_;
    s.ahead.drop();
    toBrowse(s, s.index);
    // The applied bounds are copies, so editing the bounds again changes nothing until the next
    // ApplyRange, which also leaves a move to the first row pending.
    s.rangeStart = s.editStart;
    s.rangeEnd = s.editEnd;
    s.rangeApplied = true;
    s.pending = State::Pending::First;
}

void Table::CancelRange()
{
    State& s = *state_;
    s.ahead.drop();
    toBrowse(s, s.index);
    if (s.rangeApplied) s.cancelRangePending();
}

void Table::First()
{
    State& s = *state_;
    s.ahead.drop();
    toBrowse(s, s.index);
    // Pending is cleared first so that a pending move cannot run after this one.
    s.pending = State::Pending::None;
    s.goFirst();
}

void Table::Last()
{
    State& s = *state_;
    s.ahead.drop();
    toBrowse(s, s.index);
    s.pending = State::Pending::None;
    s.goLast();
}

void Table::Next()
{
    State& s = *state_;
    toBrowse(s, s.index);
    s.step(true);
}

void Table::Prior()
{
    State& s = *state_;
    toBrowse(s, s.index);
    s.step(false);
}

std::int64_t Table::Walk(bool forward, std::int64_t count, const WalkStep& reached)
{
    State& s = *state_;
    toBrowse(s, s.index);
    return s.walk(forward, count, reached);
}

bool Table::Eof() const
{
    // A closed table answers at once; otherwise resolve carries out any pending move first, so
    // this const call can read the database. Bof and hasRow do the same.
    if (state_->mode == TableMode::Inactive) return true;
    state_->resolve();
    return state_->eof;
}

bool Table::Bof() const
{
    if (state_->mode == TableMode::Inactive) return true;
    state_->resolve();
    return state_->bof;
}

bool Table::hasRow() const
{
    if (state_->mode == TableMode::Inactive) return false;
    state_->resolve();
    return state_->hasRow;
}

void Table::setKeysOnly(bool keysOnly)
{
    State& s = *state_;
    if (s.statements.keysOnly() == keysOnly) return;
    s.ahead.drop();
    s.statements.setKeysOnly(keysOnly);
    // Turning keys-only off while on a row schedules a re-read, as that row may hold only key
    // fields; turning it on keeps the row as read.
    if (!keysOnly && s.pending == State::Pending::None && s.hasRow) s.pending = State::Pending::Reread;
}

std::int64_t Table::RecordCount()
{
    State& s = *state_;
    // No toBrowse here: counting works in any open mode and keeps the mode, keys and read-ahead.
    // It covers the applied range, not bounds still being edited.
    if (s.mode == TableMode::Inactive) raiseClosed(s.index);
    if (!s.rangeApplied) return s.statements.count(nullptr, nullptr);
    return s.statements.count(&s.rangeStart, &s.rangeEnd);
}

void Table::Insert()
{
    State& s = *state_;
    s.ahead.drop();
    toBrowse(s, s.index);
    // Each edit cell starts as a NULL with empty text; the current row stays as it was until Post.
    for (Cell& cell : s.edit) {
        cell.text.clear();
        cell.number = 0;
        cell.null = true;
        cell.held = detail::Held::Text;
    }
    s.mode = TableMode::Insert;
}

void Table::Edit()
{
    State& s = *state_;
    s.ahead.drop();
    toBrowse(s, s.index);
    s.resolve();
    if (!s.hasRow) raiseState(s.index, "There is no current row to edit");
    // A row read for its keys only may lack the non-key fields an edit starts from.
    if (s.statements.keysOnly()) raiseState(s.index, "The row was read for its keys only");
    // No lock and no re-read: the row was read by the move that found it.
    // Post writes the fields written since, by the primary key, and fails
    // when that row is gone.
    s.edit = s.current;
    // Each flag is raised again by setFieldText or setFieldFloat on that field.
    s.written.assign(s.written.size(), false);
    s.mode = TableMode::Edit;
}

void Table::Post()
{
    State& s = *state_;
    s.ahead.drop();
    if (s.mode == TableMode::Inactive) raiseClosed(s.index);
    // In SetKey, Post only ends key entry and keeps the typed key; in Browse there is nothing to
    // post.
    if (s.mode == TableMode::SetKey) {
        s.mode = TableMode::Browse;
        s.keyTarget = nullptr;
        return;
    }
    if (s.mode == TableMode::Browse) return;
    if (s.mode == TableMode::Insert) {
        // The mode changes only at the end, so if the write raises, the table stays in Insert or
        // Edit with the typed values kept. After inserting, swap makes the typed values the
        // current row.
        s.statements.insert(s.edit);
        std::swap(s.current, s.edit);
        ++s.currentVersion;
    } else {
        // The row as stored afterwards, with other users' changes to the
        // fields this edit left alone.
        if (!s.statements.update(s.written, s.edit, s.current, s.scratch))
            throw DbError(DbErrorKind::RowGone, "The row was deleted or changed by another user (" +
                                                    std::string(s.table.name) + ")");
        // update left the stored row in scratch; swapping moves it into current, and
        // currentVersion goes up whenever current is replaced.
        std::swap(s.current, s.scratch);
        ++s.currentVersion;
    }
    s.pending = State::Pending::None;
    s.hasRow = true;
    s.eof = s.bof = false;
    s.mode = TableMode::Browse;
}

void Table::Cancel()
{
    State& s = *state_;
    s.ahead.drop();
    if (s.mode == TableMode::Inactive) return;
    // From any open mode Cancel returns to Browse. The key buffers keep what was typed, and the
    // edit cells wait to be overwritten by the next Insert or Edit.
    s.mode = TableMode::Browse;
    s.keyTarget = nullptr;
}

void Table::Delete()
{
    State& s = *state_;
    s.ahead.drop();
    // During Insert, Delete only drops the new row without touching the database. During Edit it
    // drops the typed values and deletes the row as read, which current still holds.
    if (s.mode == TableMode::Insert || s.mode == TableMode::Edit) {
        const bool inserting = s.mode == TableMode::Insert;
        s.mode = TableMode::Browse;
        if (inserting) return;
    }
    toBrowse(s, s.index);
    s.resolve();
    if (!s.hasRow) raiseState(s.index, "There is no current row to delete");
    // When remove returns false, RowGone is raised and pending keeps its value.
    if (!s.statements.remove(s.current))
        throw DbError(DbErrorKind::RowGone, "The row was deleted or changed by another user (" +
                                                std::string(s.table.name) + ")");
    // On the next row after the deleted one's key, else on the previous.
    s.pending = State::Pending::Resync;
}

// A file the user may only read is opened read-only by SQLite.
bool Table::CanModify() const
{
    // sqlite3_db_readonly gives 1 for read-only, 0 for read-write and -1 when no database has that
    // name; only 1 makes an open table report false.
    return state_->mode != TableMode::Inactive && sqlite3_db_readonly(state_->db.db, "main") != 1;
}

int Table::fieldNumber(std::string_view name) const
{
    const int i = state_->table.fieldIndex(name);
    if (i < 0)
        throw DbError(DbErrorKind::NoField, "Field '" + std::string(name) + "' not found in table " +
                                                std::string(state_->table.name));
    return i;
}

namespace {

// Position of a field among the index fields, or -1.
int keyPosition(const schema::IndexDef& index, int field)
{
    // Scans the first fieldCount entries; a position found here indexes the key buffers' values
    // and set flags.
    for (int i = 0; i < index.fieldCount; ++i)
        if (index.fields[i] == field) return i;
    return -1;
}

void checkField(const schema::TableDef& table, int field)
{
    if (field < 0 || static_cast<std::size_t>(field) >= table.fields.size())
        throw DbError(DbErrorKind::NoField, "No field " + std::to_string(field) + " in table " + std::string(table.name));
}

}  // namespace

std::string_view Table::fieldTextUnpadded(int field) const
{
    State& s = *state_;
    checkField(s.table, field);
    const schema::FieldDef& def = s.table.fields[static_cast<std::size_t>(field)];
    // In SetKey a key field reads from the buffer being typed, empty while unset; any other field
    // falls through to the current row.
    if (s.mode == TableMode::SetKey) {
        const int k = keyPosition(s.index, field);
        if (k >= 0) {
            const std::size_t at = static_cast<std::size_t>(k);
            return s.keyTarget->set[at] ? std::string_view(s.keyTarget->values[at]) : std::string_view();
        }
    }
    const Cell* cell = nullptr;
    if (s.mode == TableMode::Insert || s.mode == TableMode::Edit) {
        cell = &s.edit[static_cast<std::size_t>(field)];
    } else if (s.mode != TableMode::Inactive) {
        s.resolve();
        if (s.hasRow) cell = &s.current[static_cast<std::size_t>(field)];
    }
    if (!cell) return {};
    // A Float field is formatted into numberText, so its view stays valid only until the next
    // Float field is read this way; NULL reads as empty.
    if (def.kind == FieldKind::Float) {
        if (cell->null) return {};
        s.numberText = formatNumber(cell->number);
        return s.numberText;
    }
    return storedForm(cell->text, def.width);
}

std::string Table::fieldText(int field) const
{
    std::string text(fieldTextUnpadded(field));
    const schema::FieldDef& def = state_->table.fields[static_cast<std::size_t>(field)];
    const bool key = state_->mode == TableMode::SetKey && keyPosition(state_->index, field) >= 0;
    // Text fields, and any key field during SetKey, are padded with blanks or cut to the width:
    // width 5 and "AB" give "AB   ".
    if (def.kind == FieldKind::Text || key) text.resize(static_cast<std::size_t>(def.width), ' ');
    return text;
}

double Table::fieldFloat(int field) const
{
    State& s = *state_;
    checkField(s.table, field);
    const schema::FieldDef& def = s.table.fields[static_cast<std::size_t>(field)];
    // A Text field's number is parsed from its padded text; text that does not parse gives 0.
    if (def.kind == FieldKind::Text) {
        double value = 0;
        return parseNumber(fieldText(field), value) ? value : 0.0;
    }
    const Cell* cell = nullptr;
    if (s.mode == TableMode::Insert || s.mode == TableMode::Edit) {
        cell = &s.edit[static_cast<std::size_t>(field)];
    } else if (s.mode != TableMode::Inactive) {
        s.resolve();
        if (s.hasRow) cell = &s.current[static_cast<std::size_t>(field)];
    }
    // A closed table, no row or a NULL all read as 0.
    return (!cell || cell->null) ? 0.0 : cell->number;
}

std::int32_t Table::fieldInteger(int field) const { return roundHalfEven(fieldFloat(field)); }

void Table::setFieldText(int field, std::string_view value)
{
    State& s = *state_;
    checkField(s.table, field);
    const schema::FieldDef& def = s.table.fields[static_cast<std::size_t>(field)];
    // Only the index's fields can be typed as a key; each is kept as storedForm gives it, and its
    // position is marked set.
    if (s.mode == TableMode::SetKey) {
        const int k = keyPosition(s.index, field);
        if (k < 0)
            throw DbError(DbErrorKind::NoField, "Field '" + std::string(def.name) + "' is not a key field of index " +
                                                    std::string(s.index.name));
        s.keyTarget->values[static_cast<std::size_t>(k)].assign(storedForm(value, def.width));
        s.keyTarget->set[static_cast<std::size_t>(k)] = true;
        return;
    }
    if (s.mode != TableMode::Insert && s.mode != TableMode::Edit) {
        if (s.mode == TableMode::Inactive) raiseClosed(s.index);
        raiseState(s.index, "The table is not in edit or insert mode");
    }
    Cell& cell = s.edit[static_cast<std::size_t>(field)];
    s.written[static_cast<std::size_t>(field)] = true;
    if (def.kind == FieldKind::Text) {
        cell.text.assign(storedForm(value, def.width));
        cell.held = detail::Held::Text;
    } else {
        double number = 0;
        // For a number field, empty or all-blank text stores NULL; text that parseNumber rejects
        // raises with the cell unchanged.
        if (trimTrailingBlanks(value).find_first_not_of(' ') == std::string_view::npos) {
            cell.null = true;
            cell.number = 0;
        } else if (parseNumber(value, number)) {
            cell.null = false;
            cell.number = number;
        } else {
            throw DbError(DbErrorKind::Other, "'" + std::string(value) + "' is not a valid number for field " +
                                                  std::string(def.name));
        }
    }
}

void Table::setFieldFloat(int field, double value)
{
    State& s = *state_;
    checkField(s.table, field);
    const schema::FieldDef& def = s.table.fields[static_cast<std::size_t>(field)];
    // Text fields and key entry take the number as formatted text through setFieldText.
    if (def.kind == FieldKind::Text || s.mode == TableMode::SetKey) {
        setFieldText(field, formatNumber(value));
        return;
    }
    if (s.mode != TableMode::Insert && s.mode != TableMode::Edit) {
        if (s.mode == TableMode::Inactive) raiseClosed(s.index);
        raiseState(s.index, "The table is not in edit or insert mode");
    }
    Cell& cell = s.edit[static_cast<std::size_t>(field)];
    s.written[static_cast<std::size_t>(field)] = true;
    cell.null = false;
    cell.number = value;
}

void Table::setFieldInteger(int field, std::int32_t value) { setFieldFloat(field, static_cast<double>(value)); }

// Each name overload looks the field up per call; an unknown name raises NoField before anything
// else runs.
std::string Table::fieldText(std::string_view name) const { return fieldText(fieldNumber(name)); }
double Table::fieldFloat(std::string_view name) const { return fieldFloat(fieldNumber(name)); }
std::int32_t Table::fieldInteger(std::string_view name) const { return fieldInteger(fieldNumber(name)); }
void Table::setFieldText(std::string_view name, std::string_view value) { setFieldText(fieldNumber(name), value); }
void Table::setFieldFloat(std::string_view name, double value) { setFieldFloat(fieldNumber(name), value); }
void Table::setFieldInteger(std::string_view name, std::int32_t value) { setFieldInteger(fieldNumber(name), value); }

}  // namespace zintu::platform
