/*
 * Writes a table's export to a temporary file beside its final name, and renames it over that name
 * only after every row is written and synced, so the previous export survives any failure before
 * then. createExportFile first sweeps away temporaries left by ended owners and refuses a
 * directory standing at the final name. It then opens a ReplacingFile. writeExportRows streams a
 * header and each row in primary-key order into it, and replaceExport flushes, syncs and renames
 * it inside the database's long-work call. The ReplacingFile destructor deletes the temporary
 * unless the rename succeeded, so an error raised while writing leaves the old file untouched.
 */
#include "dravel/operations/export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/core/message_boxes.h"
#include "dravel/operations/export_lines.h"
#include "dravel/operations/float_text.h"
#include "dravel/operations/operations.h"
#include "dravel/operations/table_columns.h"
#include "platform/table/process_owner.h"

namespace zintu::dravel {

namespace {

namespace fs = std::filesystem;
using platform::Database;

constexpr std::size_t boxTextWidth = 255;
constexpr std::size_t exportValueWidth = 255;

using platform::StoredKind;

// Opens the path read-only and fsyncs it; used both for the written file and for its directory.
// False when the open or the fsync fails.
bool syncToDisk(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

// The temporary name is "<final>.<owner>.tmp". A failed open is not raised here: isOpen() reports
// it, and createExportFile checks it.
ReplacingFile::ReplacingFile(std::string finalPath)
    : finalPath_(std::move(finalPath)), tempPath_(finalPath_ + "." + platform::ownerName() + ".tmp")
{
    out_.open(tempPath_, std::ios::binary | std::ios::trunc);
}

ReplacingFile::~ReplacingFile()
{
    // After a successful rename the temporary name no longer exists, so nothing is removed.
    if (replaced_) return;
    out_.close();
    std::error_code ignored;
    fs::remove(tempPath_, ignored);
}

bool ReplacingFile::replace()
{
    out_.flush();
    // The state is read before close, since a flush failure sets the stream's error bits; a close
    // failure is caught by fail() on the next line.
    const bool written = static_cast<bool>(out_);
    out_.close();
    if (!written || out_.fail()) throw OperationError("Cannot write the export file " + finalPath_);
    // On disk before it takes the old file's name, so a crash never leaves a
    // short file under that name.
    if (!syncToDisk(tempPath_)) throw OperationError("Cannot write the export file " + finalPath_ + " to disk");
    std::error_code error;
    fs::rename(tempPath_, finalPath_, error);
    // A failed rename leaves the temporary for the destructor to delete, and the old file keeps
    // its place.
    if (error) return false;
    replaced_ = true;
    // Syncs the directory so that the rename itself reaches disk; its result is ignored because
    // the new file is already in place.
    syncToDisk(fs::path(finalPath_).parent_path().string());
    return true;
}

void removeLeftOverExportFiles(const std::string& dataDirectory)
{
    std::error_code error;
    // With the error code, a directory that cannot be read yields an empty loop rather than an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(dataDirectory, error)) {
        const std::string name = entry.path().filename().string();
        // "<table>.exp.<owner>.tmp" of one of the tables.
        std::string_view rest(name);
        bool ofATable = false;
        for (const schema::TableDef& table : schema::tables) {
            const std::string prefix = std::string(table.name) + ".exp.";
            // The first table whose "<name>.exp." prefix starts the file name claims it; the rest
            // of the name is then the owner part.
            if (rest.substr(0, prefix.size()) != prefix) continue;
            rest.remove_prefix(prefix.size());
            ofATable = true;
            break;
        }
        if (!ofATable) continue;
        const std::optional<platform::ProcessOwner> owner = platform::readOwner(rest);
        // Kept unless the owner can be read, exactly ".tmp" remains, and the owner is known to
        // have ended.
        if (!owner || rest != ".tmp" || !platform::ownerHasEnded(*owner)) continue;
        // A file, not a link to one elsewhere nor a folder.
        if (!fs::is_regular_file(entry.symlink_status(error))) continue;
        std::error_code ignored;
        fs::remove(entry.path(), ignored);
    }
}

std::unique_ptr<ReplacingFile> createExportFile(const TableUnit& unit, const std::string& dataDirectory)
{
    // Plain concatenation, so dataDirectory must end in a separator: "data/" and Action give
    // "data/Action.exp", whose temporary matches the pattern removed above.
    const std::string path = dataDirectory + std::string(unit.name()) + ".exp";
    removeLeftOverExportFiles(dataDirectory);
    // A directory in the file's place could never be replaced: said before
    // any row is read.
    std::error_code error;
    // A path that does not exist also gives false here, so a first export goes on to create the
    // file.
    if (!fs::is_directory(path, error)) {
        auto file = std::make_unique<ReplacingFile>(path);
        if (file->isOpen()) return file;
    }
    showUnableToCreate(path);
    return nullptr;
}

void showUnableToCreate(const std::string& path)
{
    common::ErrorBoxAt(100, 100, common::BoxText("Unable to create export file ").name(path));
}

void writeExportRows(ReplacingFile& file, const TableUnit& unit, Database& database, const TableProgress& progress,
                     std::int64_t rows)
{
    const std::string name(unit.name());
    const std::string& path = file.path();
    const std::vector<Column> columns = columnsOf(database, *unit.table);
    const std::vector<std::size_t> key = primaryKeyColumns(database, *unit.table, columns);

    std::ofstream& out = file.stream();
    // Every line, header included, starts with the quoted table name and a comma.
    const std::string tag = "\"" + name + "\",";
    out << tag;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // A column of kind Other gets no header name, but its comma is still written, so every
        // line keeps one slot per column.
        if (columns[i].kind != StoredKind::Other)
            out << '"' << columns[i].name << '"';
        else
            common::ErrorBoxAt(100, 100,
                               cut("Table " + name + " field " + columns[i].name +
                                       " is of a type that cannot be exported.",
                                   boxTextWidth));
        if (i + 1 < columns.size()) out << ',';
    }
    out << "\r\n";

    std::vector<std::string> order;
    for (std::size_t k : key) order.push_back(columns[k].name);
    platform::StoredRowReader reader(database, name, order, exportBatchRows);
    if (progress) {
        // A negative rows asks the database for the count; otherwise the caller's figure is used
        // as given.
        const std::int64_t total = rows >= 0 ? rows : database.rowCount(name);
        reader.betweenBatches = [&progress, total](std::int64_t read) { progress(read, total); };
    }
    std::string line;
    std::string number;
    while (reader.next()) {
        // The line buffer is reused across rows, keeping its capacity.
        line = tag;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int n = static_cast<int>(i);
            if (columns[i].kind != StoredKind::Other) {
                std::string_view value;
                const platform::StoredValue::Kind stored = reader.kind(n);
                // A text in a number column is written as it is, so the
                // import refuses it rather than turning it into 0.
                if (stored == platform::StoredValue::Kind::Number && columns[i].kind == StoredKind::Number) {
                    number = GeneralFloatText(reader.number(n));
                    value = number;
                } else if (stored != platform::StoredValue::Kind::Null) {
                    value = reader.text(n);
                }
                line += '"';
                // Each value is cut to exportValueWidth bytes before scrubbing.
                line += ScrubForExportText(value.substr(0, std::min(value.size(), exportValueWidth)));
                line += '"';
            }
            if (i + 1 < columns.size()) line += ',';
        }
        line += "\r\n";
        out << line;
        // Checked after each row, so a failed write is raised at once; the temporary is then left
        // for the ReplacingFile's destructor.
        if (!out) throw OperationError("Cannot write the export file " + path);
    }
}

bool replaceExport(ReplacingFile& file, Database& database)
{
    // Syncing a large file, and freeing the one it replaces, is long: the
    // window keeps being polled meanwhile.
    bool replaced = false;
    database.runLongWork([&] { replaced = file.replace(); });
    return replaced;
}

bool writeExport(ReplacingFile& file, const TableUnit& unit, Database& database, const TableProgress& progress,
                 std::int64_t rows)
{
    writeExportRows(file, unit, database, progress, rows);
    return replaceExport(file, database);
}

}  // namespace zintu::dravel
