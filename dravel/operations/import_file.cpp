#include "dravel/operations/import_file.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dravel/operations/export_lines.h"
#include "dravel/operations/float_text.h"
#include "dravel/operations/table_columns.h"
#include "platform/table/bulk_writes.h"
#include "platform/table/stored_rows.h"

namespace zintu::dravel {

namespace {

using platform::Database;
using platform::StoredKind;
using platform::StoredRowWriter;
using platform::StoredValue;

// A line is read as four pieces of 255 characters; the rest is dropped.
constexpr std::size_t importLineWidth = 1020;

// The values of an export line are quoted, and a quote inside a value is
// written as "~": an odd count of quotes means the line was cut short.
bool quotesClose(std::string_view line) { return std::count(line.begin(), line.end(), '"') % 2 == 0; }

// A cell of a row being written: nullopt when the line does not set it.
using Cell = std::optional<StoredValue>;

// One import: the header read once, then one add or update per row line.
class Importer {
public:
    Importer(const TableUnit& unit, Database& database)
        : unit_(unit), table_(*unit.table), database_(database), columns_(columnsOf(database, table_)),
          key_(primaryKeyColumns(database, table_, columns_)), writer_(database, table_.name, columnNames(), key_)
    {
    }

    ImportCounts run(std::istream& in, const TableProgress& progress)
    {
        const std::int64_t size = progress ? streamSize(in) : 0;
        platform::Transaction transaction(database_);
        platform::WholeTableWrite wholeTable(database_, table_.id);
        ImportCounts counts;
        std::string line;
        while (std::getline(in, line)) {
            ++counts.linesRead;
            if (progress && counts.linesRead % linesPerProgress == 0) progress(std::int64_t(in.tellg()), size);
            if (counts.linesRead == 1 && in.eof() && !line.empty()) {
                // Not one line end in the whole file (a file of CR alone, or
                // a single line cut short): nothing in it can be trusted.
                counts.noLineEnds = true;
                return counts;
            }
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
            if (!quotesClose(line) || values.size() < header_.size()) {
                ++counts.linesLeftOut;
                continue;
            }
            for (std::string& value : values) value = ScrubForImportText(value);
            if (addRow(values))
                ++counts.rowsAdded;
            else if (updateRow(values))
                ++counts.rowsUpdated;
            else
                ++counts.linesLeftOut;
        }
        if (in.bad()) throw OperationError("Cannot read the import file of table " + std::string(unit_.name()));
        wholeTable.finish();
        transaction.commit();
        return counts;
    }

private:
    static constexpr std::int64_t linesPerProgress = 1000;

    static std::int64_t streamSize(std::istream& in)
    {
        const std::istream::pos_type start = in.tellg();
        in.seekg(0, std::ios::end);
        const std::int64_t size = in.tellg();
        in.seekg(start);
        return size;
    }

    std::vector<std::string> columnNames() const
    {
        std::vector<std::string> names;
        for (const Column& column : columns_) names.push_back(column.name);
        return names;
    }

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

    // The cell of a value; false when a number column's value is no number.
    static bool setCell(Cell& cell, const Column& column, std::string_view value)
    {
        if (column.kind == StoredKind::Number) {
            // Only the empty text empties the field; blanks alone are no number.
            if (value.empty()) {
                cell = StoredValue::null();
                return true;
            }
            const std::optional<double> number = ReadFloatText(value);
            if (!number) return false;
            cell = StoredValue::ofNumber(*number);
            return true;
        }
        cell = StoredValue::ofText(withoutTrailingBlanks(value.substr(0, std::min(value.size(), column.width))));
        return true;
    }

    // The cells of the line's values, paired with the header by position.
    bool fillFromLine(std::vector<Cell>& cells, const std::vector<std::string>& values) const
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
            if (columns_[k].kind != StoredKind::Number && (!cells[k] || cells[k]->kind == StoredValue::Kind::Null))
                cells[k] = StoredValue::ofText({});
        std::vector<StoredValue> row(columns_.size());
        for (std::size_t c = 0; c < columns_.size(); ++c)
            if (cells[c]) row[c] = std::move(*cells[c]);
        return writer_.insert(row) == StoredRowWriter::Outcome::Written;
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
        const std::optional<std::int64_t> rowId = writer_.find(keyValues);
        if (!rowId) return false;
        std::vector<Cell> cells(columns_.size());
        if (!fillFromLine(cells, values)) return false;
        return writer_.update(*rowId, cells) == StoredRowWriter::Outcome::Written;
    }

    const TableUnit& unit_;
    const schema::TableDef& table_;
    Database& database_;
    std::vector<Column> columns_;
    std::vector<std::size_t> key_;
    StoredRowWriter writer_;
    std::vector<std::string> header_;
    std::vector<std::optional<std::size_t>> headerColumn_;
    std::vector<std::optional<std::string>> defaults_;
};

}  // namespace

ImportCounts importRows(const TableUnit& unit, Database& database, std::istream& in, const TableProgress& progress)
{
    return Importer(unit, database).run(in, progress);
}

}  // namespace zintu::dravel
