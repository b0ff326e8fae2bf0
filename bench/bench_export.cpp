// dravel's export of a small table (Task) and of a large one (Action) of
// the 1M office, each beside the direct read of the same rows in key order
// by one SQLite statement. `lock_ms` is the longest time any connection of
// the run held a lock on the office's database file: how long other users'
// commits may have waited for the export (for the direct read, for the
// read itself).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "action_data.h"
#include "dravel/operations/operations.h"
#include "error_boxes.h"
#include "run_times.h"
#include "schema/tables.h"

namespace {

using namespace zintu;
namespace fs = std::filesystem;

// A file system layer over SQLite's default one that times, for the file it
// watches, each stretch from the first lock a connection takes on it to
// the release of its last; made the default at the first use.
class LockTimes {
public:
    static LockTimes& instance()
    {
        static LockTimes times;
        return times;
    }
    // Watches the file at `path` from now on, the longest stretch cleared.
    void watch(const std::string& path)
    {
        path_ = path;
        longestMs = 0;
    }
    double longestMs = 0;

private:
    using Clock = std::chrono::steady_clock;
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool watched;
        int level;
        Clock::time_point since;
    };

    LockTimes()
    {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "zintu-lock-times";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &open;
        if (vfs_.iVersion > 2) vfs_.iVersion = 2;
        methods_.iVersion = 1;
        methods_.xClose = [](sqlite3_file* f) {
            sqlite3_file* r = inner(f);
            return r->pMethods->xClose(r);
        };
        methods_.xRead = [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
            return inner(f)->pMethods->xRead(inner(f), out, n, at);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
            return inner(f)->pMethods->xWrite(inner(f), data, n, at);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return inner(f)->pMethods->xTruncate(inner(f), size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) { return inner(f)->pMethods->xSync(inner(f), flags); };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return inner(f)->pMethods->xFileSize(inner(f), size);
        };
        methods_.xLock = [](sqlite3_file* f, int lock) {
            const int rc = inner(f)->pMethods->xLock(inner(f), lock);
            File& file = *reinterpret_cast<File*>(f);
            if (rc == SQLITE_OK && file.watched && file.level == SQLITE_LOCK_NONE) file.since = Clock::now();
            if (rc == SQLITE_OK) file.level = std::max(file.level, lock);
            return rc;
        };
        methods_.xUnlock = [](sqlite3_file* f, int lock) {
            const int rc = inner(f)->pMethods->xUnlock(inner(f), lock);
            File& file = *reinterpret_cast<File*>(f);
            if (file.watched && lock == SQLITE_LOCK_NONE && file.level != SQLITE_LOCK_NONE) {
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - file.since).count();
                instance().longestMs = std::max(instance().longestMs, ms);
            }
            file.level = std::min(file.level, lock);
            return rc;
        };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            // The file's own methods answer for it (the export's copy reads
            // the file through them).
            if (op == SQLITE_FCNTL_FILE_POINTER) {
                *static_cast<sqlite3_file**>(arg) = inner(f);
                return SQLITE_OK;
            }
            return inner(f)->pMethods->xFileControl(inner(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
        };
        sqlite3_vfs_register(&vfs_, 1);
    }

    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
    {
        LockTimes& self = instance();
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->real->pMethods = nullptr;
        file->watched = name && (flags & SQLITE_OPEN_MAIN_DB) && self.path_ == name;
        file->level = SQLITE_LOCK_NONE;
        const int rc = self.real_->xOpen(self.real_, name, file->real, flags, outFlags);
        file->base.pMethods = file->real->pMethods ? &self.methods_ : nullptr;
        return rc;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    std::string path_;
};

// A copy of the 1M office made once per run, so that the export files
// never lie in the generated office.
std::string office()
{
    static const std::string dir = [] {
        const std::string generated = bench::actionOffice(1000000);
        const std::string copy = bench::dataRoot() + "/export/";
        fs::remove_all(copy);
        fs::create_directories(copy);
        bench::copyDatabaseToDisk(generated + "zintu.db", copy);
        return copy;
    }();
    return dir;
}

void exportOurs(benchmark::State& state, schema::TableId table)
{
    const std::string dir = office();
    dravel::TableOperations operations(dir);
    dravel::TTableNode entry;
    entry.tableNumber = static_cast<int>(table);
    operations.CheckTableStatus(entry);
    double longest = 0;
    for (auto _ : state) {
        LockTimes::instance().watch(dir + "zintu.db");
        operations.ExportTable(entry);
        longest = std::max(longest, LockTimes::instance().longestMs);
    }
    fs::remove(dir + std::string(schema::table(table).name) + ".exp");
    state.counters["lock_ms"] = longest;
}

// Every row of the table in key order, each value read as text, by one
// statement.
void readDirect(benchmark::State& state, schema::TableId id)
{
    const std::string dir = office();
    const schema::TableDef& table = schema::table(id);
    std::string order;
    const schema::IndexDef& primary = table.primary();
    for (int i = 0; i < primary.fieldCount; ++i)
        order += (i ? ", \"" : "\"") + std::string(table.fields[static_cast<std::size_t>(primary.fields[i])].name) + "\"";
    double longest = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        LockTimes::instance().watch(dir + "zintu.db");
        {
            platform::Database database(dir, platform::Database::OpenMode::Existing);
            state.PauseTiming();
            LockTimes::instance().longestMs = 0;
            state.ResumeTiming();
            bench::Statement rows(database.connection(),
                                  "SELECT * FROM \"" + std::string(table.name) + "\" ORDER BY " + order + ", rowid");
            while (sqlite3_step(rows.get()) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(rows.get()); ++c) {
                    sqlite3_column_text(rows.get(), c);
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), c));
                }
            rows.reset();
        }
        longest = std::max(longest, LockTimes::instance().longestMs);
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["lock_ms"] = longest;
}

void Export_Task_Ours(benchmark::State& state) { exportOurs(state, schema::TableId::Task); }
void Export_Task_Direct(benchmark::State& state) { readDirect(state, schema::TableId::Task); }
void Export_Action_Ours(benchmark::State& state) { exportOurs(state, schema::TableId::Action); }
void Export_Action_Direct(benchmark::State& state) { readDirect(state, schema::TableId::Action); }

const int repetitions = static_cast<int>(bench::sized(5, 1));
#define EXPORT_BENCHMARK(name) \
    BENCHMARK(name)->Iterations(1)->Repetitions(repetitions)->Unit(benchmark::kMillisecond)->UseRealTime()

EXPORT_BENCHMARK(Export_Task_Ours);
EXPORT_BENCHMARK(Export_Task_Direct);
EXPORT_BENCHMARK(Export_Action_Ours);
EXPORT_BENCHMARK(Export_Action_Direct);

}  // namespace

int main(int argc, char** argv)
{
    LockTimes::instance();
    benchmark::Initialize(&argc, argv);
    // The export reports a failure by an error box.
    bench::ErrorBoxesEndTheRun boxes;
    const platform::ScopedDialogs seam(boxes);
    bench::RatioReporter reporter("export / direct read (ms, median)", "_Ours", {"_Direct"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failures() == 0 ? 0 : 1;
}
