#include "dravel/operations/operations.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "common/core/message_boxes.h"
#include "dravel/operations/export_file.h"
#include "dravel/operations/export_lines.h"
#include "dravel/operations/float_text.h"
#include "dravel/operations/import_file.h"
#include "dravel/operations/table_units.h"
#include "platform/table/bulk_writes.h"
#include "platform/table/data_directory.h"
#include "platform/table/snapshot.h"
#include "platform/table/statement_watch.h"
#include "platform/table/table.h"

namespace zintu::dravel {

OperationError::~OperationError() = default;
OperationAborted::~OperationAborted() = default;
WorkMonitor::~WorkMonitor() = default;
void WorkMonitor::progress(std::int64_t, std::int64_t) {}

namespace {

namespace fs = std::filesystem;
using platform::Database;

constexpr std::size_t boxTextWidth = 255;

const TableUnit& unitFor(int tableNumber)
{
    const TableUnit* unit = unitByNumber(tableNumber);
    if (!unit) throw OperationError("There is no table number " + std::to_string(tableNumber));
    return *unit;
}

bool databaseFileExists(const std::string& dataDirectory)
{
    std::error_code error;
    return fs::is_regular_file(fs::path(dataDirectory + std::string(Database::fileName)), error);
}

// "hh:mm AM mm/dd/yyyy" in local time.
std::string lastUsedText(std::chrono::system_clock::time_point when)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d %s %02d/%02d/%04d", hour, local.tm_min, local.tm_hour < 12 ? "AM" : "PM",
                  local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return text;
}

// A whole table changes in one transaction: with the default page cache the
// changed pages spill to the file long before the commit, which writes most
// of them twice. A larger cache for this connection keeps them until then.
void keepChangesInMemory(Database& database) { database.execute("PRAGMA cache_size = -65536"); }

// The export's share of a restructure's gauge: one part in this many.
constexpr std::int64_t restructureExportParts = 5;

std::string linesText(std::int64_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }
std::string rowsText(std::int64_t n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); }

// Bytes as megabytes with one decimal, rounded up: room that is needed.
std::string megabytesText(std::uint64_t bytes)
{
    constexpr std::uint64_t megabyte = 1024 * 1024;
    const std::uint64_t tenths = std::max<std::uint64_t>(1, (bytes * 10 + megabyte - 1) / megabyte);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

std::string leftAsItWas(const TableUnit& unit) { return "Table " + std::string(unit.name()) + " was left as it was."; }

// The value each field of the description takes in a restructure when the
// stored table lacks it: its import default.
std::vector<platform::StoredValue> addedFieldValues(const TableUnit& unit)
{
    std::vector<platform::StoredValue> values;
    for (std::size_t f = 0; f < unit.table->fields.size(); ++f) {
        const std::string text = unit.importDefault(static_cast<int>(f));
        if (unit.table->fields[f].kind == schema::FieldKind::Float)
            values.push_back(platform::StoredValue::ofNumber(ReadFloatText(text).value_or(0)));
        else
            values.push_back(platform::StoredValue::ofText(text));
    }
    return values;
}

}  // namespace

TableOperations::TableOperations(std::string_view dataDirectory) { setDataDirectory(dataDirectory); }

void TableOperations::setDataDirectory(std::string_view dataDirectory)
{
    dataDirectory_ = platform::resolveDataDirectory(dataDirectory);
}

template <class Work>
void TableOperations::watched(Database& database, const std::string& leftAsItWas, Work&& work)
{
    std::optional<platform::StatementWatch> watch;
    if (monitor_)
        watch.emplace(database, [this] { return monitor_->keepGoing(); }, [this] { return monitor_->keepWaiting(); });
    try {
        work();
    } catch (const std::exception&) {
        // The statement the person stopped failed, and the transaction
        // around it has rolled back on the way here.
        if (watch && watch->stopped()) throw OperationAborted(leftAsItWas);
        throw;
    }
}

platform::WorkProgress TableOperations::gaugeOf(std::int64_t from, std::int64_t to)
{
    if (!monitor_) return {};
    return [this, from, to](std::int64_t done, std::int64_t total) {
        if (total <= 0) return;
        monitor_->progress(from + (to - from) * std::clamp<std::int64_t>(done, 0, total) / total, gaugeWhole);
    };
}

TableProgress TableOperations::progressTo(const std::string& leftAsItWas)
{
    if (!monitor_) return {};
    return [this, leftAsItWas](std::int64_t done, std::int64_t total) {
        monitor_->progress(done, total);
        if (!monitor_->keepGoing()) throw OperationAborted(leftAsItWas);
    };
}

std::string TableOperations::exportFilePath(int tableNumber) const
{
    return dataDirectory_ + std::string(unitFor(tableNumber).name()) + ".exp";
}

void TableOperations::DeleteIndexFiles(int tableNumber)
{
    const TableUnit& unit = unitFor(tableNumber);
    if (!databaseFileExists(dataDirectory_)) return;
    Database database(dataDirectory_, Database::OpenMode::Existing);
    database.dropIndexes(unit.table->id);
}

bool TableOperations::CreateOrRecreateTable(TTableNode& entry, bool ask)
{
    const TableUnit& unit = unitFor(entry.tableNumber);
    Database database(dataDirectory_, Database::OpenMode::Create);
    // The table's presence now, not at the last status check: a stale check
    // must never erase rows without the question.
    if (database.tablePresent(unit.table->id) && ask && !YesToAll) {
        const std::string question = "Table " + std::string(unit.name()) + " (" + std::string(unit.table->description) +
                                     ") already exists!  Recreate it and erase existing data in this table?";
        if (!common::AskYesNoAllAt(200, 134, question, YesToAll)) return false;
    }
    watched(database, leftAsItWas(unit), [&] { database.createTable(unit.table->id); });
    try {
        RebuildIndexes(entry);
    } catch (const OperationAborted&) {
        // The table stands created with its indexes: only their second
        // build was stopped, and rolled back.
    }
    return true;
}

void TableOperations::CheckTableStatus(TTableNode& entry)
{
    const TableUnit& unit = unitFor(entry.tableNumber);
    entry.indexPresent = false;
    entry.recordCount = -1;
    entry.lastUsed.clear();
    entry.tablePresent = false;
    if (!databaseFileExists(dataDirectory_)) return;

    Database database(dataDirectory_, Database::OpenMode::Existing);
    platform::TableState state;
    // Only read: a stop here has nothing to leave as it was.
    watched(database, {}, [&] { state = database.tableState(unit.table->id); });
    if (!state.present) return;
    entry.tablePresent = true;
    if (state.lastWrite) {
        entry.lastUsed = lastUsedText(*state.lastWrite);
    } else {
        std::error_code error;
        const auto written = fs::last_write_time(fs::path(database.path()), error);
        if (!error)
            entry.lastUsed = lastUsedText(std::chrono::file_clock::to_sys(written));
    }
    entry.indexPresent = state.indexPresent;
    if (!state.indexPresent) return;
    entry.recordCount = static_cast<std::int32_t>(std::min<std::int64_t>(state.rowCount, INT32_MAX));
}

void TableOperations::RebuildIndexes(TTableNode& entry)
{
    const TableUnit& unit = unitFor(entry.tableNumber);
    Database database(dataDirectory_, Database::OpenMode::Existing);
    watched(database, leftAsItWas(unit), [&] {
        // A failure or an abort leaves the indexes as they were.
        platform::Transaction transaction(database);
        // Dropping takes a tenth of the gauge, the builds the rest.
        database.dropIndexes(unit.table->id, gaugeOf(0, gaugeWhole / 10));
        // The gauge's estimate takes the rows from the last status check
        // rather than a scan of the table, now without an index to count by.
        database.addIndexes(unit.table->id, gaugeOf(gaugeWhole / 10, gaugeWhole),
                             entry.recordCount > 0 ? entry.recordCount : -1);
        // No write of the table succeeds without its stamps.
        database.restoreWriteStamps(unit.table->id);
        transaction.commit();
    });
}

bool TableOperations::ExportTable(TTableNode& entry)
{
    const TableUnit& unit = unitFor(entry.tableNumber);
    // Copies that exports killed before their end left in the temp folder.
    platform::removeLeftOverSnapshots();
    // An export that ends early leaves the export file as it finds it: an
    // earlier one, or none.
    const std::string exportPath = exportFilePath(entry.tableNumber);
    std::error_code missing;
    const bool earlierFile = fs::exists(fs::symlink_status(exportPath, missing));
    const std::string leftAsItWas =
        earlierFile ? "The export file " + exportPath + " was left as it was." : "No export file was made.";
    const auto file = createExportFile(unit, dataDirectory_);
    if (!file) return false;
    Database database(dataDirectory_, Database::OpenMode::Existing);
    bool replaced = false;
    const TableProgress progress = progressTo(leftAsItWas);
    // The file holds the table as it stood at one moment, and others wait
    // for the export only for a moment: a table of up to exportInOneReadRows
    // is read under one read, ended before the file's syncs; a larger one
    // from a copy made under one short read.
    std::optional<platform::DatabaseSnapshot> snapshot;
    std::optional<platform::TooLittleRoom> tooLittleRoom;
    watched(database, leftAsItWas, [&] {
        platform::ReadTransaction read(database);
        const bool present = database.tablePresent(unit.table->id);
        const std::int64_t rows = present ? database.rowCountUpTo(unit.name(), exportInOneReadRows + 1) : -1;
        if (!present || rows <= exportInOneReadRows) {
            writeExportRows(*file, unit, database, progress, rows);
            read.pause();
            replaced = replaceExport(*file, database);
            return;
        }
        read.pause();
        try {
            snapshot.emplace(database, unit.table->id, [&] {
                if (monitor_ && !monitor_->keepGoing()) throw OperationAborted(leftAsItWas);
            });
        } catch (const platform::TooLittleRoom& room) {
            tooLittleRoom.emplace(room);
        }
    });
    if (tooLittleRoom) {
        common::BoxText text("Table " + std::string(unit.name()) + " was not exported: its copy needs " +
                             megabytesText(tooLittleRoom->needed()) + " in the temp folder ");
        text.name(tooLittleRoom->directory()).add(", which has too little room.|");
        if (earlierFile)
            text.add("The export file ").name(exportPath).add(" was left as it was.");
        else
            text.add(leftAsItWas);
        common::ErrorBoxAt(100, 100, text);
        return false;
    }
    if (snapshot) {
        Database& copy = snapshot->database();
        // The gauge's total: the rows the copy counted, else those of the
        // last status check, as the index rebuild takes them; counting a
        // large table again would cost a read of all of it.
        const std::int64_t rows = snapshot->rows() >= 0 ? snapshot->rows()
                                  : entry.recordCount > 0 ? entry.recordCount
                                                          : -1;
        watched(copy, leftAsItWas, [&] { replaced = writeExport(*file, unit, copy, progress, rows); });
    }
    if (!replaced) showUnableToCreate(exportFilePath(entry.tableNumber));
    return replaced;
}

bool TableOperations::ImportTable(TTableNode& entry, bool)
{
    const TableUnit& unit = unitFor(entry.tableNumber);
    lastImport_ = ImportCounts{};
    const std::string path = exportFilePath(entry.tableNumber);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        common::ErrorBoxAt(100, 100, common::BoxText("Import file ").name(path).add(" not found."));
        return false;
    }
    Database database(dataDirectory_, Database::OpenMode::Existing);
    keepChangesInMemory(database);
    watched(database, leftAsItWas(unit),
            [&] { lastImport_ = importRows(unit, database, in, progressTo(leftAsItWas(unit))); });
    if (lastImport_.noLineEnds) {
        common::ErrorBoxAt(100, 100,
                           common::BoxText("Import file ").name(path).add(
                               " has no line ends (CR LF).|No line was imported."));
    } else if (!lastImport_.headerFound) {
        common::ErrorBoxAt(100, 100,
                           common::BoxText("Import file ")
                               .name(path)
                               .add(" has no header line of table " + std::string(unit.name()) +
                                    ".|No line was imported."));
    } else if (lastImport_.linesLeftOut > 0) {
        common::ErrorBoxAt(100, 100,
                           common::BoxText(linesText(lastImport_.linesLeftOut) + " of ")
                               .name(path)
                               .add(" could not be imported."));
    }
    // Lines left out are told, and the others were imported.
    return !lastImport_.noLineEnds && lastImport_.headerFound;
}

bool TableOperations::RestructureTable(TTableNode& entry)
{
    if (!entry.tablePresent || !entry.indexPresent) return false;
    const TableUnit& unit = unitFor(entry.tableNumber);
    // Without a complete copy of the rows the table is not touched.
    const auto file = createExportFile(unit, dataDirectory_);
    if (!file) return false;

    Database database(dataDirectory_, Database::OpenMode::Existing);
    keepChangesInMemory(database);
    platform::RestructureOutcome outcome;
    bool replaced = false;
    watched(database, leftAsItWas(unit), [&] {
        // One write transaction from the export to the last index: no other
        // user writes a row in between, and a failure anywhere leaves the
        // table as it was. The rows move table to table; the export file is
        // the copy kept beside, so without it the table is not touched.
        platform::Transaction transaction(database);
        // The export takes the first fifth of the gauge, the move of the
        // rows into the new table and its indexes the rest. Without a gauge
        // the export counts no rows for it.
        const TableProgress progress = progressTo(leftAsItWas(unit));
        TableProgress exportPart;
        if (progress) {
            exportPart = [&progress](std::int64_t done, std::int64_t total) {
                progress(done, restructureExportParts * total);
            };
        }
        replaced = writeExport(*file, unit, database, exportPart);
        if (!replaced) return;
        outcome = platform::restructureTable(database, unit.table->id, addedFieldValues(unit),
                                             gaugeOf(gaugeWhole / restructureExportParts, gaugeWhole));
        if (outcome.changedRows == 0) transaction.commit();
    });
    // Boxes are shown once the transaction is rolled back, so no lock is
    // held while they wait.
    if (!replaced) {
        showUnableToCreate(exportFilePath(entry.tableNumber));
        return false;
    }
    if (outcome.changedRows == 0) return true;
    common::ErrorBoxAt(100, 100,
                       cut("Table " + std::string(unit.name()) + " was not restructured: " +
                               std::to_string(outcome.changedRows) + " of its " + rowsText(outcome.rows) +
                               " would change.|The table was left as it was.",
                           boxTextWidth));
    return false;
}

std::string_view tableNameOf(int tableNumber) { return unitFor(tableNumber).name(); }

std::string_view tableDescriptionOf(int tableNumber) { return unitFor(tableNumber).table->description; }

}  // namespace zintu::dravel
