/*
 * Writes the interchange file: a chosen run of blocks, each a header line followed by one line per
 * passing row, for the projects in a given list. ExportProjects and ExportHours write four or
 * three blocks into one new file under a main progress dialog, while the Export...Block functions
 * write a single block into a file they create or append to. Every line goes through one
 * LineWriter into an ExportFile temporary, which is committed over the target only when all blocks
 * are written and nothing was cancelled. A failed line write becomes WriteFailed and unwinds to
 * the caller, which discards the temporary. The Proj block comes from the in-memory project list,
 * and every other block from a key-order walk of its table, filtered against a ListedProjects
 * built once from that list.
 */
#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "common/core/message_boxes.h"
#include "common/core/progress.h"
#include "common/core/progress2.h"
#include "pelk/strings.h"
#include "zintu/operations/interchange.h"
#include "zintu/operations/interchange_codec.h"
#include "zintu/operations/interchange_support.h"
#include "zintu/storage/view_operations.h"

namespace zintu::operations {

using schema::ViewId;
using storage::Storage;

// Collects the list's project IDs without trailing blanks and sorts them, so that contains can
// binary search; a null list leaves the set empty, and then no project is listed.
ListedProjects::ListedProjects(const storage::TProjNode* projectList)
{
    if (projectList != nullptr)
        for (const storage::TProjNode& project : storage::membersOf(const_cast<storage::TProjNode*>(projectList)))
            ids_.emplace_back(pelk::withoutTrailingBlanks(project.Rec.ProjID.view()));
    std::sort(ids_.begin(), ids_.end());
}

// Both sides are compared without trailing blanks, so a stored "P1  " matches a listed "P1"; the
// comparator orders views the same way the sort ordered the strings.
bool ListedProjects::contains(std::string_view projID) const
{
    return std::binary_search(ids_.begin(), ids_.end(), pelk::withoutTrailingBlanks(projID),
                              [](std::string_view a, std::string_view b) { return a < b; });
}

// These three test a record held in memory by its ProjID alone; TableWalk applies the same test to
// a table's current row without building a record.
bool IsListedProjDesc(const storage::TProjDescNode* row, const ListedProjects& listed)
{
    return listed.contains(row->Rec.ProjID.view());
}

bool IsListedTask(const storage::TTaskNode* row, const ListedProjects& listed)
{
    return listed.contains(row->Rec.ProjID.view());
}

bool IsListedTaskDesc(const storage::TTaskDescNode* row, const ListedProjects& listed)
{
    return listed.contains(row->Rec.ProjID.view());
}

// A user row passes only when its PersonID matches the given person under StrMatch and its project
// is listed; the person test runs first.
bool IsListedUserAction(const storage::TActionNode* row, const ListedProjects& listed, std::string_view person)
{
    return pelk::StrMatch(row->Rec.PersonID.view(), person) && listed.contains(row->Rec.ProjID.view());
}

bool IsListedUserActDesc(const storage::TActDescNode* row, const ListedProjects& listed, std::string_view person)
{
    return pelk::StrMatch(row->Rec.PersonID.view(), person) && listed.contains(row->Rec.ProjID.view());
}

namespace {

// Declined keeps the user's refusal apart from a failure, so exportBlocks can return Cancelled
// without an error box.
enum class Creation { Created, Declined, Failed };

Creation createExportFile(const std::string& fileName, bool replace, ExportFile& file)
{
    // Whatever is there, readable or not, is replaced only after asking.
    if (!replace && fileExists(fileName) &&
        !common::AskYesNoAt(100, 100, common::BoxText().name(fileName).add("|This file already exists.|Do you want to replace it?")))
        return Creation::Declined;
    // The file is created as a temporary beside the target, so a failure here leaves any existing
    // file as it was.
    if (!file.create(fileName)) {
        common::ErrorBoxAt(100, 100, common::BoxText("Unable to create file.|").name(fileName));
        return Creation::Failed;
    }
    return Creation::Created;
}

}  // namespace

// False both when the user declines to replace the file and when creation fails; only the failure
// shows a box.
bool CreateExportFile(const std::string& fileName, bool replace, ExportFile& file)
{
    return createExportFile(fileName, replace, file) == Creation::Created;
}

// The target's bytes are copied into the temporary first, so new lines land after them; a target
// that cannot be opened for reading fails here.
bool AppendExportFile(const std::string& fileName, ExportFile& file)
{
    if (!file.copyForAppend(fileName)) {
        common::ErrorBoxAt(100, 100, common::BoxText("Unable to append to file.|").name(fileName));
        return false;
    }
    return true;
}

namespace {

using interchange::BusyCursor;

// A write that failed: the file as it was is kept, and the box names it.
struct WriteFailed {};

// lineDone's system_error becomes WriteFailed, which passes through the block writers and is
// caught once in exportBlocks or exportOneBlock, where the temporary is discarded and the box
// shown.
void endLine(LineWriter& out)
{
    try {
        out.lineDone();
    } catch (const std::system_error&) {
        throw WriteFailed{};
    }
}

// Which rows of a walked table go into the file: those of a listed
// project (every row without a list), and of the current person where
// `person` is given; as IsListed... take them from a record.
struct RowFilter {
    // Null means no project filter, as for the ActType block; a non-null but empty list passes no
    // row at all.
    const ListedProjects* listed = nullptr;
    // Empty means rows of every person pass; when set, PersonID must match it under StrMatch.
    std::optional<std::string_view> person;
};

// The walk of one table in primary-key order, a block's rows written as the
// filter passes them, with the second progress dialog over the rows walked
// when the table is large. Each row's line is written straight from the
// table's current row, the rows between two steps read by one query. Across a
// progress step, which lets other users write, the walk goes on from the
// key of the last row walked.
template <BlockTag B>
struct TableWalk {
    std::string_view title;
    ViewId view;
    // The table's row count, used only to decide on the second progress dialog and to place its
    // steps.
    std::int32_t (*count)(Storage&);

    void write(Operations& operations, LineWriter& out, const RowFilter& filter, bool& cancelled) const
    {
        using Codec = BlockCodec<B>;
        // A walk asked for after a cancel writes nothing, not even its header line.
        if (cancelled) return;
        ViewUse inUse(operations, view);
        Storage& storage = operations.storage();
        const std::int32_t n = count(storage);
        std::optional<common::Progress2Scope> second;
        // Without the second dialog take never reports a step due, so the whole table is read by a
        // single Walk call.
        if (n > secondDialogAbove) second.emplace(title, 0, n);
        // The header goes out before any row, so a block whose rows all fail the filter is still
        // one header line.
        appendHeaderLine(Codec::block, out.line());
        endLine(out);

        platform::Table& table = storage.handle(view).table();
        const schema::IndexDef& key = schema::view(view);
        // Columns are looked up only for the filters in use, so a table lacking ProjID or PersonID
        // walks fine under an empty filter.
        const int projColumn = filter.listed ? table.fieldNumber("ProjID") : -1;
        const int personColumn = filter.person ? table.fieldNumber("PersonID") : -1;
        const auto listed = [&] {
            if (filter.person && !pelk::StrMatch(table.fieldTextUnpadded(personColumn), *filter.person)) return false;
            return filter.listed == nullptr || filter.listed->contains(table.fieldTextUnpadded(projColumn));
        };
        // Holds the key of the row a progress step fell after, unpadded, so the walk can find its
        // place again once the step is over.
        std::vector<std::string> last(static_cast<std::size_t>(key.fieldCount));
        // The current row's key beside the last row's, in the key's order
        // (texts without trailing blanks, bytes compared unsigned).
        const auto againstLast = [&] {
            for (int k = 0; k < key.fieldCount; ++k)
                if (const int order = table.fieldTextUnpadded(key.fields[k]).compare(last[static_cast<std::size_t>(k)]))
                    return order;
            return 0;
        };

        // The rows between two steps are all read inside this read transaction; it is paused only
        // around Progress2Step.
        platform::ReadTransaction walk(table.database());
        if (table.Active()) table.Refresh();
        table.First();
        bool found = table.hasRow();
        std::int32_t i = 0;
        // Writes the row the table stands on; whether a progress step is due
        // after it.
        const auto take = [&] {
            ++i;
            if (listed()) {
                Codec::appendStoredRow(table, out.line());
                endLine(out);
            }
            // With steps of 100 rows and n of 250, steps fall after rows 100, 200 and 250.
            return second && (i % rowsPerProgressStep == 0 || i == n);
        };
        while (found && !cancelled) {
            bool stepDue = take();
            // When no step is due, the query's callback takes each further row it reaches and
            // returns false at the first row after which a step is due, so the key copied below is
            // that row's.
            if (!stepDue) {
                // The rows up to the next step come from one query.
                table.Walk(true, std::numeric_limits<std::int64_t>::max(),
                           [&](std::span<const std::string_view>, bool reached) { return reached && !(stepDue = take()); });
                // A Walk that ends with no step due has run out of rows, so the table is finished.
                if (!stepDue) break;
            }
            // The key is copied before the pause because other users may change or remove the row
            // while the progress step runs.
            for (int k = 0; k < key.fieldCount; ++k)
                last[static_cast<std::size_t>(k)] = table.fieldTextUnpadded(key.fields[k]);
            // The transaction is not held open across the progress step, during which other users
            // may write.
            walk.pause();
            common::Progress2Step(i, cancelled);
            walk.resume();
            if (cancelled) break;
            // The row after the last one walked, unless another user
            // removed that row meanwhile.
            if (table.Active()) table.Refresh();
            // Each saved key value is padded by keyValue to its key field's width in the schema
            // before the seek.
            table.SetKey();
            try {
                for (int k = 0; k < key.fieldCount; ++k) {
                    const int field = key.fields[k];
                    const int width = schema::table(Codec::table).fields[static_cast<std::size_t>(field)].width;
                    table.setFieldText(field, storage::rows::keyValue(last[static_cast<std::size_t>(k)], width));
                }
            } catch (...) {
                // A failed key assignment cancels the key edit so the table does not stay in key
                // mode, then the error goes on to the caller.
                table.Cancel();
                throw;
            }
            // The seek lands on the saved key or the first row after it, or on the last row when
            // every row comes before it.
            table.GotoNearest();
            // Where every row comes before that key, the seek stands on
            // the last one, which was walked: the walk has ended.
            found = !table.Eof() && againstLast() >= 0;
            // A row beyond the saved key means the walked row was removed meanwhile, so that row
            // is taken next rather than skipped; an equal key is the walked row itself, and Next
            // moves past it.
            if (!found || againstLast() != 0) continue;
            table.Next();
            found = !table.Eof();
        }
    }
};

// clang-format off
constexpr TableWalk<BlockTag::ProjDesc> projDescWalk{
    "Project Description Record Records", ViewId::ProjDesc, storage::ProjDescCursorCount};
// Each walk pairs a block with the view it reads in key order, the second dialog's title and the
// count that sizes it.
constexpr TableWalk<BlockTag::Task> taskWalk{"Task Records", ViewId::Task, storage::TaskCursorCount};
constexpr TableWalk<BlockTag::TaskDesc> taskDescWalk{
    "Task Description Record Records", ViewId::TaskDesc, storage::TaskDescCursorCount};
constexpr TableWalk<BlockTag::Action> actionWalk{"Action Records", ViewId::Action, storage::ActionCursorCount};
constexpr TableWalk<BlockTag::ActType> actTypeWalk{"Action Type Records", ViewId::ActType, storage::ActTypeCursorCount};
constexpr TableWalk<BlockTag::ActDesc> actDescWalk{
    "Action Description Record Records", ViewId::ActDesc, storage::ActDescCursorCount};
// clang-format on

// The Proj block: the list's own records, as held, in list order.
void writeProjBlock(Operations& operations, LineWriter& out, const storage::TProjNode* projectList, bool& cancelled)
{
    if (cancelled) return;
    ViewUse inUse(operations, ViewId::Proj);
    // A null list counts zero rows and, after the header line, writes none.
    const std::int32_t n = projectList ? storage::CountInProjRing(projectList) : 0;
    std::optional<common::Progress2Scope> second;
    if (n > secondDialogAbove) second.emplace("Project Records", 0, n);
    appendHeaderLine(ProjCodec::block, out.line());
    endLine(out);
    if (projectList == nullptr) return;
    std::int32_t i = 0;
    // Rows are written from the records held in the list, not read again from the table, in ring
    // order; the cancel is checked before each one.
    for (const storage::TProjNode& project : storage::membersOf(const_cast<storage::TProjNode*>(projectList))) {
        if (cancelled) break;
        ++i;
        ProjCodec::appendRow(project.Rec, out.line());
        endLine(out);
        if (second && (i % rowsPerProgressStep == 0 || i == n)) common::Progress2Step(i, cancelled);
    }
}

// Writes one block into an open file.
void writeBlock(const InterchangeEnv& env, BlockTag tag, LineWriter& out, const storage::TProjNode* projectList,
                const ListedProjects& listed, bool& cancelled)
{
    Operations& operations = env.operations;
    const std::string_view person = env.currentPerson.view();
    // The Proj block is written from the list itself; the other blocks are filtered by it, and
    // Action and ActDesc also by the current person.
    switch (tag) {
    case BlockTag::Proj:
        writeProjBlock(operations, out, projectList, cancelled);
        break;
    case BlockTag::ProjDesc:
        projDescWalk.write(operations, out, {&listed, {}}, cancelled);
        break;
    case BlockTag::Task:
        taskWalk.write(operations, out, {&listed, {}}, cancelled);
        break;
    case BlockTag::TaskDesc:
        taskDescWalk.write(operations, out, {&listed, {}}, cancelled);
        break;
    case BlockTag::Action:
        actionWalk.write(operations, out, {&listed, person}, cancelled);
        break;
    case BlockTag::ActType:
        // Action type rows belong to no project, so every one is written.
        actTypeWalk.write(operations, out, {}, cancelled);
        break;
    case BlockTag::ActDesc:
        actDescWalk.write(operations, out, {&listed, person}, cancelled);
        break;
    }
}

std::string abortedText(std::string_view caption)
{
    // The caption is cut to 40 characters before trailing blanks are dropped: "Export Projects   "
    // gives "Export Projects: Process Aborted.".
    return std::string(pelk::withoutTrailingBlanks(pelk::cutTo(caption, 40))) + ": Process Aborted.";
}

// The file is complete: flushed, synced and renamed over the target.
bool finish(LineWriter& out, ExportFile& file, bool appending)
{
    // A flush that throws leaves written false, so commit is never tried and the temporary is
    // discarded below.
    bool written = true;
    try {
        out.flush();
    } catch (const std::system_error&) {
        written = false;
    }
    if (written && file.commit()) return true;
    // commit discards on its own failure, so this second discard finds nothing left to remove.
    file.discard();
    // The box names the resolved target, which the temporary would have replaced.
    common::ErrorBoxAt(100, 100, common::BoxText(appending ? "Unable to append to file.|" : "Unable to create file.|").name(file.target()));
    return false;
}

RunOutcome exportBlocks(const InterchangeEnv& env, std::string_view caption, std::string_view fileName,
                        const storage::TProjNode* projectList, bool& cancelled, bool replace,
                        std::span<const BlockTag> tags)
{
    // cancelled is reset on entry, whereas exportOneBlock returns at once when it arrives set.
    cancelled = false;
    const std::string name = interchangeFileName(fileName, env.programDir);
    ExportFile file;
    switch (createExportFile(name, replace, file)) {
    case Creation::Created:
        break;
    case Creation::Declined:
        // No aborted box follows here, since the user has just answered the question.
        return RunOutcome::Cancelled;  // nothing written, the file as it was
    case Creation::Failed:
        return RunOutcome::Failed;
    }
    bool written = false;
    {
        BusyCursor hourglass;
        common::ProgressScope progress(caption, 0, static_cast<std::int32_t>(tags.size()));
        const ListedProjects listed(projectList);
        LineWriter out(file.fd());
        try {
            std::int32_t done = 0;
            for (BlockTag tag : tags) {
                writeBlock(env, tag, out, projectList, listed, cancelled);
                // A cancel set here makes each later block return at its first check without
                // writing anything.
                common::ProgressStep(++done, cancelled);
            }
            // A cancelled run never commits; the ExportFile destructor removes the temporary, so
            // the target keeps what it held.
            if (!cancelled) written = finish(out, file, false);
        } catch (const WriteFailed&) {
            file.discard();
            common::ErrorBoxAt(100, 100, common::BoxText("Unable to create file.|").name(name));
        }
    }
    if (cancelled) {
        common::InfoBoxAt(100, 100, abortedText(caption));
        return RunOutcome::Cancelled;
    }
    return written ? RunOutcome::Done : RunOutcome::Failed;
}

// Block order in the file: projects, their descriptions, tasks, task descriptions; the hours file
// holds actions, action types, action descriptions.
constexpr BlockTag projectBlocks[] = {BlockTag::Proj, BlockTag::ProjDesc, BlockTag::Task, BlockTag::TaskDesc};
constexpr BlockTag hoursBlocks[] = {BlockTag::Action, BlockTag::ActType, BlockTag::ActDesc};

// One block writer alone: its own file, created or appended to.
RunOutcome exportOneBlock(const InterchangeEnv& env, BlockTag tag, std::string_view defaultName,
                          std::string_view fileName, bool replace, const storage::TProjNode* projectList,
                          bool& cancelled, bool create)
{
    // A cancel left set by an earlier single-block export stops this one before any file is
    // touched.
    if (cancelled) return RunOutcome::Cancelled;
    const std::string name = interchangeFileName(fileName, env.programDir, defaultName);
    ExportFile file;
    // Create or append, each shows its own error box on failure.
    if (create ? !CreateExportFile(name, replace, file) : !AppendExportFile(name, file)) return RunOutcome::Failed;
    const ListedProjects listed(projectList);
    LineWriter out(file.fd());
    try {
        writeBlock(env, tag, out, projectList, listed, cancelled);
    } catch (const WriteFailed&) {
        file.discard();
        common::ErrorBoxAt(100, 100, common::BoxText(create ? "Unable to create file.|" : "Unable to append to file.|").name(name));
        return RunOutcome::Failed;
    }
    // A cancelled single block is never committed and shows no aborted box; the temporary goes
    // with the ExportFile destructor.
    if (cancelled) return RunOutcome::Cancelled;
    return finish(out, file, !create) ? RunOutcome::Done : RunOutcome::Failed;
}

}  // namespace

RunOutcome ExportProjects(const InterchangeEnv& env, std::string_view caption, std::string_view fileName,
                          const storage::TProjNode* projectList, bool& cancelled, bool replace)
{
    return exportBlocks(env, caption, fileName, projectList, cancelled, replace, projectBlocks);
}

RunOutcome ExportHours(const InterchangeEnv& env, std::string_view caption, std::string_view fileName,
                       const storage::TProjNode* projectList, bool& cancelled, bool replace)
{
    return exportBlocks(env, caption, fileName, projectList, cancelled, replace, hoursBlocks);
}

// clang-format off
RunOutcome ExportProjBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                           const storage::TProjNode* projectList, bool& cancelled, bool create)
{ return exportOneBlock(env, BlockTag::Proj, "Proj.zdb", fileName, replace, projectList, cancelled, create); }
// Each single-block export passes its default file name, used by interchangeFileName when fileName
// is only dots or spaces.
RunOutcome ExportProjDescBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                               const storage::TProjNode* projectList, bool& cancelled, bool create)
{ return exportOneBlock(env, BlockTag::ProjDesc, "ProjDesc.zdb", fileName, replace, projectList, cancelled, create); }
RunOutcome ExportTaskBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                           const storage::TProjNode* projectList, bool& cancelled, bool create)
{ return exportOneBlock(env, BlockTag::Task, "Task.zdb", fileName, replace, projectList, cancelled, create); }
RunOutcome ExportTaskDescBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                               const storage::TProjNode* projectList, bool& cancelled, bool create)
{ return exportOneBlock(env, BlockTag::TaskDesc, "TaskDesc.zdb", fileName, replace, projectList, cancelled, create); }
RunOutcome ExportActionBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                             const storage::TProjNode* projectList, bool& cancelled, bool create)
{ return exportOneBlock(env, BlockTag::Action, "Action.zdb", fileName, replace, projectList, cancelled, create); }
RunOutcome ExportActTypeBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                              const storage::TProjNode* projectList, bool& cancelled, bool create)
{ return exportOneBlock(env, BlockTag::ActType, "ActType.zdb", fileName, replace, projectList, cancelled, create); }
RunOutcome ExportActDescBlock(const InterchangeEnv& env, std::string_view fileName, bool replace,
                              const storage::TProjNode* projectList, bool& cancelled, bool create)
{ return exportOneBlock(env, BlockTag::ActDesc, "ActDesc.zdb", fileName, replace, projectList, cancelled, create); }
// clang-format on

}  // namespace zintu::operations
