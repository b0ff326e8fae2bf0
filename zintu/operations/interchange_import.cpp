#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/core/message_boxes.h"
#include "common/core/progress.h"
#include "pelk/strings.h"
#include "platform/table/table.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/interchange.h"
#include "zintu/operations/interchange_codec.h"
#include "zintu/operations/interchange_support.h"
#include "zintu/storage/row_access.h"

namespace zintu::operations {

using schema::ViewId;
using storage::Storage;

void ImportHeader::take(std::span<const LineValue> values, std::span<const BlockTag> blocksRead)
{
    names.clear();
    for (const LineValue& value : values) names.emplace_back(value.text);
    tag = pelk::cutTo(names.front(), 8);
    block = nullptr;
    for (BlockTag read : blocksRead)
        if (pelk::StrMatch(tag.view(), blockDef(read).name)) block = &blockDef(read);
    fieldOf.assign(names.size(), -1);
    namesKey = false;
    lookUpFirst = false;
    if (block == nullptr) return;
    // Names are only ever compared with the block's own field names.
    for (std::size_t h = 1; h < names.size(); ++h) fieldOf[h] = blockFieldIndex(*block, names[h]);
    const schema::TableDef& table = schema::table(block->table);
    const schema::IndexDef& key = table.primary();
    namesKey = true;
    for (int k = 0; k < key.fieldCount; ++k) {
        const std::string_view keyName = table.fields[static_cast<std::size_t>(key.fields[static_cast<std::size_t>(k)])].name;
        namesKey = namesKey && std::find(names.begin() + 1, names.end(), keyName) != names.end();
    }
}

bool ImportHeader::sameAs(std::span<const LineValue> values) const
{
    if (values.size() != names.size()) return false;
    for (std::size_t h = 0; h < names.size(); ++h)
        if (!values[h].quoted || values[h].text != names[h]) return false;
    return true;
}

namespace {

using interchange::BusyCursor;

// Inserts the record's row when its key is new. The key's uniqueness is the
// database's to check, so a new row costs one statement; only a refusal for
// the row itself is an answer here, any other error ends the import.
template <class Node>
RowResult insertNew(Storage& storage, const Node& record, bool lookUpFirst)
{
    storage::TableHandle& primary = storage.handle(schema::primaryView(Node::table));
    if (!primary.CanModify()) return RowResult::Refused;
    platform::Table& cursor = primary.table();
    if (lookUpFirst) {
        cursor.SetKey();
        try {
            storage::rows::setFields<Node::table>(cursor, record.Rec);  // the key alone
        } catch (...) {
            cursor.Cancel();
            throw;
        }
        if (cursor.GotoKey()) return RowResult::Present;
    }
    try {
        cursor.Insert();
        storage::rows::setFields<Node::table>(cursor, record.Rec);
        cursor.Post();
        return RowResult::Inserted;
    } catch (const platform::DbError& error) {
        cursor.Cancel();
        // An error that ended the batch's transaction (lack of memory) took
        // the batch's rows with it: the import cannot go on row by row.
        if (cursor.database().transactionLost()) throw;
        switch (error.kind()) {
        case platform::DbErrorKind::DuplicateKey: return RowResult::Present;
        case platform::DbErrorKind::Other:
        case platform::DbErrorKind::State: return RowResult::Refused;
        default: throw;
        }
    }
}

// One row line into a record at the defaults of a new row, inserted when its
// key is new.
template <BlockTag B, class Node>
RowResult importRow(Operations& operations, ViewId view, const ImportHeader& header, std::span<const LineValue> values)
{
    using Codec = BlockCodec<B>;
    ViewUse inUse(operations, view);
    // One scratch record per block for the whole run: a row is decoded into
    // it from the defaults every time.
    static storage::RecordRing<Node> record;
    if (!record) record = storage::Ring<Node>::theBase();
    if (!record) throw std::bad_alloc();
    storage::Ring<Node>::init(*record);
    // Surplus values are ignored; fields without a value keep their defaults.
    const std::size_t pairs = std::min(header.names.size(), values.size());
    for (std::size_t h = 1; h < pairs; ++h) {
        const int field = header.fieldOf[h];
        if (field >= 0 && !Codec::decode(static_cast<std::size_t>(field), values[h], record->Rec))
            return RowResult::NotARow;
    }
    const RowResult result = insertNew(operations.storage(), *record, header.lookUpFirst);
    header.lookUpFirst = result == RowResult::Present;
    return result;
}

}  // namespace

// clang-format off
RowResult ImportProjRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values)
{ return importRow<BlockTag::Proj, storage::TProjNode>(env.operations, ViewId::Proj, header, values); }
RowResult ImportProjDescRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values)
{ return importRow<BlockTag::ProjDesc, storage::TProjDescNode>(env.operations, ViewId::ProjDesc, header, values); }
RowResult ImportTaskRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values)
{ return importRow<BlockTag::Task, storage::TTaskNode>(env.operations, ViewId::Task, header, values); }
RowResult ImportTaskDescRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values)
{ return importRow<BlockTag::TaskDesc, storage::TTaskDescNode>(env.operations, ViewId::TaskDesc, header, values); }
RowResult ImportActTypeRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values)
{ return importRow<BlockTag::ActType, storage::TActTypeNode>(env.operations, ViewId::ActType, header, values); }
RowResult ImportActionRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values)
{ return importRow<BlockTag::Action, storage::TActionNode>(env.operations, ViewId::Action, header, values); }
RowResult ImportActDescRow(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values)
{ return importRow<BlockTag::ActDesc, storage::TActDescNode>(env.operations, ViewId::ActDesc, header, values); }
// clang-format on

bool OpenImportFile(const std::string& fileName, ReadFile& file, std::int64_t& size)
{
    size = 0;
    if (!file.open(fileName)) {
        common::ErrorBoxAt(100, 100, common::BoxText("Unable to open file.|").name(fileName));
        return false;
    }
    if (!file.regular()) {
        common::ErrorBoxAt(100, 100, common::BoxText("Invalid File Format|").name(fileName));
        file.close();
        return false;
    }
    size = file.size();
    char first = 0;
    ssize_t got = 0;
    do got = ::pread(file.fd(), &first, 1, 0);
    while (got < 0 && errno == EINTR);
    if (got != 1) {
        common::ErrorBoxAt(100, 100, common::BoxText("Invalid File|").name(fileName));
        file.close();
        return false;
    }
    if (first != '"') {
        common::ErrorBoxAt(100, 100, common::BoxText("Invalid File Format|").name(fileName));
        file.close();
        return false;
    }
    return true;
}

namespace {

RowResult importRowOf(const InterchangeEnv& env, const ImportHeader& header, std::span<const LineValue> values)
{
    switch (header.block->tag) {
    case BlockTag::Proj: return ImportProjRow(env, header, values);
    case BlockTag::ProjDesc: return ImportProjDescRow(env, header, values);
    case BlockTag::Task: return ImportTaskRow(env, header, values);
    case BlockTag::TaskDesc: return ImportTaskDescRow(env, header, values);
    case BlockTag::Action: return ImportActionRow(env, header, values);
    case BlockTag::ActType: return ImportActTypeRow(env, header, values);
    case BlockTag::ActDesc: return ImportActDescRow(env, header, values);
    }
    return RowResult::NotARow;
}

bool allQuoted(std::span<const LineValue> values)
{
    return std::all_of(values.begin(), values.end(), [](const LineValue& value) { return value.quoted; });
}

// The reading of one file: every line is a row of the current block, a
// header, or neither; those that are neither, and rows the table refused,
// are counted. A row is a line whose first value is the current header's tag
// (quoted, as every text). A header is any other line whose values are all
// quoted: the tag, then the field names. A line that is not a row and holds a
// bare value (a number) is no header either: taking it as one would decode
// the rows after it against names that are not field names.
class ImportRun {
public:
    ImportRun(const InterchangeEnv& env, std::span<const BlockTag> blocksRead) : env_(env), blocksRead_(blocksRead) {}

    void line(std::string_view text, bool ended, ImportReport& report)
    {
        if (splitLine(text, values_) != LineShape::Values) {
            ++report.notImported;
            return;
        }
        const LineValue& tag = values_.front();
        const bool ofCurrentBlock = !header_.names.empty() && tag.quoted && pelk::StrMatch(tag.text, header_.tag.view()) &&
                                    pelk::StrMatch(tag.text, header_.names.front());
        // The header line again (two blocks of one tag in a row) is no row.
        if (ofCurrentBlock && !header_.sameAs(values_)) {
            row(ended, report);
        } else if (allQuoted(values_)) {
            header_.take(values_, blocksRead_);
        } else {
            ++report.notImported;
        }
    }

private:
    void row(bool ended, ImportReport& report)
    {
        if (header_.block == nullptr) return;  // a block this import does not read
        // Without every key field named, each row would land on the default
        // key; a last line without its line end and short of values was cut off.
        if (!header_.namesKey || (!ended && values_.size() < header_.names.size())) {
            ++report.notImported;
            return;
        }
        switch (importRowOf(env_, header_, values_)) {
        case RowResult::Inserted: ++report.inserted; break;
        case RowResult::Present: ++report.present; break;
        case RowResult::Refused:
        case RowResult::NotARow: ++report.notImported; break;
        }
    }

    const InterchangeEnv& env_;
    std::span<const BlockTag> blocksRead_;
    ImportHeader header_;
    std::vector<LineValue> values_;
};

std::string abortedText(std::string_view caption)
{
    return std::string(pelk::withoutTrailingBlanks(pelk::cutTo(caption, 40))) + ": Process Aborted.";
}

std::string failedText(std::string_view caption)
{
    return std::string(pelk::withoutTrailingBlanks(pelk::cutTo(caption, 40))) + ": Process Failed.";
}

// What a run stopped halfway left: the rows it stored stay, and a second
// import of the file skips them (their keys exist) and adds the rest. That
// is said only where a second run gets further: after a Cancel, after
// batches were stored, or when another user held the database; a reason a
// second run meets again (a read-only database, a file that cannot be read)
// would only fail it again.
std::string storedText(std::int64_t rows, bool againCompletes)
{
    return std::to_string(rows) + (rows == 1 ? " row of the file was stored" : " rows of the file were stored") +
           (againCompletes ? "; importing the same file again completes it." : ".");
}

// Why an import stopped when the person chose not to wait for another user.
constexpr std::string_view notWaitedBatchText = "Another user is using the data directory, and you chose not to wait.";

bool anotherUserHeldIt(const std::exception& error)
{
    const auto* failure = dynamic_cast<const platform::DbError*>(&error);
    return failure != nullptr && failure->kind() == platform::DbErrorKind::Busy;
}

// Whether a batch has run long enough: other users' writes wait for it.
class BatchClock {
public:
    explicit BatchClock(std::chrono::milliseconds length) : end_(std::chrono::steady_clock::now() + length) {}
    bool spent() const { return std::chrono::steady_clock::now() >= end_; }

private:
    std::chrono::steady_clock::time_point end_;
};

// The lines of the batch being written, kept until it has committed: a
// batch whose commit met other users' reads runs them again.
class BatchLines {
public:
    struct Line {
        std::size_t begin;
        std::size_t length;
        std::size_t counted;  // as the reader counted it
        bool ended;
    };

    std::size_t size() const { return lines_.size(); }
    std::string_view text(std::size_t n) const
    {
        return std::string_view(text_).substr(lines_[n].begin, lines_[n].length);
    }
    const Line& operator[](std::size_t n) const { return lines_[n]; }
    void add(std::string_view line, std::size_t counted, bool ended)
    {
        lines_.push_back({text_.size(), line.size(), counted, ended});
        text_ += line;
    }
    void clear()
    {
        lines_.clear();
        text_.clear();
    }

private:
    std::string text_;
    std::vector<Line> lines_;
};

ImportReport importBlocks(const InterchangeEnv& env, std::string_view caption, std::string_view fileName,
                          bool& cancelled, std::span<const BlockTag> blocksRead, std::span<const ViewId> views)
{
    cancelled = false;
    ImportReport report;
    const std::string name = interchangeFileName(fileName, env.programDir);
    ReadFile file;
    std::int64_t size = 0;
    if (!OpenImportFile(name, file, size)) return report;
    std::string failure;
    bool heldByAnotherUser = false;
    // Rows inserted by batches that have committed.
    std::int64_t stored = 0;
    try {
        // The gauge counts in units that keep a large file's size within its range.
        const std::int64_t unit = size / INT32_MAX + 1;
        BusyCursor hourglass;
        common::ProgressScope progress(caption, 0, static_cast<std::int32_t>(size / unit));
        std::deque<ViewUse> inUse;
        for (ViewId view : views) inUse.emplace_back(env.operations, view);
        platform::Database& database = env.operations.storage().handle(views.front()).table().database();
        // Every row would be refused: the run fails once, for its reason.
        if (!env.operations.storage().handle(views.front()).CanModify())
            throw platform::DbError(platform::DbErrorKind::Io, "The database " + database.path() + " is read-only.");

        // Rows go in by batches, each committed before the progress step that
        // lets window messages (and a Cancel) in; a Cancel keeps every row
        // read before it, as rows inserted one by one would stay. A batch
        // ends after a number of lines or a short time, whichever comes
        // first, and the write lock is then left free long enough for another
        // user's waiting write to take it: an import never shuts the others
        // out for longer than a batch.
        std::optional<ImportRun> run;
        run.emplace(env, blocksRead);
        LineReader reader(file.fd());
        BatchLines lines;
        std::int64_t position = 0;
        bool atEnd = false;
        // The batch's lines: those kept from an earlier run of it first, then
        // new ones from the file until the batch is full or has taken its
        // time, or the file ends.
        const auto importLines = [&] {
            const BatchClock clock(env.batchTime);
            for (std::size_t n = 0;; ++n) {
                if (n == lines.size()) {
                    if (atEnd || (n > 0 && (n == linesPerProgressStep || clock.spent()))) return;
                    std::string_view line;
                    if (!reader.next(line)) {
                        atEnd = true;
                        return;
                    }
                    lines.add(line, reader.counted(), reader.ended());
                }
                position += static_cast<std::int64_t>(lines[n].counted);
                run->line(lines.text(n), lines[n].ended, report);
            }
        };
        while (!cancelled && !atEnd && failure.empty()) {
            // Where the batch starts; each run of it starts there.
            const ImportRun runBefore = *run;
            const ImportReport reportBefore = report;
            const std::int64_t positionBefore = position;
            lines.clear();
            try {
                runWrite(database, [&] {
                    run.emplace(runBefore);
                    report = reportBefore;
                    position = positionBefore;
                    failure.clear();
                    try {
                        importLines();
                    } catch (const std::exception& error) {
                        // A table that cannot be written (its columns changed,
                        // the disk full) or a file that cannot be read: the
                        // rows inserted before it stay, as far as the
                        // database still takes them.
                        failure = error.what();
                    }
                    return true;
                });
            } catch (...) {
                // A batch rolled back counts none of its lines.
                report = reportBefore;
                throw;
            }
            stored = report.inserted;
            if (failure.empty() && lines.size() > 0)
                common::ProgressStep(static_cast<std::int32_t>(position / unit), cancelled);
            if (!cancelled && !atEnd && failure.empty()) std::this_thread::sleep_for(importTurnPause);
        }
    } catch (const std::exception& error) {
        // A table that cannot be opened, the database held by another user
        // or refusing the batch's commit: the batches committed before stay.
        if (failure.empty()) {
            // The batches stored before stay: the box says how many.
            failure = dynamic_cast<const platform::WaitDeclined*>(&error) != nullptr ? std::string(notWaitedBatchText) : error.what();
            heldByAnotherUser = anotherUserHeldIt(error);
        }
    }
    file.close();
    if (!failure.empty()) {
        cancelled = false;
        report.inserted = stored;
        common::ErrorBoxAt(100, 100,
                           failedText(caption) + "|" + failure + "|" +
                               storedText(stored, stored > 0 || heldByAnotherUser));
        report.outcome = RunOutcome::Failed;
        return report;
    }
    if (cancelled) common::InfoBoxAt(100, 100, abortedText(caption) + "|" + storedText(report.inserted, true));
    if (report.notImported > 0)
        common::ErrorBoxAt(100, 100,
                           common::BoxText(std::to_string(report.notImported) +
                                           (report.notImported == 1 ? " line could not be imported.|"
                                                                    : " lines could not be imported.|"))
                               .name(name));
    report.outcome = cancelled ? RunOutcome::Cancelled : RunOutcome::Done;
    return report;
}

constexpr BlockTag projectBlocks[] = {BlockTag::Proj, BlockTag::ProjDesc, BlockTag::Task, BlockTag::TaskDesc};
constexpr ViewId projectViews[] = {ViewId::Proj, ViewId::ProjDesc, ViewId::Task, ViewId::TaskDesc};
constexpr BlockTag hoursBlocks[] = {BlockTag::ActType, BlockTag::Action, BlockTag::ActDesc};
constexpr ViewId hoursViews[] = {ViewId::ActDesc, ViewId::ActType, ViewId::Action};

}  // namespace

ImportReport ImportProjects(const InterchangeEnv& env, std::string_view caption, std::string_view fileName,
                            bool& cancelled)
{
    return importBlocks(env, caption, fileName, cancelled, projectBlocks, projectViews);
}

ImportReport ImportHours(const InterchangeEnv& env, std::string_view caption, std::string_view fileName,
                         bool& cancelled)
{
    return importBlocks(env, caption, fileName, cancelled, hoursBlocks, hoursViews);
}

}  // namespace zintu::operations
