#pragma once
// The maintenance program's operations on one table of a data directory:
// delete and re-add its indexes, create or recreate it, read its state,
// export it to and import it from its ".exp" file, and restructure it.
// Every question and message goes through the dialog seam, so the table
// list window only calls these and tests answer them from a script.
//
// Failures of the database (a table in use, missing, or damaged) are raised
// as platform::DbError; other failures as OperationError. The window's run
// catches both (std::exception) and ends the run as aborted. An export file
// that cannot be created, an import file that cannot be found, lines an
// import left out and a restructure that would have changed rows are shown
// in error boxes instead, and the run goes on. A table's writes run in one
// transaction and an export replaces its file only when whole, so a failure
// or a stop leaves the table and its export file as they were.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pelk/text.h"
#include "platform/table/table.h"

namespace zintu::dravel {

// One entry of the table list. The window allocates the entries and links
// them into its ring; the operations read the table number and write only
// the status fields.
struct TTableNode {
    bool anchor = false;
    TTableNode* next = nullptr;
    TTableNode* previous = nullptr;
    pelk::Text<25> name;          // the table's short name, blank-padded
    pelk::Text<40> description;   // blank-padded
    bool tablePresent = false;    // the table could be read at the last status check
    bool indexPresent = false;    // its primary index existed then
    pelk::Text<20> lastUsed;      // "hh:mm AM mm/dd/yyyy" of its last write; empty when absent
    std::int32_t recordCount = 0; // rows at the last status check; -1 when not counted
    bool selected = false;
    std::int32_t tableNumber = 0; // 1 to 23; 0 in the anchor
};

// A failure of an operation that is not the database's own.
class OperationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~OperationError() override;
};

// The person stopped the run in the middle of a table's work; the table (or
// its export file) was left as it was, which the text says (empty when the
// work only read).
class OperationAborted : public OperationError {
public:
    using OperationError::OperationError;
    ~OperationAborted() override;
};

// What a long operation reports while it works, so that the window keeps
// painting and its Abort stays usable. Called from inside the database's
// statements: an implementation may let window events run, but must not
// reach the database itself.
class WorkMonitor {
public:
    virtual ~WorkMonitor();
    // Called at short intervals during a table's work; false stops it (the
    // table is rolled back, and the operation raises OperationAborted). It
    // may ask the person first, the work standing still meanwhile (see
    // platform::StatementWatch::holdHelperThisPoll).
    virtual bool keepGoing() = 0;
    // Called about every 20 ms while another user of the data directory holds
    // the lock the work needs; false gives up as keepGoing does. A table's
    // change waits before it begins, holding nothing of the database
    // meanwhile (see platform::StatementWatch), so the others go on working.
    virtual bool keepWaiting() = 0;
    // How far the table's work is: `done` of `total` (rows, bytes of an
    // import file, or an estimate of the steps of an index build). Called
    // between two steps of the work, or from a running statement's polls
    // before keepGoing.
    virtual void progress(std::int64_t done, std::int64_t total);
};

// How a table's work reports `done` of `total` between its steps; it may
// raise to stop the work. Empty: nobody is told.
using TableProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// What the last import did, line by line.
struct ImportCounts {
    std::int64_t linesRead = 0;
    std::int64_t rowsAdded = 0;
    std::int64_t rowsUpdated = 0;
    // Row lines that could be neither added nor updated, or that were
    // damaged (quotes that do not close, fewer values than header names).
    std::int64_t linesLeftOut = 0;
    bool headerFound = false;
    bool noLineEnds = false;  // the file was not read: not one of its lines ends
};

// The operations' context: lives for the whole program run, owned by the
// table list window.
class TableOperations {
public:
    // The data directory as configured or chosen. It is resolved once here
    // (made absolute, symbolic links and ".." followed as the file system
    // does) and every file and the database are found through that path;
    // "/" is added when missing.
    explicit TableOperations(std::string_view dataDirectory);

    const std::string& dataDirectory() const { return dataDirectory_; }
    void setDataDirectory(std::string_view dataDirectory);

    // Told about long work and waits; none by default (the database's busy
    // timeout then applies). Not owned.
    void setMonitor(WorkMonitor* monitor) { monitor_ = monitor; }

    // Set by an All answer to the recreate question; the window clears it at
    // the start of every run.
    bool YesToAll = false;

    // The seven operations; each chooses its table by the table number (the
    // entry's, or the argument). An unknown number raises OperationError.
    // Those that may stop short by themselves give false when their table's
    // work was not done: a recreate answered No, a restructure of an absent
    // table, or a file, room or rows that let the work go no further (their
    // own box has said so).
    void DeleteIndexFiles(int tableNumber);
    bool CreateOrRecreateTable(TTableNode& entry, bool ask);
    void CheckTableStatus(TTableNode& entry);
    void RebuildIndexes(TTableNode& entry);
    bool RestructureTable(TTableNode& entry);
    bool ExportTable(TTableNode& entry);
    bool ImportTable(TTableNode& entry, bool fromImportCommand);

    const ImportCounts& lastImport() const { return lastImport_; }

    // "<data directory><Table>.exp".
    std::string exportFilePath(int tableNumber) const;

private:
    // Runs one table's work with the monitor watching its statements; an
    // error after a stop becomes OperationAborted with `leftAsItWas`.
    template <class Work>
    void watched(platform::Database& database, const std::string& leftAsItWas, Work&& work);
    // The monitor's progress, then its keepGoing: false raises
    // OperationAborted with `leftAsItWas`.
    TableProgress progressTo(const std::string& leftAsItWas);
    // The monitor's progress alone, for work that reports from inside its
    // statements: `done` of `total` is told as the part from `from` to `to`
    // of gaugeWhole. Empty without a monitor.
    platform::WorkProgress gaugeOf(std::int64_t from, std::int64_t to);
    static constexpr std::int64_t gaugeWhole = 1000;

    std::string dataDirectory_;
    ImportCounts lastImport_;
    WorkMonitor* monitor_ = nullptr;
};

// The table names and descriptions for building the list, by number (1-23).
std::string_view tableNameOf(int tableNumber);
std::string_view tableDescriptionOf(int tableNumber);

}  // namespace zintu::dravel
