#include "platform/table/snapshot.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/table/data_directory.h"
#include "platform/table/database_impl.h"

namespace zintu::platform {

namespace {

namespace fs = std::filesystem;

// Pages copied by one step: a few megabytes, so the stop is asked often.
constexpr int pagesPerStep = 1024;

class Connection {
public:
    explicit Connection(const std::string& path)
    {
        const int rc =
            sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) raiseSqlite(db_, rc, "Cannot make the copy " + path);
    }
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class Backup {
public:
    Backup(sqlite3* to, sqlite3* from) : backup_(sqlite3_backup_init(to, "main", from, "main"))
    {
        if (!backup_) raiseSqlite(to, sqlite3_errcode(to), "Cannot copy the database");
    }
    ~Backup() { finish(); }
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;
    sqlite3_backup* get() const { return backup_; }
    int finish()
    {
        if (!backup_) return SQLITE_OK;
        const int rc = sqlite3_backup_finish(backup_);
        backup_ = nullptr;
        return rc;
    }

private:
    sqlite3_backup* backup_;
};

// Copies every page of `source` into the file at `path` under one read of
// the source: no commit of another user comes between two steps.
void copyDatabase(Database& source, const std::string& path, const std::function<void()>& betweenSteps)
{
    makeFileAsUmaskAllows(path);
    const Connection copy(path);
    // A file nobody else opens, deleted after use: no journal, no syncs.
    if (sqlite3_exec(copy.get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        raiseSqlite(copy.get(), sqlite3_errcode(copy.get()), "Cannot make the copy " + path);

    ReadTransaction read(source);
    // The read lock now, so that every step copies the same moment.
    source.impl().queryInteger("SELECT count(*) FROM sqlite_schema");
    Backup backup(copy.get(), source.connection());
    int rc;
    while ((rc = sqlite3_backup_step(backup.get(), pagesPerStep)) == SQLITE_OK)
        if (betweenSteps) betweenSteps();
    if (rc != SQLITE_DONE) {
        backup.finish();
        raiseSqlite(copy.get(), rc, "Cannot copy the database " + source.path());
    }
    rc = backup.finish();
    if (rc != SQLITE_OK) raiseSqlite(copy.get(), rc, "Cannot copy the database " + source.path());
}

}  // namespace

DatabaseSnapshot::DatabaseSnapshot(Database& source, const std::function<void()>& betweenSteps)
{
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "zintu-snapshot-XXXXXX").string();
    if (error) pattern = "/tmp/zintu-snapshot-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw DbError(DbErrorKind::Io, "Cannot make a directory for a copy of " + source.path() + ": " +
                                           std::strerror(errno));
    directory_ = pattern + "/";
    try {
        copyDatabase(source, directory_ + std::string(Database::fileName), betweenSteps);
        copy_ = std::make_unique<Database>(directory_, Database::OpenMode::Existing);
    } catch (...) {
        remove();
        throw;
    }
}

DatabaseSnapshot::~DatabaseSnapshot() { remove(); }

void DatabaseSnapshot::remove() noexcept
{
    copy_.reset();
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
}

}  // namespace zintu::platform
