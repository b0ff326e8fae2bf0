#pragma once
// What the table and cursor benchmarks share: generated offices of 10k, 100k
// and 1M actions, made once into bench-data/ under the working directory (or
// ZINTU_BENCH_DATA) and reused; a prepared statement for the direct side of
// each pair; and action keys spread over the table.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench/smoke.h"
#include "platform/table/table.h"
#include "tools/office_generator/office_generator.h"

namespace zintu::bench {

inline constexpr int actionColumns = 12;
inline constexpr const char* columns =
    "ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, Description, TotalHours, HoursBilled, "
    "Invoice, ActTypeID";
inline constexpr const char* dateOrder = "DateWorked, StartTime, ProjID, TaskID, ActionID, PersonID";

struct ActionKey {
    std::string proj, task, action, person, date, start;
};

using Row = std::array<std::string, actionColumns>;

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql)
    {
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
            std::abort();
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    void bind(int i, const std::string& v) const
    {
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    // Steps once; reads the first count columns into out when there is a row.
    bool fetch(Row& out, int count = actionColumns) const
    {
        if (sqlite3_step(stmt_) != SQLITE_ROW) return false;
        for (int c = 0; c < count; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
            out[static_cast<std::size_t>(c)].assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c)));
        }
        return true;
    }
    std::int64_t count() const
    {
        sqlite3_step(stmt_);
        const std::int64_t n = sqlite3_column_int64(stmt_, 0);
        sqlite3_reset(stmt_);
        return n;
    }
    void reset() const { sqlite3_reset(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

inline std::string dataRoot()
{
    const char* env = std::getenv("ZINTU_BENCH_DATA");
    return env ? std::string(env) : (std::filesystem::current_path() / "bench-data").string();
}

// Copies an office's database file into `dir` and puts the copy on disk
// before it is used: a timed run then measures its own writes, not the
// writeback of a copy that its first sync would otherwise wait for.
inline void copyDatabaseToDisk(const std::string& from, const std::string& dir)
{
    std::filesystem::copy_file(from, dir + "zintu.db", std::filesystem::copy_options::overwrite_existing);
    for (const std::string& path : {dir + "zintu.db", dir}) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            std::fprintf(stderr, "cannot sync %s\n", path.c_str());
            std::abort();
        }
        ::close(fd);
    }
}

// The data directory `name` under the data root, holding the office of this
// size: generated unless it already holds the size's actions.
// In a smoke run the office is a thousandth of the size, at least 2,000
// actions of three persons over one year (so most days have actions).
inline std::string generatedOffice(const std::string& name, tools::OfficeSize size)
{
    using platform::Database;
    if (smokeRun()) {
        size.actions = std::max<std::int64_t>(2000, size.actions / 1000);
        size.persons = std::min(size.persons, 3);
        size.years = 1;
    }
    const std::string dir = dataRoot() + "/" + name + "/";
    std::filesystem::create_directories(dir);
    bool ready = false;
    if (std::filesystem::exists(dir + "zintu.db")) {
        Database probe(dir, Database::OpenMode::Existing);
        ready = probe.tableState(schema::TableId::Action).rowCount == size.actions;
    }
    if (!ready) {
        Database create(dir, Database::OpenMode::Create);
        std::fprintf(stderr, "generating %s ...\n", dir.c_str());
        tools::generateOffice(create, size);
    }
    return dir;
}

// The data directory of an office with this many actions, generated unless
// it already holds them.
inline std::string actionOffice(std::int64_t actions)
{
    tools::OfficeSize size;
    size.seed = 1;
    size.persons = actions >= 1000000 ? 100 : actions >= 100000 ? 40 : 8;
    size.years = actions >= 1000000 ? 10 : actions >= 100000 ? 3 : 1;
    size.actions = actions;
    return generatedOffice("actions-" + std::to_string(actions), size);
}

// Reads the table and its indexes once, so that neither side of a pair pays
// for a cold file; then samples keys spread over the table.
inline std::vector<ActionKey> warmAndSampleActions(sqlite3* db, std::int64_t actions)
{
    for (const char* warm : {"SELECT sum(length(Description)) FROM Action",
                             "SELECT count(*) FROM Action INDEXED BY \"Action.ID\" WHERE ProjID >= ''",
                             "SELECT count(*) FROM Action INDEXED BY \"Action.IdxViaDateTime\" WHERE DateWorked >= ''"}) {
        Statement scan(db, warm);
        sqlite3_step(scan.get());
    }
    std::vector<ActionKey> keys;
    Statement pick(db, "SELECT ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime FROM Action WHERE rowid = ?1");
    std::uint64_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        sqlite3_bind_int64(pick.get(), 1, static_cast<sqlite3_int64>(1 + (x >> 33) % static_cast<std::uint64_t>(actions)));
        Row r;
        if (pick.fetch(r, 6)) keys.push_back({r[0], r[1], r[2], r[3], r[4], r[5]});
        pick.reset();
    }
    return keys;
}

// The offices the benchmarks run over: 10k, 100k and 1M actions, timed in
// microseconds.
inline void actionSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
}

// Each office with each of these row counts as the second argument.
inline void actionSizesByRows(benchmark::internal::Benchmark* b, std::initializer_list<std::int64_t> rows)
{
    for (std::int64_t actions : {10000, 100000, 1000000})
        for (std::int64_t n : rows) b->Args({actions, n});
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace zintu::bench
