#include "dravel/import_file.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dravel/export_lines.h"
#include "dravel/float_text.h"
#include "dravel/table_columns.h"

namespace zintu::dravel {

namespace {

using platform::Database;

// A line is read as four pieces of 255 characters; the rest is dropped.
constexpr std::size_t importLineWidth = 1020;

// One import: the header read once, then one add or update per row line.
class Importer {
public:
    Importer(const TableUnit& unit, Database& database)
        : unit_(unit), table_(*unit.table), database_(database), db_(database.connection()),
          columns_(columnsOf(database, table_)), key_(primaryKeyColumns(database, table_, columns_))
    {
        std::string sql = "INSERT INTO " + sqlName(table_.name) + " (";
        std::string values;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            sql += (i ? ", " : "") + sqlName(columns_[i].name);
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
        for (std::size_t h = 1; h < header_.size(); ++h) {
            const std::string name = withoutTrailingBlanks(header_[h]);
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                if (schema::sameNameIgnoringCase(columns_[c].name, name)) {
                    headerColumn_[h] = c;
                    named[c] = true;
                    break;
                }
            }
        }
        defaults_.assign(columns_.size(), std::nullopt);
        for (std::size_t f = 0; f < table_.fields.size(); ++f) {
            for (std::size_t c = 0; c < columns_.size(); ++c)
                if (!named[c] && schema::sameNameIgnoringCase(columns_[c].name, table_.fields[f].name))
                    defaults_[c] = unit_.importDefault(static_cast<int>(f));
        }
    }

    // Sets the cell from a value of the line; false when a float column's
    // value is no number.
    bool setCell(Cell& cell, const Column& column, std::string_view value)
    {
        cell.set = true;
        if (column.kind == Column::Kind::Float) {
            // Only the empty text empties the field; blanks alone are no number.
            if (value.empty()) {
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
        cell.text = withoutTrailingBlanks(value.substr(0, std::min(value.size(), column.width)));
        return true;
    }

    // The cells of the line's values, paired with the header by position.
    bool fillFromLine(std::vector<Cell>& cells, const std::vector<std::string>& values)
    {
        bool valid = true;
        const std::size_t pairs = std::min(header_.size(), values.size());
        for (std::size_t i = 1; i < pairs; ++i) {
            if (!headerColumn_[i]) continue;
            const std::size_t c = *headerColumn_[i];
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
        for (std::size_t c = 0; c < columns_.size(); ++c)
            if (defaults_[c]) setCell(cells[c], columns_[c], *defaults_[c]);
        if (!fillFromLine(cells, values)) return false;
        // A key field the line leaves empty is stored blank, not NULL: the
        // unique index lets NULLs repeat, and a second such line must find
        // this row and update it instead of adding another.
        for (std::size_t k : key_)
            if (cells[k].isNull && columns_[k].kind == Column::Kind::Text) cells[k].isNull = false;
        insert_->reset();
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
        for (std::size_t i = 1; i < pairs; ++i) {
            if (!headerColumn_[i]) continue;
            for (std::size_t k = 0; k < key_.size(); ++k) {
                if (*headerColumn_[i] != key_[k]) continue;
                const Column& column = columns_[key_[k]];
                keyValues[k] = withoutTrailingBlanks(std::string_view(values[i]).substr(0, std::min(values[i].size(), column.width)));
            }
        }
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
        find.reset();

        std::vector<Cell> cells(columns_.size());
        if (!fillFromLine(cells, values)) return false;
        unsigned setMask = 0;
        for (std::size_t c = 0; c < columns_.size(); ++c)
            if (cells[c].set) setMask |= 1u << c;
        if (setMask == 0) return true;
        Statement& update = updateStatement(setMask);
        update.reset();
        n = 0;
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
        auto& slot = findStatements_[emptyMask];
        if (!slot) {
            std::string sql = "SELECT rowid FROM " + sqlName(table_.name) + " WHERE ";
            for (std::size_t k = 0; k < key_.size(); ++k) {
                if (k) sql += " AND ";
                const std::string column = sqlName(columns_[key_[k]].name);
                sql += (emptyMask & (1u << k)) ? "IFNULL(" + column + ", '') = ''" : column + " = ?";
            }
            sql += " LIMIT 1";
            slot = std::make_unique<Statement>(db_, sql);
        }
        return *slot;
    }

    Statement& updateStatement(unsigned setMask)
    {
        auto& slot = updateStatements_[setMask];
        if (!slot) {
            std::string sql = "UPDATE " + sqlName(table_.name) + " SET ";
            bool first = true;
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                if (!(setMask & (1u << c))) continue;
                sql += (first ? "" : ", ") + sqlName(columns_[c].name) + " = ?";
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
    std::vector<std::string> header_;
    std::vector<std::optional<std::size_t>> headerColumn_;
    std::vector<std::optional<std::string>> defaults_;
    std::unique_ptr<Statement> insert_;
    std::map<unsigned, std::unique_ptr<Statement>> findStatements_;
    std::map<unsigned, std::unique_ptr<Statement>> updateStatements_;
};

}  // namespace

ImportCounts importRows(const TableUnit& unit, Database& database, std::istream& in, bool inCallersTransaction)
{
    return Importer(unit, database).run(in, inCallersTransaction);
}

}  // namespace zintu::dravel
