#pragma once
// Export and import of projects and hours through interchange files.
//
// The projects file carries the blocks Proj, ProjDesc, Task and TaskDesc of
// the projects picked; the hours file the current person's actions on them,
// every action type and those actions' description lines. Imports only add:
// a row whose key exists stays as it is, so a file imported twice changes
// nothing the second time.
//
// Every export and import tells its caller how it ended: done, cancelled (the
// person pressed Cancel, or declined to replace the file) or failed (a box
// has said why). Boxes and progress dialogs go through the dialog seam.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pelk/text.h"
#include "platform/table/table.h"
#include "zintu/operations/interchange_files.h"
#include "zintu/operations/interchange_format.h"
#include "zintu/operations/operations.h"
#include "zintu/storage/storage.h"
#include "zintu/storage/records.h"

namespace zintu::operations {

enum class RunOutcome { Done, Cancelled, Failed };

// What the exports and imports take from the program around them.
struct InterchangeEnv {
    Operations& operations;
    std::string programDir;        // where "Data.zdb" goes when no file is named; ends with "/"
    pelk::Text<8> currentPerson;   // whose hours the hours export writes
    // The longest an import's batch holds the write lock (importBatchTime).
    std::chrono::milliseconds batchTime{500};
};

// ---- Export

// The projects of a list, for the filters: their ProjIDs without trailing
// blanks, sorted.
class ListedProjects {
public:
    explicit ListedProjects(const storage::TProjNode* projectList);
    bool contains(std::string_view projID) const;

private:
    std::vector<std::string> ids_;
};

bool IsListedProjDesc(const storage::TProjDescNode* row, const ListedProjects& listed);
bool IsListedTask(const storage::TTaskNode* row, const ListedProjects& listed);
bool IsListedTaskDesc(const storage::TTaskDescNode* row, const ListedProjects& listed);
bool IsListedUserAction(const storage::TActionNode* row, const ListedProjects& listed, std::string_view person);
bool IsListedUserActDesc(const storage::TActDescNode* row, const ListedProjects& listed, std::string_view person);

// Starts the new file: when replace is false and the file exists, asks
// first. False (nothing written) when declined or when the file cannot be made.
bool CreateExportFile(const std::string& fileName, bool replace, ExportFile& file);
// Starts a copy of the file to append to; false, after a box, when it cannot.
bool AppendExportFile(const std::string& fileName, ExportFile& file);

// The exports: caption (40) on the overall progress dialog, the file, the
// projects picked; cancelled is true on return only when the person cancelled.
RunOutcome ExportProjects(const InterchangeEnv& env, std::string_view caption, std::string_view fileName,
                          const storage::TProjNode* projectList, bool& cancelled, bool replace);
RunOutcome ExportHours(const InterchangeEnv& env, std::string_view caption, std::string_view fileName,
                       const storage::TProjNode* projectList, bool& cancelled, bool replace);

// The block writers, each alone: with create set the block makes the file,
// else it is appended to the file there is.
RunOutcome ExportProjBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                           const storage::TProjNode* projectList, bool& cancelled, bool create);
RunOutcome ExportProjDescBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                               const storage::TProjNode* projectList, bool& cancelled, bool create);
RunOutcome ExportTaskBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                           const storage::TProjNode* projectList, bool& cancelled, bool create);
RunOutcome ExportTaskDescBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                               const storage::TProjNode* projectList, bool& cancelled, bool create);
RunOutcome ExportActionBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                             const storage::TProjNode* projectList, bool& cancelled, bool create);
RunOutcome ExportActTypeBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                              const storage::TProjNode* projectList, bool& cancelled, bool create);
RunOutcome ExportActDescBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                              const storage::TProjNode* projectList, bool& cancelled, bool create);

// Rows walked between two steps of a progress dialog. A step lets window
// messages run, so no lock is held across it.
inline constexpr std::int32_t rowsPerProgressStep = 1000;
// Above this many rows a block shows the second progress dialog.
inline constexpr std::int32_t secondDialogAbove = 1000;

// ---- Import

// The header line in force while a block's rows are read.
struct ImportHeader {
    std::vector<std::string> names;  // the tag first, then the field names
    pelk::Text<8> tag;
    const BlockDef* block = nullptr;  // the block of the tag, when the run reads it
    std::vector<int> fieldOf;         // per name: the block's field, or -1
    bool namesKey = false;            // every field of the table's primary key is named
    // The block's last row was there already: the file is most likely being
    // imported again, and a key looked up costs less than an insert refused.
    mutable bool lookUpFirst = false;

    void take(std::span<const LineValue> values, std::span<const BlockTag> blocksRead);
    bool sameAs(std::span<const LineValue> values) const;
};

// What became of one row line.
enum class RowResult {
    Inserted,
    Present,  // its key exists: the row stays as it was
    Refused,  // the table refused it
    NotARow,  // a value is not of its field's kind
};

// Each decodes one row line of its block into a new record and inserts it.
RowResult ImportProjRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values);
RowResult ImportProjDescRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values);
RowResult ImportTaskRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values);
RowResult ImportTaskDescRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values);
RowResult ImportActTypeRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values);
RowResult ImportActionRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values);
RowResult ImportActDescRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values);

// Opens the file for reading after checking that it starts with a double
// quote; false, after a box, when it does not or cannot be read.
bool OpenImportFile(const std::string& fileName, ReadFile& file, std::int64_t& size);

// The imports: caption (40) on the progress dialog; cancelled is true on
// return only when the person cancelled. Lines that could not be imported
// are counted and a box says how many. A run cancelled or failed halfway
// says in its box how many rows it stored.
struct ImportReport {
    RunOutcome outcome = RunOutcome::Failed;
    std::int64_t inserted = 0;  // rows stored (on a failure: those committed)
    std::int64_t present = 0;
    std::int64_t notImported = 0;
};
ImportReport ImportProjects(const InterchangeEnv& env, std::string_view caption, std::string_view fileName,
                            bool& cancelled);
ImportReport ImportHours(const InterchangeEnv& env, std::string_view caption, std::string_view fileName,
                         bool& cancelled);

// Lines read between two steps of the progress dialog, each step committing
// the rows inserted since the last; a step comes sooner when the lines have
// taken the environment's batchTime, so that the write lock is never held
// for long.
inline constexpr std::int32_t linesPerProgressStep = 10000;
// Between two batches the write lock stays free this long: several of the
// tries of a writer that waits for it.
inline constexpr std::chrono::milliseconds importTurnPause{4 * platform::Database::busyRetryMs};

}  // namespace zintu::operations
