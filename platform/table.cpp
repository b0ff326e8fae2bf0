#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/database_impl.h"
#include "platform/table.h"

namespace zintu::platform {

namespace {

using schema::FieldKind;

std::string_view trimTrailingBlanks(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// The stored form of a text: cut to the field's width, without trailing blanks.
std::string_view storedForm(std::string_view value, int width)
{
    if (value.size() > static_cast<std::size_t>(width)) value = value.substr(0, static_cast<std::size_t>(width));
    return trimTrailingBlanks(value);
}

// The order of TEXT COLLATE RTRIM: trailing blanks ignored, then bytes compared
// as unsigned values, a shorter text before a longer one it begins.
int compareTexts(std::string_view a, std::string_view b)
{
    a = trimTrailingBlanks(a);
    b = trimTrailingBlanks(b);
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string formatNumber(double value)
{
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec != std::errc()) return "0";
    return std::string(buffer.data(), end);
}

bool parseNumber(std::string_view text, double& value)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    text = trimTrailingBlanks(text);
    if (text.empty()) return false;
    if (text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::int32_t roundHalfEven(double value)
{
    if (!std::isfinite(value)) return 0;
    double r = std::nearbyint(value);  // the default rounding mode sends halves to even
    if (r > 2147483647.0) r = 2147483647.0;
    if (r < -2147483648.0) r = -2147483648.0;
    return static_cast<std::int32_t>(r);
}

struct Cell {
    std::string text;   // text fields: the stored form
    double number = 0;  // float fields
    bool null = true;   // float fields: empty
};

using Row = std::vector<Cell>;

// A key buffer or range bound over the index fields; the leading run of set
// fields is what it holds.
struct KeyBuffer {
    std::array<std::string, schema::maxIndexFields> values;
    std::array<bool, schema::maxIndexFields> set{};

    void clear() { set.fill(false); }
    int leading() const
    {
        int d = 0;
        while (d < schema::maxIndexFields && set[static_cast<std::size_t>(d)]) ++d;
        return d;
    }
};

enum class Op { None, Greater, GreaterEqual, Less, LessEqual };

struct Bind {
    std::array<std::string_view, schema::maxOrderFields> values;
    int count = 0;
};

}  // namespace

class Table::State {
public:
    State(Database& database, schema::ViewId view)
        : db(database.impl()), index(schema::view(view)), table(schema::table(index.table))
    {
        const std::size_t n = table.fields.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i) columns += ", ";
            columns += sqlName(table.fields[i].name);
        }
        from = " FROM " + sqlName(table.name) + " INDEXED BY " + sqlName(index.sqlName);
        for (int i = 0; i < index.orderCount; ++i) orderNames[static_cast<std::size_t>(i)] = sqlName(fieldName(index.order[i]));
        const schema::IndexDef& primary = table.primary();
        for (int i = 0; i < primary.fieldCount; ++i) {
            if (i) pkWhere += " AND ";
            pkWhere += sqlName(fieldName(primary.fields[i])) + " = ?" + std::to_string(n + 1 + i);
        }
        current.resize(n);
        edit.resize(n);
        written.assign(n, false);
    }

    std::string_view fieldName(int field) const { return table.fields[static_cast<std::size_t>(field)].name; }

    std::string tuple(int count) const
    {
        std::string s = "(";
        for (int i = 0; i < count; ++i) {
            if (i) s += ", ";
            s += orderNames[static_cast<std::size_t>(i)];
        }
        s += ')';
        return s;
    }

    static std::string params(int first, int count)
    {
        std::string s = "(";
        for (int i = 0; i < count; ++i) {
            if (i) s += ", ";
            s += '?';
            s += std::to_string(first + i);
        }
        s += ')';
        return s;
    }

    // SELECT of one row from a seek: ascending for None/Greater/GreaterEqual
    // with ascend, descending for Less/LessEqual (or None without ascend).
    sqlite3_stmt* seekStatement(Op op, int count, bool ascend, int limit)
    {
        const int opIndex = static_cast<int>(op);
        const int limitSlot = limit == 1 ? 0 : (limit == 2 ? 1 : 2);
        const std::size_t slot = static_cast<std::size_t>(((opIndex * 2 + (ascend ? 0 : 1)) * (schema::maxOrderFields + 1) + count) * 3 + limitSlot);
        sqlite3_stmt*& stmt = seekStatements[slot];
        if (stmt) return stmt;
        std::string sql = "SELECT " + columns + from;
        if (op != Op::None) {
            static constexpr std::array<const char*, 5> ops = {"", " > ", " >= ", " < ", " <= "};
            sql += " WHERE " + tuple(count) + ops[static_cast<std::size_t>(opIndex)] + params(1, count);
        }
        sql += " ORDER BY ";
        for (int i = 0; i < index.orderCount; ++i) {
            if (i) sql += ", ";
            sql += orderNames[static_cast<std::size_t>(i)];
            if (!ascend) sql += " DESC";
        }
        sql += " LIMIT " + std::to_string(limit);
        stmt = db.prepare(sql);
        return stmt;
    }

    void readRow(sqlite3_stmt* stmt, Row& row) const
    {
        for (std::size_t i = 0; i < table.fields.size(); ++i) {
            Cell& cell = row[i];
            const int column = static_cast<int>(i);
            if (table.fields[i].kind == FieldKind::Text) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
                const int bytes = sqlite3_column_bytes(stmt, column);
                if (text)
                    cell.text.assign(storedForm(std::string_view(text, static_cast<std::size_t>(bytes)), table.fields[i].width));
                else
                    cell.text.clear();
            } else {
                cell.null = sqlite3_column_type(stmt, column) == SQLITE_NULL;
                cell.number = cell.null ? 0.0 : sqlite3_column_double(stmt, column);
            }
        }
    }

    // Runs a seek and reads its first row into out; true when there was one.
    // With second, reads up to two rows and gives how many it read.
    int seek(Op op, const Bind& bind, bool ascend, Row& out, Row* second = nullptr)
    {
        sqlite3_stmt* stmt = seekStatement(op, op == Op::None ? 0 : bind.count, ascend, second ? 2 : 1);
        StatementReset reset(stmt);
        if (op != Op::None)
            for (int i = 0; i < bind.count; ++i) {
                const std::string_view v = bind.values[static_cast<std::size_t>(i)];
                sqlite3_bind_text(stmt, i + 1, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
            }
        int read = 0;
        for (Row* target : {&out, second}) {
            if (!target) break;
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) raiseSqlite(db.db, rc, "Cannot read table " + std::string(table.name));
            readRow(stmt, *target);
            ++read;
        }
        return read;
    }

    // Read-ahead: inside a transaction, a Next (Prior) reads the rows after
    // (before) the current one in one query and later moves the same way take
    // them from here. They are taken only while nothing can have changed them:
    // the same transaction still holds its read lock, no write went through
    // this connection, and the file shows no other user's commit.
    static constexpr int aheadLimit = 32;

    struct Stamp {
        std::uint64_t writes = 0;
        sqlite3_int64 changes = 0;
        unsigned int dataVersion = 0;
        bool operator==(const Stamp&) const = default;
    };

    Stamp stamp() const
    {
        Stamp st;
        st.writes = db.writeCount;
        st.changes = sqlite3_total_changes64(db.db);
        sqlite3_file_control(db.db, "main", SQLITE_FCNTL_DATA_VERSION, &st.dataVersion);
        return st;
    }

    bool inTransaction() const { return !sqlite3_get_autocommit(db.db); }

    void dropAhead() { aheadCount = 0; }

    // Fills the buffer from a seek past the current row; gives how many rows it read.
    int fillAhead(Op op, bool ascend)
    {
        aheadCount = 0;
        if (ahead.size() < static_cast<std::size_t>(aheadLimit)) {
            ahead.resize(static_cast<std::size_t>(aheadLimit));
            for (Row& row : ahead) row.resize(table.fields.size());
        }
        const Bind bind = bindOrder(current);
        sqlite3_stmt* stmt = seekStatement(op, bind.count, ascend, aheadLimit);
        StatementReset reset(stmt);
        for (int i = 0; i < bind.count; ++i) {
            const std::string_view v = bind.values[static_cast<std::size_t>(i)];
            sqlite3_bind_text(stmt, i + 1, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        }
        int read = 0;
        while (read < aheadLimit) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) raiseSqlite(db.db, rc, "Cannot read table " + std::string(table.name));
            readRow(stmt, ahead[static_cast<std::size_t>(read)]);
            ++read;
        }
        aheadCount = read;
        aheadNext = 0;
        aheadAscend = ascend;
        aheadComplete = read < aheadLimit;
        aheadStamp = stamp();
        return read;
    }

    // Whether the buffer still continues from the current row in this direction.
    bool aheadUsable(bool ascend) const
    {
        if (aheadCount == 0 || aheadAscend != ascend || aheadNext == 0 || !hasRow) return false;
        if (!inTransaction() || sqlite3_txn_state(db.db, "main") == SQLITE_TXN_NONE) return false;
        if (!(stamp() == aheadStamp)) return false;
        return sameOrderKey(current, ahead[static_cast<std::size_t>(aheadNext - 1)]);
    }

    Bind bindKey(const KeyBuffer& key) const
    {
        Bind b;
        b.count = key.leading();
        for (int i = 0; i < b.count; ++i) b.values[static_cast<std::size_t>(i)] = key.values[static_cast<std::size_t>(i)];
        return b;
    }

    Bind bindOrder(const Row& row) const
    {
        Bind b;
        b.count = index.orderCount;
        for (int i = 0; i < b.count; ++i)
            b.values[static_cast<std::size_t>(i)] = row[static_cast<std::size_t>(index.order[i])].text;
        return b;
    }

    // The row against a bound, over the bound's leading set fields.
    int compareToKey(const Row& row, const KeyBuffer& key) const
    {
        const int d = key.leading();
        for (int i = 0; i < d; ++i) {
            const int c = compareTexts(row[static_cast<std::size_t>(index.fields[i])].text, key.values[static_cast<std::size_t>(i)]);
            if (c != 0) return c;
        }
        return 0;
    }

    bool sameOrderKey(const Row& a, const Row& b) const
    {
        for (int i = 0; i < index.orderCount; ++i) {
            const std::size_t f = static_cast<std::size_t>(index.order[i]);
            if (compareTexts(a[f].text, b[f].text) != 0) return false;
        }
        return true;
    }

    bool afterStart(const Row& row) const { return !rangeApplied || compareToKey(row, rangeStart) >= 0; }
    bool beforeEnd(const Row& row) const { return !rangeApplied || compareToKey(row, rangeEnd) <= 0; }

    // The stricter of two lower bounds.
    static const KeyBuffer& higherLower(const KeyBuffer& a, const KeyBuffer& b)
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

    // Positioning primitives; each leaves hasRow and current consistent.
    bool firstRow(Row& out)
    {
        Bind bind;
        if (rangeApplied) bind = bindKey(rangeStart);
        const bool found = seek(bind.count ? Op::GreaterEqual : Op::None, bind, true, out) > 0;
        return found && beforeEnd(out);
    }

    bool lastRow(Row& out)
    {
        Bind bind;
        if (rangeApplied) bind = bindKey(rangeEnd);
        const bool found = seek(bind.count ? Op::LessEqual : Op::None, bind, false, out) > 0;
        return found && afterStart(out);
    }

    bool nearestRow(const KeyBuffer& key, Row& out)
    {
        const KeyBuffer& lower = rangeApplied ? higherLower(key, rangeStart) : key;
        const Bind bind = bindKey(lower);
        const bool found = seek(bind.count ? Op::GreaterEqual : Op::None, bind, true, out) > 0;
        return found && beforeEnd(out);
    }

    // Takes the row read into a scratch row as the current one; the scratch
    // keeps the old row's storage for the next read.
    void standOn(bool found, Row& row)
    {
        if (found) std::swap(current, row);
        hasRow = found;
    }

    void goFirst()
    {
        standOn(firstRow(scratch), scratch);
        bof = true;
        eof = !hasRow;
    }

    void goLast()
    {
        standOn(lastRow(scratch), scratch);
        eof = true;
        bof = !hasRow;
    }

    // Moves are resolved lazily where the platform's move would only be
    // overtaken by the caller's next one (ApplyRange before a count, Refresh
    // before a nearest find, Delete before a key find).
    enum class Pending {
        None,
        First,         // the first row of the range in force
        FirstRefreshed,  // the same, then Refresh: Eof and Bof both tell whether it has a row
        FirstOfSaved,  // the first row of the range that CancelRange lifted
        Resync,        // the current row's key (current holds it), as Refresh
    };

    void resolve()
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
        }
    }

    // Stands on the current row's key, else the next row, else the previous.
    void resync()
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

    void bindRow(sqlite3_stmt* stmt, const Row& row) const
    {
        for (std::size_t i = 0; i < table.fields.size(); ++i) {
            const int p = static_cast<int>(i) + 1;
            const Cell& cell = row[i];
            if (table.fields[i].kind == FieldKind::Text)
                sqlite3_bind_text(stmt, p, cell.text.data(), static_cast<int>(cell.text.size()), SQLITE_STATIC);
            else if (cell.null)
                sqlite3_bind_null(stmt, p);
            else
                sqlite3_bind_double(stmt, p, cell.number);
        }
    }

    void bindPrimaryKey(sqlite3_stmt* stmt, const Row& row, int first) const
    {
        const schema::IndexDef& primary = table.primary();
        for (int i = 0; i < primary.fieldCount; ++i) {
            const std::string& v = row[static_cast<std::size_t>(primary.fields[i])].text;
            sqlite3_bind_text(stmt, first + i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        }
    }

    int runWrite(sqlite3_stmt* stmt, std::string_view what)
    {
        StatementReset reset(stmt);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) raiseSqlite(db.db, rc, std::string(what) + " in table " + std::string(table.name));
        return sqlite3_changes(db.db);
    }

    sqlite3_stmt* insertStatement()
    {
        if (!insertStmt) {
            std::string sql = "INSERT INTO " + sqlName(table.name) + " (" + columns + ") VALUES " +
                              params(1, static_cast<int>(table.fields.size()));
            insertStmt = db.prepare(sql);
        }
        return insertStmt;
    }

    // Whether Post must write a field of the row being edited: written since
    // Edit and no longer what Edit found there. A field left alone keeps what
    // another user may have committed to it meanwhile.
    bool changedByEdit(std::size_t field) const
    {
        if (!written[field]) return false;
        const Cell& now = edit[field];
        const Cell& before = current[field];
        if (table.fields[field].kind == FieldKind::Text) return now.text != before.text;
        if (now.null != before.null) return true;
        return !now.null && std::memcmp(&now.number, &before.number, sizeof now.number) != 0;
    }

    // UPDATE of the changed fields (bound by column number, as bindRow does)
    // that gives the row back as stored. With no field changed it still
    // writes the row, unchanged, so that a Post is always a write: it waits
    // for another writer and counts as the table's last write.
    sqlite3_stmt* updateStatement()
    {
        std::string sql = "UPDATE " + sqlName(table.name) + " SET ";
        bool any = false;
        for (std::size_t i = 0; i < table.fields.size(); ++i) {
            if (!changedByEdit(i)) continue;
            if (any) sql += ", ";
            sql += sqlName(table.fields[i].name) + " = ?" + std::to_string(i + 1);
            any = true;
        }
        if (!any) {
            const std::string first = sqlName(fieldName(table.primary().fields[0]));
            sql += first + " = " + first;
        }
        sql += " WHERE " + pkWhere + " RETURNING " + columns;
        return db.prepare(sql);
    }

    // Runs a statement that gives back at most one row, into out.
    bool runReturning(sqlite3_stmt* stmt, Row& out, std::string_view what)
    {
        StatementReset reset(stmt);
        int rc = sqlite3_step(stmt);
        bool found = false;
        if (rc == SQLITE_ROW) {
            readRow(stmt, out);
            found = true;
            rc = sqlite3_step(stmt);
        }
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) raiseSqlite(db.db, rc, std::string(what) + " in table " + std::string(table.name));
        return found;
    }

    sqlite3_stmt* deleteStatement()
    {
        if (!deleteStmt) {
            // Parameters numbered as in the update, after the row's columns.
            std::string where = pkWhere;
            deleteStmt = db.prepare("DELETE FROM " + sqlName(table.name) + " WHERE " + where);
        }
        return deleteStmt;
    }

    sqlite3_stmt* byKeyStatement()
    {
        if (!byKeyStmt) {
            byKeyStmt = db.prepare("SELECT " + columns + " FROM " + sqlName(table.name) + " WHERE " + pkWhere + " LIMIT 1");
        }
        return byKeyStmt;
    }

    sqlite3_stmt* countStatement(int startCount, int endCount)
    {
        sqlite3_stmt*& stmt = countStatements[static_cast<std::size_t>(startCount * (schema::maxIndexFields + 1) + endCount)];
        if (stmt) return stmt;
        std::string sql = "SELECT count(*) FROM " + sqlName(table.name);
        if (startCount || endCount) sql += " INDEXED BY " + sqlName(index.sqlName) + " WHERE ";
        if (startCount) sql += tuple(startCount) + " >= " + params(1, startCount);
        if (startCount && endCount) sql += " AND ";
        if (endCount) sql += tuple(endCount) + " <= " + params(startCount + 1, endCount);
        stmt = db.prepare(sql);
        return stmt;
    }

    // Where field writes go: the key buffer or a range bound during key entry.
    KeyBuffer* keyTarget = nullptr;

    Database::Impl& db;
    const schema::IndexDef& index;
    const schema::TableDef& table;
    std::string columns;
    std::string from;
    std::string pkWhere;  // primary key = ?, numbered after the row's columns
    std::array<std::string, schema::maxOrderFields> orderNames;
    std::array<sqlite3_stmt*, 5 * 2 * (schema::maxOrderFields + 1) * 3> seekStatements{};
    std::array<sqlite3_stmt*, (schema::maxIndexFields + 1) * (schema::maxIndexFields + 1)> countStatements{};
    sqlite3_stmt* insertStmt = nullptr;
    sqlite3_stmt* updateStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    sqlite3_stmt* byKeyStmt = nullptr;

    TableMode mode = TableMode::Inactive;
    bool hasRow = false;
    bool eof = true;
    bool bof = true;
    Row current;
    Row edit;     // the row being inserted or edited
    std::vector<bool> written;  // the fields of edit written since Edit
    Row scratch;  // the row a seek reads into
    Row scratch2;
    KeyBuffer key;
    KeyBuffer rangeStart;  // the bounds in force since the last ApplyRange
    KeyBuffer rangeEnd;
    // The bounds being written; they limit the view only from ApplyRange on.
    KeyBuffer editStart;
    KeyBuffer editEnd;
    bool rangeApplied = false;
    Pending pending = Pending::None;
    std::vector<Row> ahead;  // the read-ahead rows, in the order of the move
    int aheadCount = 0;
    int aheadNext = 0;       // the next row to hand out; the one before is current
    bool aheadAscend = true;
    bool aheadComplete = false;  // the seek ran out of rows before the limit
    Stamp aheadStamp;
    KeyBuffer savedStart;  // for Pending::FirstOfSaved
    KeyBuffer savedEnd;
};

Table::Table(Database& database, schema::ViewId view)
    : database_(database), view_(view), state_(std::make_unique<State>(database, view))
{
    state_->scratch.resize(state_->table.fields.size());
    state_->scratch2.resize(state_->table.fields.size());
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
    s.dropAhead();
    if (s.mode != TableMode::Inactive) return;
    s.db.checkTable(s.table);
    if (!s.db.schemaObjectExists("index", s.index.sqlName))
        throw DbError(DbErrorKind::MissingIndex, "Index " + std::string(s.index.name) + " of table " +
                                                     std::string(s.table.name) + " does not exist");
    s.rangeApplied = false;
    s.key.clear();
    s.rangeStart.clear();
    s.rangeEnd.clear();
    s.editStart.clear();
    s.editEnd.clear();
    s.keyTarget = nullptr;
    s.mode = TableMode::Browse;
    s.hasRow = false;
    s.pending = State::Pending::First;
}

void Table::Close()
{
    State& s = *state_;
    s.dropAhead();
    s.mode = TableMode::Inactive;
    s.hasRow = false;
    s.eof = s.bof = true;
    s.rangeApplied = false;
    s.keyTarget = nullptr;
    s.pending = State::Pending::None;
}

namespace {

// Leaves key entry as the platform did before a move; a pending insert or
// edit must be posted or cancelled first.
void toBrowse(Table::State& s, const schema::IndexDef& index)
{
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

}  // namespace

void Table::Refresh()
{
    State& s = *state_;
    s.dropAhead();
    toBrowse(s, s.index);
    // The pending move then the refresh, exactly as when the move had run.
    if (s.pending == State::Pending::None)
        s.pending = State::Pending::Resync;
    else if (s.pending == State::Pending::First)
        s.pending = State::Pending::FirstRefreshed;
}

void Table::SetKey()
{
    State& s = *state_;
    s.dropAhead();
    toBrowse(s, s.index);
    s.key.clear();
    s.keyTarget = &s.key;
    s.mode = TableMode::SetKey;
}

bool Table::GotoKey()
{
    State& s = *state_;
    s.dropAhead();
    toBrowse(s, s.index);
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
    s.dropAhead();
    toBrowse(s, s.index);
    s.pending = State::Pending::None;
    if (s.nearestRow(s.key, s.scratch))
        s.standOn(true, s.scratch);
    else
        s.standOn(s.lastRow(s.scratch), s.scratch);
    s.eof = s.bof = !s.hasRow;
}

void Table::SetRangeStart()
{
    State& s = *state_;
    s.dropAhead();
    toBrowse(s, s.index);
    s.editStart.clear();
    s.keyTarget = &s.editStart;
    s.mode = TableMode::SetKey;
}

void Table::SetRangeEnd()
{
    State& s = *state_;
    s.dropAhead();
    toBrowse(s, s.index);
    s.editEnd.clear();
    s.keyTarget = &s.editEnd;
    s.mode = TableMode::SetKey;
}

void Table::EditRangeStart()
{
    State& s = *state_;
    s.dropAhead();
    toBrowse(s, s.index);
    s.keyTarget = &s.editStart;
    s.mode = TableMode::SetKey;
}

void Table::EditRangeEnd()
{
    State& s = *state_;
    s.dropAhead();
    toBrowse(s, s.index);
    s.keyTarget = &s.editEnd;
    s.mode = TableMode::SetKey;
}

void Table::ApplyRange()
{
    State& s = *state_;
    s.dropAhead();
    toBrowse(s, s.index);
    s.rangeStart = s.editStart;
    s.rangeEnd = s.editEnd;
    s.rangeApplied = true;
    s.pending = State::Pending::First;
}

void Table::CancelRange()
{
    State& s = *state_;
    s.dropAhead();
    toBrowse(s, s.index);
    if (!s.rangeApplied) return;
    // A Refresh or Delete not yet resolved falls back to the previous row
    // within the range, not beyond it: find that row before the range goes.
    if (s.pending == State::Pending::Resync) s.resolve();
    if (s.pending == State::Pending::First || s.pending == State::Pending::FirstRefreshed) {
        // Not yet on the range's first row: remember the range to find it.
        s.savedStart = s.rangeStart;
        s.savedEnd = s.rangeEnd;
        s.pending = State::Pending::FirstOfSaved;
    } else if (s.pending == State::Pending::None) {
        s.pending = State::Pending::Resync;
    }
    s.rangeApplied = false;
}

void Table::First()
{
    State& s = *state_;
    s.dropAhead();
    toBrowse(s, s.index);
    s.pending = State::Pending::None;
    s.goFirst();
}

void Table::Last()
{
    State& s = *state_;
    s.dropAhead();
    toBrowse(s, s.index);
    s.pending = State::Pending::None;
    s.goLast();
}

void Table::Next()
{
    State& s = *state_;
    toBrowse(s, s.index);
    if (s.pending == State::Pending::Resync && s.hasRow && s.afterStart(s.current)) {
        // Refresh and Next in one query: of the rows at or after the old key,
        // Refresh would stand on the first and Next move to the second.
        s.dropAhead();
        s.pending = State::Pending::None;
        const int read = s.seek(Op::GreaterEqual, s.bindOrder(s.current), true, s.scratch, &s.scratch2);
        if (read == 2 && s.beforeEnd(s.scratch2)) {
            s.standOn(true, s.scratch2);
            s.eof = s.bof = false;
        } else if (read >= 1 && s.beforeEnd(s.scratch)) {
            s.standOn(true, s.scratch);
            s.eof = true;
            s.bof = false;
        } else {
            s.goLast();
        }
        return;
    }
    if (s.pending != State::Pending::None) s.dropAhead();
    s.resolve();
    if (!s.hasRow || !s.afterStart(s.current)) {
        s.dropAhead();
        s.goFirst();
        s.bof = !s.hasRow;
        return;
    }
    if (s.aheadUsable(true)) {
        if (s.aheadNext < s.aheadCount) {
            const Row& row = s.ahead[static_cast<std::size_t>(s.aheadNext)];
            if (s.beforeEnd(row)) {
                s.current = row;
                ++s.aheadNext;
                s.eof = s.bof = false;
                return;
            }
            // The next row lies past the range end: as the seek would find.
            s.dropAhead();
            s.goLast();
            return;
        }
        if (s.aheadComplete) {
            s.dropAhead();
            s.goLast();
            return;
        }
    }
    s.dropAhead();
    if (s.inTransaction()) {
        if (s.fillAhead(Op::Greater, true) > 0 && s.beforeEnd(s.ahead[0])) {
            s.current = s.ahead[0];
            s.aheadNext = 1;
            s.eof = s.bof = false;
            return;
        }
        s.dropAhead();
        s.goLast();
        return;
    }
    if (s.seek(Op::Greater, s.bindOrder(s.current), true, s.scratch) > 0 && s.beforeEnd(s.scratch)) {
        s.standOn(true, s.scratch);
        s.eof = s.bof = false;
        return;
    }
    // At the end: stay on the last row (the current one, unless it is gone).
    s.goLast();
}

void Table::Prior()
{
    State& s = *state_;
    toBrowse(s, s.index);
    if (s.pending == State::Pending::Resync && s.hasRow && s.beforeEnd(s.current) && s.afterStart(s.current)) {
        // Refresh and Prior in one query while the row is still stored: the
        // first row at or before its key is the row itself.
        s.dropAhead();
        const int read = s.seek(Op::LessEqual, s.bindOrder(s.current), false, s.scratch, &s.scratch2);
        if (read >= 1 && s.sameOrderKey(s.scratch, s.current)) {
            s.pending = State::Pending::None;
            if (read == 2 && s.afterStart(s.scratch2)) {
                s.standOn(true, s.scratch2);
                s.eof = s.bof = false;
            } else {
                s.standOn(true, s.scratch);
                s.bof = true;
                s.eof = false;
            }
            return;
        }
    }
    if (s.pending != State::Pending::None) s.dropAhead();
    s.resolve();
    if (!s.hasRow || !s.beforeEnd(s.current)) {
        s.dropAhead();
        s.goLast();
        s.eof = !s.hasRow;
        return;
    }
    if (s.aheadUsable(false)) {
        if (s.aheadNext < s.aheadCount) {
            const Row& row = s.ahead[static_cast<std::size_t>(s.aheadNext)];
            if (s.afterStart(row)) {
                s.current = row;
                ++s.aheadNext;
                s.eof = s.bof = false;
                return;
            }
            // The row before lies ahead of the range start: as the seek would find.
            s.dropAhead();
            s.goFirst();
            return;
        }
        if (s.aheadComplete) {
            s.dropAhead();
            s.goFirst();
            return;
        }
    }
    s.dropAhead();
    if (s.inTransaction()) {
        if (s.fillAhead(Op::Less, false) > 0 && s.afterStart(s.ahead[0])) {
            s.current = s.ahead[0];
            s.aheadNext = 1;
            s.eof = s.bof = false;
            return;
        }
        s.dropAhead();
        s.goFirst();
        return;
    }
    if (s.seek(Op::Less, s.bindOrder(s.current), false, s.scratch) > 0 && s.afterStart(s.scratch)) {
        s.standOn(true, s.scratch);
        s.eof = s.bof = false;
        return;
    }
    s.goFirst();
}

bool Table::Eof() const
{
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

std::int64_t Table::RecordCount()
{
    State& s = *state_;
    if (s.mode == TableMode::Inactive) raiseClosed(s.index);
    const int startCount = s.rangeApplied ? s.rangeStart.leading() : 0;
    const int endCount = s.rangeApplied ? s.rangeEnd.leading() : 0;
    sqlite3_stmt* stmt = s.countStatement(startCount, endCount);
    StatementReset reset(stmt);
    for (int i = 0; i < startCount; ++i) {
        const std::string& v = s.rangeStart.values[static_cast<std::size_t>(i)];
        sqlite3_bind_text(stmt, i + 1, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    for (int i = 0; i < endCount; ++i) {
        const std::string& v = s.rangeEnd.values[static_cast<std::size_t>(i)];
        sqlite3_bind_text(stmt, startCount + i + 1, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) raiseSqlite(s.db.db, rc, "Cannot count the rows of table " + std::string(s.table.name));
    return sqlite3_column_int64(stmt, 0);
}

void Table::Insert()
{
    State& s = *state_;
    s.dropAhead();
    toBrowse(s, s.index);
    for (Cell& cell : s.edit) {
        cell.text.clear();
        cell.number = 0;
        cell.null = true;
    }
    s.mode = TableMode::Insert;
}

void Table::Edit()
{
    State& s = *state_;
    s.dropAhead();
    toBrowse(s, s.index);
    s.resolve();
    if (!s.hasRow) raiseState(s.index, "There is no current row to edit");
    // No lock and no re-read: the row was read by the move that found it.
    // Post writes the fields changed since, by the primary key, and fails
    // when that row is gone.
    s.edit = s.current;
    s.written.assign(s.written.size(), false);
    s.mode = TableMode::Edit;
}

void Table::Post()
{
    State& s = *state_;
    s.dropAhead();
    if (s.mode == TableMode::Inactive) raiseClosed(s.index);
    if (s.mode == TableMode::SetKey) {
        s.mode = TableMode::Browse;
        s.keyTarget = nullptr;
        return;
    }
    if (s.mode == TableMode::Browse) return;
    if (s.mode == TableMode::Insert) {
        sqlite3_stmt* stmt = s.insertStatement();
        s.bindRow(stmt, s.edit);
        s.runWrite(stmt, "Cannot insert the row");
        std::swap(s.current, s.edit);
    } else {
        // The row as stored afterwards, with other users' changes to the
        // fields this edit left alone.
        sqlite3_stmt* stmt = s.updateStatement();
        s.bindRow(stmt, s.edit);
        s.bindPrimaryKey(stmt, s.current, static_cast<int>(s.table.fields.size()) + 1);
        if (!s.runReturning(stmt, s.scratch, "Cannot update the row"))
            throw DbError(DbErrorKind::RowGone, "The row was deleted or changed by another user (" +
                                                    std::string(s.table.name) + ")");
        std::swap(s.current, s.scratch);
    }
    s.pending = State::Pending::None;
    s.hasRow = true;
    s.eof = s.bof = false;
    s.mode = TableMode::Browse;
}

void Table::Cancel()
{
    State& s = *state_;
    s.dropAhead();
    if (s.mode == TableMode::Inactive) return;
    s.mode = TableMode::Browse;
    s.keyTarget = nullptr;
}

void Table::Delete()
{
    State& s = *state_;
    s.dropAhead();
    if (s.mode == TableMode::Insert || s.mode == TableMode::Edit) {
        const bool inserting = s.mode == TableMode::Insert;
        s.mode = TableMode::Browse;
        if (inserting) return;
    }
    toBrowse(s, s.index);
    s.resolve();
    if (!s.hasRow) raiseState(s.index, "There is no current row to delete");
    sqlite3_stmt* stmt = s.deleteStatement();
    s.bindPrimaryKey(stmt, s.current, static_cast<int>(s.table.fields.size()) + 1);
    if (s.runWrite(stmt, "Cannot delete the row") == 0)
        throw DbError(DbErrorKind::RowGone, "The row was deleted or changed by another user (" +
                                                std::string(s.table.name) + ")");
    // On the next row after the deleted one's key, else on the previous.
    s.pending = State::Pending::Resync;
}

// A file the user may only read is opened read-only by SQLite.
bool Table::CanModify() const
{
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

std::string Table::fieldText(int field) const
{
    State& s = *state_;
    checkField(s.table, field);
    const schema::FieldDef& def = s.table.fields[static_cast<std::size_t>(field)];
    const Cell* cell = nullptr;
    if (s.mode == TableMode::SetKey) {
        const int k = keyPosition(s.index, field);
        if (k >= 0) {
            std::string text = s.keyTarget->set[static_cast<std::size_t>(k)] ? s.keyTarget->values[static_cast<std::size_t>(k)] : std::string();
            text.resize(static_cast<std::size_t>(def.width), ' ');
            return text;
        }
    }
    if (s.mode == TableMode::Insert || s.mode == TableMode::Edit) {
        cell = &s.edit[static_cast<std::size_t>(field)];
    } else if (s.mode != TableMode::Inactive) {
        s.resolve();
        if (s.hasRow) cell = &s.current[static_cast<std::size_t>(field)];
    }
    if (def.kind == FieldKind::Float) return (!cell || cell->null) ? std::string() : formatNumber(cell->number);
    std::string text = cell ? cell->text : std::string();
    text.resize(static_cast<std::size_t>(def.width), ' ');
    return text;
}

double Table::fieldFloat(int field) const
{
    State& s = *state_;
    checkField(s.table, field);
    const schema::FieldDef& def = s.table.fields[static_cast<std::size_t>(field)];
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
    return (!cell || cell->null) ? 0.0 : cell->number;
}

std::int32_t Table::fieldInteger(int field) const { return roundHalfEven(fieldFloat(field)); }

void Table::setFieldText(int field, std::string_view value)
{
    State& s = *state_;
    checkField(s.table, field);
    const schema::FieldDef& def = s.table.fields[static_cast<std::size_t>(field)];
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
    } else {
        double number = 0;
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

std::string Table::fieldText(std::string_view name) const { return fieldText(fieldNumber(name)); }
double Table::fieldFloat(std::string_view name) const { return fieldFloat(fieldNumber(name)); }
std::int32_t Table::fieldInteger(std::string_view name) const { return fieldInteger(fieldNumber(name)); }
void Table::setFieldText(std::string_view name, std::string_view value) { setFieldText(fieldNumber(name), value); }
void Table::setFieldFloat(std::string_view name, double value) { setFieldFloat(fieldNumber(name), value); }
void Table::setFieldInteger(std::string_view name, std::int32_t value) { setFieldInteger(fieldNumber(name), value); }

}  // namespace zintu::platform
