#include "dravel/operations.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "common/message_boxes.h"
#include "dravel/ask_yes_no_all.h"
#include "dravel/export_lines.h"
#include "dravel/float_text.h"
#include "dravel/table_units.h"
#include "platform/table.h"

namespace zintu::dravel {

OperationError::~OperationError() = default;

namespace {

namespace fs = std::filesystem;
using platform::Database;
using platform::DbError;
using platform::DbErrorKind;

// Error boxes and exported values are both cut to this many characters.
constexpr std::size_t boxTextWidth = 255;
constexpr std::size_t exportValueWidth = 255;
// A line is read as four pieces of 255 characters; the rest is dropped.
constexpr std::size_t importLineWidth = 1020;

// Keeps the first `width` bytes; a shorter text comes back unchanged.
std::string cut(std::string text, std::size_t width)
{
    if (text.size() > width) text.resize(width);
    return text;
}

std::string withoutTrailingBlanks(std::string_view s)
{
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// Only ASCII letters fold, so "Név" and "NÉV" stay different; any byte outside a-z is compared as
// it stands.
bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The tag of a line: case counts, trailing blanks do not.
bool sameTag(std::string_view a, std::string_view b)
{
    return withoutTrailingBlanks(a) == withoutTrailingBlanks(b);
}

// Throws instead of returning null, so every public method below stops on an unknown table number
// before it opens the database.
const TableUnit& unitFor(int tableNumber)
{
    const TableUnit* unit = unitByNumber(tableNumber);
    if (!unit) throw OperationError("There is no table number " + std::to_string(tableNumber));
    return *unit;
}

// Doubles each inner quote so the name is a valid SQL identifier: a"b becomes "a""b".
std::string quotedName(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    out += '"';
    return out;
}

// The mask keeps only the primary result code, so extended codes such as a unique or not-null
// failure still land on SQLITE_CONSTRAINT. Every path ends in a throw.
[[noreturn]] void raiseSqlite(sqlite3* db, int rc, const std::string& context)
{
    DbErrorKind kind = DbErrorKind::Other;
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        kind = DbErrorKind::DuplicateKey;
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        kind = DbErrorKind::Busy;
        break;
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        kind = DbErrorKind::Io;
        break;
    default:
        break;
    }
    throw DbError(kind, context + ": " + sqlite3_errmsg(db));
}

// One prepared statement, finalized when it leaves scope.
class Statement {
public:
    // A failed prepare throws at once, so a constructed Statement always holds a prepared handle.
    Statement(sqlite3* db, const std::string& sql) : db_(db)
    {
        const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr);
        if (rc != SQLITE_OK) raiseSqlite(db, rc, "Cannot prepare " + sql);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    // SQLITE_ROW, SQLITE_DONE, or the failing code (the statement is then
    // reset, so it can run again).
    int step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) sqlite3_reset(stmt_);
        return rc;
    }
    // Clearing the bindings makes any parameter not bound again run as NULL, so a reused statement
    // cannot carry a value over from its last row.
    void reset()
    {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    void bindText(int n, std::string_view text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end right after this call.
        sqlite3_bind_text(stmt_, n, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bindFloat(int n, double value) { sqlite3_bind_double(stmt_, n, value); }
    void bindNull(int n) { sqlite3_bind_null(stmt_, n); }
    void bindRowId(int n, sqlite3_int64 id) { sqlite3_bind_int64(stmt_, n, id); }
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A column of the table as the database holds it now, which may be an
// earlier definition than the description's.
struct Column {
    std::string name;
    enum class Kind { Text, Float, Other } kind = Kind::Other;
    std::size_t width = 255;  // the description's width when it knows the field
};

// The declared type is upper-cased before it is matched. "VARCHAR(30)" or "TEXT" gives Text, and
// exactly "REAL", "FLOAT" or "DOUBLE" gives Float. Anything else, such as "INTEGER" or "DOUBLE
// PRECISION", gives Other. Text width comes from the description only when it lists the column as
// a text field; otherwise it stays 255.
std::vector<Column> columnsOf(Database& database, const schema::TableDef& table)
{
    Statement info(database.connection(), "PRAGMA table_info(" + quotedName(table.name) + ")");
    std::vector<Column> columns;
    int rc;
    while ((rc = info.step()) == SQLITE_ROW) {
        Column column;
        column.name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
        std::string type = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2));
        for (char& c : type)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (type.rfind("TEXT", 0) == 0 || type.find("CHAR") != std::string::npos)
            column.kind = Column::Kind::Text;
        else if (type == "REAL" || type == "FLOAT" || type == "DOUBLE")
            column.kind = Column::Kind::Float;
        const int field = table.fieldIndex(column.name);
        if (field >= 0 && table.fields[static_cast<std::size_t>(field)].kind == schema::FieldKind::Text)
            column.width = static_cast<std::size_t>(table.fields[static_cast<std::size_t>(field)].width);
        columns.push_back(std::move(column));
    }
    if (rc != SQLITE_DONE) raiseSqlite(database.connection(), rc, "Cannot read the columns of " + std::string(table.name));
    // table_info returns no rows for a table that does not exist, so an empty list is reported as
    // a missing table and not as a table with no columns.
    if (columns.empty())
        throw DbError(DbErrorKind::MissingTable,
                      "Table " + std::string(table.name) + " does not exist in " + database.path());
    return columns;
}

// The columns of the table's primary index as the database holds it, else
// the description's key fields that the table has.
std::vector<std::size_t> primaryKeyColumns(Database& database, const schema::TableDef& table,
                                           const std::vector<Column>& columns)
{
    // Names are matched exactly here, case included, unlike the header matching of the import.
    auto columnNumber = [&](std::string_view name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name == name) return i;
        return std::nullopt;
    };
    std::vector<std::size_t> key;
    Statement info(database.connection(), "PRAGMA index_info(" + quotedName(table.primary().sqlName) + ")");
    int rc;
    while ((rc = info.step()) == SQLITE_ROW) {
        // index_info gives a null name for an expression or rowid part; such parts, and names that
        // match no live column, are left out of the key.
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2));
        if (const auto n = name ? columnNumber(name) : std::nullopt) key.push_back(*n);
    }
    if (rc != SQLITE_DONE) raiseSqlite(database.connection(), rc, "Cannot read the index of " + std::string(table.name));
    // index_info returns no rows when the index is absent, which happens after DeleteIndexFiles,
    // for example. The key then falls back to the description's key fields that the table still
    // has.
    if (key.empty()) {
        const schema::IndexDef& primary = table.primary();
        for (int i = 0; i < primary.fieldCount; ++i)
            if (const auto n = columnNumber(table.fields[static_cast<std::size_t>(primary.fields[i])].name))
                key.push_back(*n);
    }
    return key;
}

bool databaseFileExists(const std::string& dataDirectory)
{
    // Goes through the error_code overload, so a missing or unreadable path gives false instead of
    // throwing.
    std::error_code error;
    return fs::is_regular_file(fs::path(dataDirectory + std::string(Database::fileName)), error);
}

// "hh:mm AM mm/dd/yyyy" in local time.
std::string lastUsedText(std::chrono::system_clock::time_point when)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 01 PM.
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d %s %02d/%02d/%04d", hour, local.tm_min, local.tm_hour < 12 ? "AM" : "PM",
                  local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return text;
}

// A file written beside its final name and moved over it only when whole,
// so the last good file survives every failure before that.
class ReplacingFile {
public:
    // Each process gets its own temporary name, e.g. "/d/T.exp" writes "/d/T.exp.4711.tmp", so two
    // programs exporting the same table do not write into one file.
    explicit ReplacingFile(std::string finalPath)
        : finalPath_(std::move(finalPath)), tempPath_(finalPath_ + "." + std::to_string(::getpid()) + ".tmp")
    {
        out_.open(tempPath_, std::ios::binary | std::ios::trunc);
    }
    // Unless replace() finished, the temporary file is removed and the final name keeps its old
    // content, on every exception path as well.
    ~ReplacingFile()
    {
        if (!replaced_) {
            out_.close();
            std::error_code ignored;
            fs::remove(tempPath_, ignored);
        }
    }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool isOpen() const { return out_.is_open(); }
    std::ofstream& stream() { return out_; }

    // The stream state is read before close() and checked again after it, so a write error found
    // either at flush or at close throws before the rename. After a throw, replaced_ stays false
    // and the destructor deletes the temporary file.
    void replace()
    {
        out_.flush();
        const bool written = static_cast<bool>(out_);
        out_.close();
        if (!written || out_.fail()) throw OperationError("Cannot write the export file " + finalPath_);
        std::error_code error;
        fs::rename(tempPath_, finalPath_, error);
        if (error) throw OperationError("Cannot replace the export file " + finalPath_ + ": " + error.message());
        replaced_ = true;
    }

private:
    std::string finalPath_;
    std::string tempPath_;
    std::ofstream out_;
    bool replaced_ = false;
};

// Creates the table's export file beside its final name; nullptr, after the
// error box, when it cannot be created (the previous file then stays).
std::unique_ptr<ReplacingFile> createExportFile(const TableUnit& unit, const std::string& dataDirectory)
{
    // The export file is created before any database is opened, so a directory that cannot be
    // written stops the export without touching the table.
    const std::string path = dataDirectory + std::string(unit.name()) + ".exp";
    auto file = std::make_unique<ReplacingFile>(path);
    if (file->isOpen()) return file;
    common::ErrorBoxAt(100, 100, cut("Unable to create export file " + path, boxTextWidth));
    return nullptr;
}

// Writes every row of the table to the file and puts it in place of the
// previous export file.
void writeExport(ReplacingFile& file, const TableUnit& unit, Database& database)
{
    const std::string name(unit.name());
    const std::string path = database.directory() + name + ".exp";
    const std::vector<Column> columns = columnsOf(database, *unit.table);
    const std::vector<std::size_t> key = primaryKeyColumns(database, *unit.table, columns);

    std::ofstream& out = file.stream();
    // Every line starts with the quoted table name, which the import uses to tell its lines from
    // any others.
    const std::string tag = "\"" + name + "\",";
    out << tag;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // An Other column writes no name but keeps its comma, so positions still line up with the
        // rows. Columns A (text), B (other) and C (float) give "T","A",,"C". The import finds no
        // column for the empty name and skips that position. The box appears once per such column,
        // not once per row.
        if (columns[i].kind != Column::Kind::Other)
            out << '"' << columns[i].name << '"';
        else
            common::ErrorBoxAt(100, 100,
                               cut("Table " + name + " field " + columns[i].name +
                                       " is of a type that cannot be exported.",
                                   boxTextWidth));
        if (i + 1 < columns.size()) out << ',';
    }
    out << "\r\n";

    // Rows come out in key order, or in rowid order when there is no key, so two exports of the
    // same rows give the same file.
    std::string sql = "SELECT * FROM " + quotedName(name);
    for (std::size_t i = 0; i < key.size(); ++i) sql += (i ? ", " : " ORDER BY ") + quotedName(columns[key[i]].name);
    if (key.empty()) sql += " ORDER BY rowid";
    Statement rows(database.connection(), sql);
    int rc;
    std::string line;
    while ((rc = rows.step()) == SQLITE_ROW) {
        line = tag;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int n = static_cast<int>(i);
            if (columns[i].kind != Column::Kind::Other) {
                std::string value;
                const int stored = sqlite3_column_type(rows.get(), n);
                // A NULL cell is written as "", which the import reads back as NULL for a float
                // column and as an empty text otherwise.
                if (stored != SQLITE_NULL) {
                    // A text in a float column is written as it is, so the
                    // import refuses it rather than turning it into 0.
                    if (columns[i].kind == Column::Kind::Float && stored != SQLITE_TEXT && stored != SQLITE_BLOB) {
                        // An integer stored in a float column also takes this branch and is
                        // written in float form.
                        value = GeneralFloatText(sqlite3_column_double(rows.get(), n));
                    } else {
                        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), n));
                        value.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), n)));
                    }
                }
                line += '"';
                // Cut to 255 before scrubbing, so the limit applies to the stored value and not to
                // its scrubbed form.
                line += ScrubForExportText(cut(std::move(value), exportValueWidth));
                line += '"';
            }
            if (i + 1 < columns.size()) line += ',';
        }
        line += "\r\n";
        out << line;
        // Checked after each row so that a full disk stops the export early. The throw skips
        // replace(), and the previous export file stays.
        if (!out) throw OperationError("Cannot write the export file " + path);
    }
    if (rc != SQLITE_DONE) raiseSqlite(database.connection(), rc, "Cannot read table " + name);
    file.replace();
}

// The import of one export file into the table, inside one transaction of
// `database` (a savepoint when the caller holds one already). Nothing is
// committed when an error leaves it. No box is shown here.
class Importer {
public:
    Importer(const TableUnit& unit, Database& database)
        : unit_(unit), table_(*unit.table), database_(database), db_(database.connection()),
          columns_(columnsOf(database, table_)), key_(primaryKeyColumns(database, table_, columns_))
    {
        std::string sql = "INSERT INTO " + quotedName(table_.name) + " (";
        std::string values;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            sql += (i ? ", " : "") + quotedName(columns_[i].name);
            values += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + values + ")";
        insert_ = std::make_unique<Statement>(db_, sql);
    }

    // Inside the caller's transaction when it holds one: a savepoint there
    // would make every row's write far slower.
    ImportCounts run(std::istream& in, bool inCallersTransaction = false)
    {
        std::optional<platform::Transaction> transaction;
        if (!inCallersTransaction) transaction.emplace(database_);
        ImportCounts counts;
        std::string line;
        while (std::getline(in, line)) {
            ++counts.linesRead;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > importLineWidth) line.resize(importLineWidth);
            if (!counts.headerFound) {
                // The header is the first line that yields any field.
                for (std::string& field : SplitExportLine(line)) header_.push_back(std::move(field));
                if (!header_.empty() && sameTag(header_.front(), unit_.name())) {
                    counts.headerFound = true;
                    matchHeader();
                }
                continue;
            }
            std::vector<std::string> values = SplitExportLine(line);
            if (values.empty() || !sameTag(values.front(), unit_.name())) continue;
            for (std::string& value : values) value = ScrubForImportText(value);
            if (addRow(values))
                ++counts.rowsAdded;
            else if (updateRow(values))
                ++counts.rowsUpdated;
            else
                ++counts.linesLeftOut;
        }
        if (in.bad()) throw OperationError("Cannot read the import file of table " + std::string(unit_.name()));
        if (transaction) transaction->commit();
        return counts;
    }

private:
    // A cell of a row being written: unset (empty in the table), a text or a
    // float.
    struct Cell {
        bool set = false;
        bool isNull = true;
        std::string text;
        double number = 0;
    };

    void matchHeader()
    {
        // The header's column for each table column (the later one wins when
        // a name repeats), and the table's columns the header lacks.
        headerColumn_.assign(header_.size(), std::nullopt);
        std::vector<bool> named(columns_.size(), false);
        // Position 0 of the header is the tag, so column matching starts at 1. A header name that
        // matches no column leaves its position empty, and that position's values are ignored.
        for (std::size_t h = 1; h < header_.size(); ++h) {
            const std::string name = withoutTrailingBlanks(header_[h]);
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                if (sameIgnoringCase(columns_[c].name, name)) {
                    headerColumn_[h] = c;
                    named[c] = true;
                    break;
                }
            }
        }
        defaults_.assign(columns_.size(), std::nullopt);
        // Defaults are looked up by the description's field number, not the column number. A
        // column the description lacks, or one the header names, gets no default.
        for (std::size_t f = 0; f < table_.fields.size(); ++f) {
            for (std::size_t c = 0; c < columns_.size(); ++c)
                if (!named[c] && sameIgnoringCase(columns_[c].name, table_.fields[f].name))
                    defaults_[c] = unit_.importDefault(static_cast<int>(f));
        }
    }

    // Sets the cell from a value of the line; false when a float column's
    // value is no number.
    bool setCell(Cell& cell, const Column& column, std::string_view value)
    {
        cell.set = true;
        if (column.kind == Column::Kind::Float) {
            // A value of blanks only empties the field. Since trimming removes trailing blanks,
            // any all-blank value, such as "   ", takes this path, and ReadFloatText only ever
            // sees a value with some non-blank character.
            const std::string trimmed = withoutTrailingBlanks(value);
            if (trimmed.find_first_not_of(' ') == std::string::npos) {
                cell.isNull = true;
                return true;
            }
            const std::optional<double> number = ReadFloatText(value);
            if (!number) return false;
            cell.isNull = false;
            cell.number = *number;
            return true;
        }
        cell.isNull = false;
        // Cut to the column's width, then trailing blanks are dropped: with width 5, "abcdefg" is
        // stored as "abcde" and "ab  " as "ab". An empty value is stored as an empty text, not as
        // NULL.
        cell.text = withoutTrailingBlanks(value.substr(0, std::min(value.size(), column.width)));
        return true;
    }

    // The cells of the line's values, paired with the header by position.
    bool fillFromLine(std::vector<Cell>& cells, const std::vector<std::string>& values)
    {
        bool valid = true;
        // Values past the header's length are ignored. A short line leaves its missing columns
        // unset, so they keep their default or become NULL.
        const std::size_t pairs = std::min(header_.size(), values.size());
        for (std::size_t i = 1; i < pairs; ++i) {
            if (!headerColumn_[i]) continue;
            const std::size_t c = *headerColumn_[i];
            // Keeps going after a bad number, so every cell is filled, but the row as a whole is
            // refused. In run() this means the add fails, the update then fails too, and the line
            // is counted as left out.
            if (!setCell(cells[c], columns_[c], values[i])) valid = false;
        }
        return valid;
    }

    void bindCell(Statement& statement, int n, const Cell& cell, const Column& column)
    {
        if (cell.isNull)
            statement.bindNull(n);
        else if (column.kind == Column::Kind::Float)
            statement.bindFloat(n, cell.number);
        else
            statement.bindText(n, cell.text);
    }

    // Errors other than a refused row leave the import.
    static bool refusedRow(int rc)
    {
        const int primary = rc & 0xff;
        return primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_TOOBIG;
    }

    bool addRow(const std::vector<std::string>& values)
    {
        std::vector<Cell> cells(columns_.size());
        // The result is ignored here. A default that reads as no number leaves its cell marked set
        // but NULL, and a value from the line can still overwrite it.
        for (std::size_t c = 0; c < columns_.size(); ++c)
            if (defaults_[c]) setCell(cells[c], columns_[c], *defaults_[c]);
        if (!fillFromLine(cells, values)) return false;
        insert_->reset();
        // Placeholder c+1 matches the column order of the INSERT built in the constructor.
        for (std::size_t c = 0; c < columns_.size(); ++c) bindCell(*insert_, static_cast<int>(c) + 1, cells[c], columns_[c]);
        const int rc = insert_->step();
        if (rc == SQLITE_DONE) return true;
        if (refusedRow(rc)) return false;
        raiseSqlite(db_, rc, "Cannot add a row to " + std::string(table_.name));
    }

    bool updateRow(const std::vector<std::string>& values)
    {
        // The key of the line: the values of the key columns it names.
        std::vector<std::string> keyValues(key_.size());
        const std::size_t pairs = std::min(header_.size(), values.size());
        // Each key value is cut and trimmed the same way setCell stores text, so it compares equal
        // to what an earlier import stored. A key column the header does not name stays empty.
        for (std::size_t i = 1; i < pairs; ++i) {
            if (!headerColumn_[i]) continue;
            for (std::size_t k = 0; k < key_.size(); ++k) {
                if (*headerColumn_[i] != key_[k]) continue;
                const Column& column = columns_[key_[k]];
                keyValues[k] = withoutTrailingBlanks(std::string_view(values[i]).substr(0, std::min(values[i].size(), column.width)));
            }
        }
        // Without a key no row can be found, so a refused insert becomes a left-out line.
        if (key_.empty()) return false;

        unsigned emptyMask = 0;
        for (std::size_t k = 0; k < key_.size(); ++k)
            if (keyValues[k].empty()) emptyMask |= 1u << k;
        Statement& find = findStatement(emptyMask);
        find.reset();
        int n = 0;
        for (std::size_t k = 0; k < key_.size(); ++k)
            if (!keyValues[k].empty()) find.bindText(++n, keyValues[k]);
        int rc = find.step();
        if (rc == SQLITE_DONE) return false;
        if (rc != SQLITE_ROW) raiseSqlite(db_, rc, "Cannot find a row of " + std::string(table_.name));
        const sqlite3_int64 rowId = sqlite3_column_int64(find.get(), 0);
        // The read is reset before the update runs, so this statement holds no cursor on the table
        // being changed.
        find.reset();

        std::vector<Cell> cells(columns_.size());
        if (!fillFromLine(cells, values)) return false;
        unsigned setMask = 0;
        for (std::size_t c = 0; c < columns_.size(); ++c)
            if (cells[c].set) setMask |= 1u << c;
        // A line that names no column still counts as updated, though nothing is written.
        if (setMask == 0) return true;
        Statement& update = updateStatement(setMask);
        update.reset();
        n = 0;
        // Set columns bind in column order and the rowid last. Mask 0b101 gives SET "A" = ?, "C" =
        // ? WHERE rowid = ?, with placeholders 1, 2 and 3.
        for (std::size_t c = 0; c < columns_.size(); ++c)
            if (cells[c].set) bindCell(update, ++n, cells[c], columns_[c]);
        update.bindRowId(++n, rowId);
        rc = update.step();
        if (rc == SQLITE_DONE) return true;
        if (refusedRow(rc)) return false;
        raiseSqlite(db_, rc, "Cannot update a row of " + std::string(table_.name));
    }

    // A key column given empty matches a stored empty text or no value.
    Statement& findStatement(unsigned emptyMask)
    {
        // One statement is prepared per mask and reused for the rest of this import. LIMIT 1 takes
        // a single row when several rows match.
        auto& slot = findStatements_[emptyMask];
        if (!slot) {
            std::string sql = "SELECT rowid FROM " + quotedName(table_.name) + " WHERE ";
            for (std::size_t k = 0; k < key_.size(); ++k) {
                if (k) sql += " AND ";
                const std::string column = quotedName(columns_[key_[k]].name);
                sql += (emptyMask & (1u << k)) ? "IFNULL(" + column + ", '') = ''" : column + " = ?";
            }
            sql += " LIMIT 1";
            slot = std::make_unique<Statement>(db_, sql);
        }
        return *slot;
    }

    Statement& updateStatement(unsigned setMask)
    {
        // Cached per set of changed columns, as with the search statements. Key columns can be
        // among them, so an update may also change the row's key.
        auto& slot = updateStatements_[setMask];
        if (!slot) {
            std::string sql = "UPDATE " + quotedName(table_.name) + " SET ";
            bool first = true;
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                if (!(setMask & (1u << c))) continue;
                sql += (first ? "" : ", ") + quotedName(columns_[c].name) + " = ?";
                first = false;
            }
            sql += " WHERE rowid = ?";
            slot = std::make_unique<Statement>(db_, sql);
        }
        return *slot;
    }

    const TableUnit& unit_;
    const schema::TableDef& table_;
    Database& database_;
    sqlite3* db_;
    std::vector<Column> columns_;
    std::vector<std::size_t> key_;
    // Kept as read, indexed by header position. headerColumn_ has the same length and holds the
    // matched column index for each position.
    std::vector<std::string> header_;
    std::vector<std::optional<std::size_t>> headerColumn_;
    std::vector<std::optional<std::string>> defaults_;
    std::unique_ptr<Statement> insert_;
    std::map<unsigned, std::unique_ptr<Statement>> findStatements_;
    std::map<unsigned, std::unique_ptr<Statement>> updateStatements_;
};

// A whole table changes in one transaction: with the default page cache the
// changed pages spill to the file long before the commit, which writes most
// of them twice. A larger cache for this connection keeps them until then.
void keepChangesInMemory(Database& database) { database.execute("PRAGMA cache_size = -65536"); }

// 1 gives "1 line"; 0 and 2 give "0 lines" and "2 lines".
std::string linesText(std::int64_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

}  // namespace

TableOperations::TableOperations(std::string_view dataDirectory) { setDataDirectory(dataDirectory); }

void TableOperations::setDataDirectory(std::string_view dataDirectory)
{
    dataDirectory_ = std::string(dataDirectory);
    // Every path below is built by appending a name, so the directory always ends in '/': "data"
    // becomes "data/".
    if (dataDirectory_.empty() || dataDirectory_.back() != '/') dataDirectory_ += '/';
}

std::string TableOperations::exportFilePath(int tableNumber) const
{
    return dataDirectory_ + std::string(unitFor(tableNumber).name()) + ".exp";
}

void TableOperations::DeleteIndexFiles(int tableNumber)
{
    const TableUnit& unit = unitFor(tableNumber);
    // With no database file there are no indexes to drop. Opening with OpenMode::Existing also
    // means this call never creates the file.
    if (!databaseFileExists(dataDirectory_)) return;
    Database database(dataDirectory_, Database::OpenMode::Existing);
    database.dropIndexes(unit.table->id);
}

void TableOperations::CreateOrRecreateTable(TTableNode& entry, bool ask)
{
    const TableUnit& unit = unitFor(entry.tableNumber);
    // Create mode makes the database file when it is missing, so the very first table of a new
    // directory can be made.
    Database database(dataDirectory_, Database::OpenMode::Create);
    // The table's presence now, not at the last status check: a stale check
    // must never erase rows without the question.
    if (database.tablePresent(unit.table->id) && ask && !YesToAll) {
        const std::string question = "Table " + std::string(unit.name()) + " (" + std::string(unit.table->description) +
                                     ") already exists!  Recreate it and erase existing data in this table?";
        // YesToAll is passed along with the question. Once it is set, later calls with `ask`
        // recreate tables without asking.
        if (!AskYesNoAllAt(200, 134, question, YesToAll)) return;
    }
    database.createTable(unit.table->id);
    // Opens its own second connection to drop and add the table's indexes.
    RebuildIndexes(entry);
}

void TableOperations::CheckTableStatus(TTableNode& entry)
{
    const TableUnit& unit = unitFor(entry.tableNumber);
    // Cleared first, so every early return leaves the entry marked absent, with a record count of
    // -1 meaning unknown.
    entry.indexPresent = false;
    entry.recordCount = -1;
    entry.lastUsed.clear();
    entry.tablePresent = false;
    if (!databaseFileExists(dataDirectory_)) return;

    Database database(dataDirectory_, Database::OpenMode::Existing);
    const platform::TableState state = database.tableState(unit.table->id);
    if (!state.present) return;
    entry.tablePresent = true;
    if (state.lastWrite) {
        entry.lastUsed = lastUsedText(*state.lastWrite);
    } else {
        std::error_code error;
        // With no recorded last write, the database file's modification time is shown instead; if
        // that cannot be read either, the text stays empty.
        const auto written = fs::last_write_time(fs::path(database.path()), error);
        if (!error)
            entry.lastUsed = lastUsedText(std::chrono::file_clock::to_sys(written));
    }
    entry.indexPresent = state.indexPresent;
    if (!state.indexPresent) return;
    // The count is given only when the indexes are present. It is clamped to INT32_MAX so that it
    // fits the entry's 32-bit field.
    entry.recordCount = static_cast<std::int32_t>(std::min<std::int64_t>(state.rowCount, INT32_MAX));
}

void TableOperations::RebuildIndexes(TTableNode& entry)
{
    const TableUnit& unit = unitFor(entry.tableNumber);
    Database database(dataDirectory_, Database::OpenMode::Existing);
    database.dropIndexes(unit.table->id);
    database.addIndexes(unit.table->id);
}

void TableOperations::ExportTable(TTableNode& entry)
{
    const TableUnit& unit = unitFor(entry.tableNumber);
    const auto file = createExportFile(unit, dataDirectory_);
    if (!file) return;
    Database database(dataDirectory_, Database::OpenMode::Existing);
    writeExport(*file, unit, database);
}

void TableOperations::ImportTable(TTableNode& entry, bool)
{
    const TableUnit& unit = unitFor(entry.tableNumber);
    // Cleared before anything else, so a missing file leaves zero counts for the caller to read.
    lastImport_ = ImportCounts{};
    const std::string path = exportFilePath(entry.tableNumber);
    // Binary mode keeps any "\r" at the end of each line, which run() strips itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        common::ErrorBoxAt(100, 100, cut("Import file " + path + " not found.", boxTextWidth));
        return;
    }
    Database database(dataDirectory_, Database::OpenMode::Existing);
    keepChangesInMemory(database);
    // Runs in its own transaction; an exception from the import propagates out of this call, and
    // no box is shown for it here.
    lastImport_ = Importer(unit, database).run(in);
    if (!lastImport_.headerFound) {
        common::ErrorBoxAt(100, 100,
                           cut("Import file " + path + " has no header line of table " + std::string(unit.name()) +
                                   ".|No line was imported.",
                               boxTextWidth));
    } else if (lastImport_.linesLeftOut > 0) {
        common::ErrorBoxAt(100, 100,
                           cut(linesText(lastImport_.linesLeftOut) + " of " + path + " could not be imported.",
                               boxTextWidth));
    }
}

void TableOperations::RestructureTable(TTableNode& entry)
{
    // Decided by the last status check: a table without its indexes is left alone.
    if (!entry.tablePresent || !entry.indexPresent) return;
    const TableUnit& unit = unitFor(entry.tableNumber);
    lastImport_ = ImportCounts{};
    // Without a complete copy of the rows the table is not touched.
    const auto file = createExportFile(unit, dataDirectory_);
    if (!file) return;

    const std::string path = exportFilePath(entry.tableNumber);
    // A single connection serves the export, the recreate and the import, so all three run in the
    // transaction opened below.
    Database database(dataDirectory_, Database::OpenMode::Existing);
    keepChangesInMemory(database);
    {
        // One write transaction from the export to the end of the import: no
        // other user writes a row in between, and a failure anywhere leaves
        // the table as it was.
        platform::Transaction transaction(database);
        // replace() inside writeExport has moved the new export over `path` before it is opened
        // again for reading. That file stays on disk even when the transaction is rolled back.
        writeExport(*file, unit, database);
        std::ifstream in(path, std::ios::binary);
        if (!in) throw OperationError("Cannot read the export file " + path);
        database.createTable(unit.table->id);
        database.dropIndexes(unit.table->id);
        database.addIndexes(unit.table->id);
        // `true` keeps the import in this transaction, so a missing header or any left-out line
        // ends the scope without a commit.
        lastImport_ = Importer(unit, database).run(in, true);
        if (lastImport_.headerFound && lastImport_.linesLeftOut == 0) {
            transaction.commit();
            return;
        }
    }
    // Shown once the transaction is rolled back, so no lock is held while the
    // box waits.
    common::ErrorBoxAt(100, 100,
                       cut("Table " + std::string(unit.name()) + " was not restructured: " +
                               linesText(lastImport_.linesLeftOut) + " of " + path +
                               " could not be imported.|The table was left as it was.",
                           boxTextWidth));
}

// Throws OperationError for an unknown table number, through unitFor.
std::string_view tableNameOf(int tableNumber) { return unitFor(tableNumber).name(); }

std::string_view tableDescriptionOf(int tableNumber) { return unitFor(tableNumber).table->description; }

}  // namespace zintu::dravel
