#include "platform/table/snapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/table/data_directory.h"
#include "platform/table/database_impl.h"

namespace zintu::platform {

namespace {

namespace fs = std::filesystem;

// Copied by one step: a few megabytes, so the stop is asked often.
constexpr int bytesPerStep = 4 << 20;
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

bool inWriteAheadLog(Database& source)
{
    sqlite3_stmt* stmt = source.impl().prepare("PRAGMA journal_mode");
    StatementReset reset(stmt);
    if (sqlite3_step(stmt) != SQLITE_ROW) return false;
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    return mode && sqlite3_stricmp(mode, "wal") == 0;
}

void writeAll(int fd, const char* bytes, std::size_t size, const std::string& path)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            throw DbError(DbErrorKind::Io, "Cannot write the copy " + path + ": " + std::strerror(errno));
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The file's bytes as they stand under the read lock that the source's
// transaction holds: in a rollback-journal database no writer changes the
// file while a reader holds it. Read through the connection's own file,
// since opening and closing the file anew would drop this process's locks
// on it.
void copyFileBytes(Database& source, const std::string& path, const std::function<void()>& betweenSteps)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(source.connection(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        throw DbError(DbErrorKind::Io, "Cannot read the database " + source.path() + " to copy it");
    sqlite3_int64 size = 0;
    int rc = file->pMethods->xFileSize(file, &size);
    if (rc != SQLITE_OK) raiseSqlite(nullptr, rc, "Cannot read the database " + source.path());

    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw DbError(DbErrorKind::Io, "Cannot make the copy " + path + ": " + std::strerror(errno));
    struct Closing {
        int fd;
        ~Closing() { ::close(fd); }
    } closing{fd};
    std::vector<char> buffer(bytesPerStep);
    for (sqlite3_int64 offset = 0; offset < size;) {
        const int n = static_cast<int>(std::min<sqlite3_int64>(bytesPerStep, size - offset));
        rc = file->pMethods->xRead(file, buffer.data(), n, offset);
        if (rc != SQLITE_OK) raiseSqlite(nullptr, rc, "Cannot read the database " + source.path());
        writeAll(fd, buffer.data(), static_cast<std::size_t>(n), path);
        offset += n;
        if (betweenSteps) betweenSteps();
    }
}

// Every page by SQLite's backup: a database in write-ahead-log mode holds
// committed pages outside its file.
void backUpPages(Database& source, const std::string& path, const std::function<void()>& betweenSteps)
{
    makeFileAsUmaskAllows(path);
    const Connection copy(path);
    // A file nobody else opens, deleted after use: no journal, no syncs.
    if (sqlite3_exec(copy.get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        raiseSqlite(copy.get(), sqlite3_errcode(copy.get()), "Cannot make the copy " + path);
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

// The source as it stands at one moment, into the file at `path`, under
// one read of the source: no commit of another user comes in between.
void copyDatabase(Database& source, const std::string& path, const std::function<void()>& betweenSteps)
{
    ReadTransaction read(source);
    // The read lock now, for the whole copy.
    source.impl().queryInteger("SELECT count(*) FROM sqlite_schema");
    if (inWriteAheadLog(source))
        backUpPages(source, path, betweenSteps);
    else
        copyFileBytes(source, path, betweenSteps);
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
