#pragma once
// Writing a table's export file: created beside its final name and put in
// its place only when every row is written, so a failed export never
// destroys the last good copy.
#include <fstream>
#include <memory>
#include <string>

#include "dravel/operations/operations.h"
#include "dravel/operations/table_units.h"
#include "platform/table/table.h"

namespace zintu::dravel {

// A file written beside its final name and moved over it only when whole,
// so the last good file survives every failure before that. The temporary
// file, "<file>.<owner>.tmp" (process_owner.h), goes with the object unless
// it was put in place.
class ReplacingFile {
public:
    explicit ReplacingFile(std::string finalPath);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool isOpen() const { return out_.is_open(); }
    const std::string& path() const { return finalPath_; }
    std::ofstream& stream() { return out_; }
    // Raises OperationError when the file could not be written whole. False
    // when it cannot take the final name (a directory stands there, or no
    // right to replace what does): the old file, if any, stays.
    bool replace();

private:
    std::string finalPath_;
    std::string tempPath_;
    std::ofstream out_;
    bool replaced_ = false;
};

// Removes from the data directory the files "<table>.exp.<owner>.tmp" that
// exports killed before their end left, of every table: those whose owner
// (process_owner.h) has provably ended. A running export's file is kept,
// and so is one whose owner cannot be told (another host's).
void removeLeftOverExportFiles(const std::string& dataDirectory);

// Creates the export file of the table in the data directory; nullptr, after
// the "Unable to create export file" box, when it cannot be created.
std::unique_ptr<ReplacingFile> createExportFile(const TableUnit& unit, const std::string& dataDirectory);

// The "Unable to create export file" box for the file at `path`.
void showUnableToCreate(const std::string& path);

// Rows read by one statement of an export: few enough that no read is held
// for long.
inline constexpr int exportBatchRows = 1000;

// The most rows of a table that an export reads under one read, straight
// from the table; a larger table is read from a copy made under one short
// read. Measured (bench_export's lock_ms, load 4 on 8 cores): one read of 5,000
// rows of Action, the widest rows, holds others' commits about 10 ms (the
// copy's read 3-5 ms) and the export takes half the copy's time; at 20,000
// rows it holds them 47 ms and saves nothing.
inline constexpr int exportInOneReadRows = 5000;

// Writes the header and every row in primary-key order to the file, not yet
// replacing the previous export file. Errors of the database or of the file
// are raised. The rows are read exportBatchRows at a time, so outside a
// transaction others may write between (an export reads a snapshot or holds
// one read, a restructure holds its write transaction); `progress` hears the
// rows written so far of the table's rows after each: `rows` when the
// caller knows them (no count then), counted when it is negative.
void writeExportRows(ReplacingFile& file, const TableUnit& unit, platform::Database& database,
                     const TableProgress& progress = {}, std::int64_t rows = -1);

// Puts the written file in place of the previous export file, the window
// polled meanwhile. False when the file could not take its name
// (ReplacingFile::replace); the caller shows the box.
bool replaceExport(ReplacingFile& file, platform::Database& database);

// writeExportRows, then replaceExport.
bool writeExport(ReplacingFile& file, const TableUnit& unit, platform::Database& database,
                 const TableProgress& progress = {}, std::int64_t rows = -1);

}  // namespace zintu::dravel
