/*
 * ReplacingFile writes into a temporary file beside the target and only replace() renames it over
 * the target, so a failed export leaves the old file; the destructor deletes the temporary if
 * replace() never finished. createExportFile opens such a file in the data directory, showing an
 * error box when it cannot. writeExport writes a header of quoted column names, then one
 * comma-separated line of quoted values per row in key order, each line starting with the quoted
 * table name, and replaces only after every row.
 */
#include "dravel/export_file.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/message_boxes.h"
#include "dravel/export_lines.h"
#include "dravel/float_text.h"
#include "dravel/operations.h"
#include "dravel/table_columns.h"

namespace zintu::dravel {

namespace {

namespace fs = std::filesystem;
using platform::Database;

constexpr std::size_t boxTextWidth = 255;
constexpr std::size_t exportValueWidth = 255;

}  // namespace

ReplacingFile::ReplacingFile(std::string finalPath)
    : finalPath_(std::move(finalPath)), tempPath_(finalPath_ + "." + std::to_string(::getpid()) + ".tmp")
{
    out_.open(tempPath_, std::ios::binary | std::ios::trunc);
}

ReplacingFile::~ReplacingFile()
{
    if (replaced_) return;
    out_.close();
    std::error_code ignored;
    // Errors are ignored: a destructor must not throw, and a missing temporary is the expected
    // case.
    fs::remove(tempPath_, ignored);
}

void ReplacingFile::replace()
{
    out_.flush();
    // Checked before close, which can also fail, so both earlier write errors and close errors
    // throw.
    const bool written = static_cast<bool>(out_);
    out_.close();
    if (!written || out_.fail()) throw OperationError("Cannot write the export file " + finalPath_);
    std::error_code error;
    fs::rename(tempPath_, finalPath_, error);
    if (error) throw OperationError("Cannot replace the export file " + finalPath_ + ": " + error.message());
    replaced_ = true;
}

std::unique_ptr<ReplacingFile> createExportFile(const TableUnit& unit, const std::string& dataDirectory)
{
    // The directory is joined without a separator, so it must already end with one.
    const std::string path = dataDirectory + std::string(unit.name()) + ".exp";
    auto file = std::make_unique<ReplacingFile>(path);
    if (file->isOpen()) return file;
    // Returning releases the file object, whose destructor removes the temporary.
    common::ErrorBoxAt(100, 100, cut("Unable to create export file " + path, boxTextWidth));
    return nullptr;
}

void writeExport(ReplacingFile& file, const TableUnit& unit, Database& database)
{
    const std::string name(unit.name());
    const std::string path = database.directory() + name + ".exp";
    const std::vector<Column> columns = columnsOf(database, *unit.table);
    const std::vector<std::size_t> key = primaryKeyColumns(database, *unit.table, columns);

    std::ofstream& out = file.stream();
    const std::string tag = "\"" + name + "\",";
    out << tag;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // A column that cannot be exported gets an error box and an empty slot, but the commas
        // keep positions: columns A, (other), B give "T","A",,"B".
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

    std::string sql = "SELECT * FROM " + sqlName(name);
    // Primary-key order makes repeated exports of the same data come out in the same order.
    for (std::size_t i = 0; i < key.size(); ++i) sql += (i ? ", " : " ORDER BY ") + sqlName(columns[key[i]].name);
    // Without a key, rowid order is used instead.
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
                // A NULL is written as an empty quoted value.
                if (stored != SQLITE_NULL) {
                    // A text in a float column is written as it is, so the
                    // import refuses it rather than turning it into 0.
                    if (columns[i].kind == Column::Kind::Float && stored != SQLITE_TEXT && stored != SQLITE_BLOB) {
                        value = GeneralFloatText(sqlite3_column_double(rows.get(), n));
                    } else {
                        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), n));
                        // The length comes from the byte count, so the value is not cut at an
                        // embedded zero byte.
                        value.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), n)));
                    }
                }
                line += '"';
                // Cut to 255 characters first, then scrubbed for the export format.
                line += ScrubForExportText(cut(std::move(value), exportValueWidth));
                line += '"';
            }
            if (i + 1 < columns.size()) line += ',';
        }
        line += "\r\n";
        out << line;
        // Each line is checked, so a write failure stops the export at that row.
        if (!out) throw OperationError("Cannot write the export file " + path);
    }
    // Stepping that ends in an error rather than SQLITE_DONE throws, so replace() is never reached
    // and the old file stays.
    if (rc != SQLITE_DONE) raiseSqlite(database.connection(), rc, "Cannot read table " + name);
    // Reached only after every row has been written, so the target changes all at once or not at
    // all.
    file.replace();
}

}  // namespace zintu::dravel
