#include "platform/table/snapshot.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/table/data_directory.h"
#include "platform/table/database_impl.h"
#include "platform/table/process_owner.h"

namespace zintu::platform {

namespace {

namespace fs = std::filesystem;

// What a copy needs in the temporary directory.
struct Room {
    std::string directory;
    std::uint64_t needed = 0;
};

// Whether a failed write of the copy failed for want of room: the disk or
// the user's quota is full, or no file may grow to the copy's size.
bool tooLittleRoom(const Room& room, int systemError, int sqliteResult = SQLITE_OK)
{
    if ((sqliteResult & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EFBIG ||
        systemError == EDQUOT)
        return true;
    struct statvfs disk {};
    if (::statvfs(room.directory.c_str(), &disk) == 0 &&
        static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize < room.needed)
        return true;
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < room.needed;
}

// Copied by one step: a few megabytes, so the stop is asked often.
constexpr int bytesPerStep = 4 << 20;
constexpr int pagesPerStep = 1024;

// A copy that nobody else opens and that is deleted after use needs no
// journal and no sync.
constexpr const char* noJournalNoSync = "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF";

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

void writeAll(int fd, const char* bytes, std::size_t size, const std::string& path, const Room& room)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A short write that returned a count leaves the reason to the next.
            const int error = written == 0 ? ENOSPC : errno;
            if (tooLittleRoom(room, error)) throw TooLittleRoom(room.directory, room.needed);
            throw DbError(DbErrorKind::Io, "Cannot write the copy " + path + ": " + std::strerror(error));
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The file's bytes as they stand under the read lock that the source's
// transaction holds: in a rollback-journal database no writer changes the
// file while a reader holds it. Read through the connection's own file,
// since opening and closing the file anew would drop this process's locks
// on it.
void copyFileBytes(Database& source, const std::string& path, const Room& room,
                   const std::function<void()>& betweenSteps)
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
        writeAll(fd, buffer.data(), static_cast<std::size_t>(n), path, room);
        offset += n;
        if (betweenSteps) betweenSteps();
    }
}

// Every page by SQLite's backup: a database in write-ahead-log mode holds
// committed pages outside its file.
void backUpPages(Database& source, const std::string& path, const Room& room,
                 const std::function<void()>& betweenSteps)
{
    makeFileAsUmaskAllows(path);
    const Connection copy(path);
    if (sqlite3_exec(copy.get(), noJournalNoSync, nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        raiseSqlite(copy.get(), sqlite3_errcode(copy.get()), "Cannot make the copy " + path);
    Backup backup(copy.get(), source.connection());
    int rc;
    while ((rc = sqlite3_backup_step(backup.get(), pagesPerStep)) == SQLITE_OK)
        if (betweenSteps) betweenSteps();
    if (rc != SQLITE_DONE) {
        backup.finish();
        if (tooLittleRoom(room, sqlite3_system_errno(copy.get()), rc))
            throw TooLittleRoom(room.directory, room.needed);
        raiseSqlite(copy.get(), rc, "Cannot copy the database " + source.path());
    }
    rc = backup.finish();
    if (rc != SQLITE_OK) {
        if (tooLittleRoom(room, sqlite3_system_errno(copy.get()), rc)) throw TooLittleRoom(room.directory, room.needed);
        raiseSqlite(copy.get(), rc, "Cannot copy the database " + source.path());
    }
}

// The whole source as it stands at one moment, into the file at `path`,
// under one read of the source: no commit of another user comes in between.
void copyDatabase(Database& source, const std::string& path, const Room& room,
                  const std::function<void()>& betweenSteps)
{
    ReadTransaction read(source);
    // The read lock now, for the whole copy.
    source.impl().queryInteger("SELECT count(*) FROM sqlite_schema");
    if (inWriteAheadLog(source))
        backUpPages(source, path, room, betweenSteps);
    else
        copyFileBytes(source, path, room, betweenSteps);
}

// Copying a page's rows into a table of their own costs about this many
// times as much as copying the page: a table of more pages than the
// database's share this gives is copied within the whole file, which holds
// others out for less time than its rows would.
constexpr std::int64_t rowCopyCostPerPage = 16;

std::int64_t pragmaInteger(Database& source, const std::string& pragma)
{
    return source.impl().queryInteger("PRAGMA " + pragma);
}

// The pages of a table or index, counted no further than `limit`; `limit`
// when they cannot be counted (SQLite built without its page statistics).
std::int64_t pagesUpTo(Database& source, std::string_view name, std::int64_t limit)
{
    sqlite3* db = source.connection();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM (SELECT 1 FROM main.dbstat WHERE name = ?1 LIMIT ?2)", -1,
                           &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return limit;
    }
    sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    sqlite3_bind_int64(stmt, 2, limit);
    const int rc = sqlite3_step(stmt);
    const std::int64_t pages = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : limit;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) raiseSqlite(db, rc, "Cannot read the database " + source.path());
    return pages;
}

struct CopyPlan {
    bool tableAlone = false;
    Room room;
};

// Whether the table is small enough beside the database to be copied
// alone, and the room its copy needs. Read outside the copy's read: a
// write meanwhile changes only which way is quicker.
CopyPlan planCopy(Database& source, const schema::TableDef& table, const std::string& directory)
{
    CopyPlan plan;
    plan.room.directory = directory;
    const std::int64_t pageSize = pragmaInteger(source, "page_size");
    const std::int64_t databasePages = pragmaInteger(source, "page_count");
    const std::int64_t limit = databasePages / rowCopyCostPerPage + 1;
    const std::int64_t tablePages = pagesUpTo(source, table.name, limit);
    plan.tableAlone = tablePages < limit;
    const std::int64_t pages =
        plan.tableAlone ? tablePages + pagesUpTo(source, table.primary().sqlName, databasePages) : databasePages;
    plan.room.needed = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    return plan;
}

// The definition SQLite keeps of a table or index of the source; empty
// when there is none.
std::string storedDefinition(Database& source, const char* type, std::string_view name)
{
    sqlite3_stmt* stmt = source.impl().prepare("SELECT sql FROM main.sqlite_schema WHERE type = ?1 AND name = ?2");
    StatementReset reset(stmt);
    sqlite3_bind_text(stmt, 1, type, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        return sql ? sql : "";
    }
    if (rc != SQLITE_DONE) raiseSqlite(source.connection(), rc, "Cannot read the database schema");
    return {};
}

constexpr const char* copySchema = "zintu_copy";

// The copy's file attached to the source's connection while it lives.
class AttachedCopy {
public:
    AttachedCopy(Database& source, const std::string& path) : db_(source.connection())
    {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS zintu_copy", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, path.c_str(), static_cast<int>(path.size()), SQLITE_STATIC);
            rc = sqlite3_step(stmt);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_OK) raiseSqlite(db_, rc, "Cannot make the copy " + path);
    }
    ~AttachedCopy()
    {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "DETACH DATABASE zintu_copy", nullptr, nullptr, nullptr);
    }
    AttachedCopy(const AttachedCopy&) = delete;
    AttachedCopy& operator=(const AttachedCopy&) = delete;

private:
    sqlite3* db_;
};

// Runs SQL on the source's connection that writes the copy: a failure for
// want of room raises TooLittleRoom.
void writeCopy(Database& source, const std::string& sql, const Room& room)
{
    try {
        source.impl().exec(sql);
    } catch (const DbError&) {
        if (tooLittleRoom(room, sqlite3_system_errno(source.connection()),
                          sqlite3_extended_errcode(source.connection())))
            throw TooLittleRoom(room.directory, room.needed);
        throw;
    }
}

// The table's rows as they stand at one moment, with their rowids (the
// export's last order), into a table of the same definition in the file at
// `path`, under one read of the source; its primary index, whose definition
// is read under that read too, is given back to be made on the copy after
// it, when nobody waits for it any more.
std::string copyTableRows(Database& source, const schema::TableDef& table, const std::string& path,
                          const Room& room, std::int64_t& rows)
{
    makeFileAsUmaskAllows(path);
    const AttachedCopy attached(source, path);
    // A file nobody else opens, deleted after use: no journal, no syncs.
    source.impl().exec("PRAGMA zintu_copy.journal_mode = OFF; PRAGMA zintu_copy.synchronous = OFF");
    source.impl().exec("BEGIN");
    // The definition read under the read that copies the rows: the rows
    // fit it whatever another user changed before.
    const std::string definition = storedDefinition(source, "table", table.name);
    constexpr std::string_view created = "CREATE TABLE ";
    if (definition.compare(0, created.size(), created) != 0)
        throw DbError(DbErrorKind::MissingTable,
                      "Table " + std::string(table.name) + " does not exist in " + source.path());
    const std::string primaryIndex = storedDefinition(source, "index", table.primary().sqlName);
    std::string columns = "rowid";
    for (const StoredColumn& column : source.storedColumns(table.name)) columns += ", " + sqlName(column.name);
    writeCopy(source, std::string(created) + copySchema + "." + definition.substr(created.size()), room);
    writeCopy(source,
              "INSERT INTO " + std::string(copySchema) + "." + sqlName(table.name) + " (" + columns + ") SELECT " +
                  columns + " FROM main." + sqlName(table.name),
              room);
    rows = sqlite3_changes64(source.connection());
    writeCopy(source, "COMMIT", room);
    return primaryIndex;
}

std::string temporaryDirectory()
{
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    if (error) return "/tmp/";
    std::string directory = temp.string();
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory;
}

constexpr std::string_view folderPrefix = "zintu-snapshot-";

// The owner of a copy folder, as its name gives it:
// "zintu-snapshot-<owner>-<random>" (process_owner.h).
std::optional<ProcessOwner> ownerOf(std::string_view name)
{
    if (name.substr(0, folderPrefix.size()) != folderPrefix) return std::nullopt;
    name.remove_prefix(folderPrefix.size());
    std::optional<ProcessOwner> owner = readOwner(name);
    if (!owner || name.size() < 2 || name.front() != '-') return std::nullopt;
    return owner;
}

}  // namespace

TooLittleRoom::TooLittleRoom(std::string directory, std::uint64_t needed)
    : DbError(DbErrorKind::Io, "Too little room in " + directory + " for a copy of " + std::to_string(needed) +
                                   " bytes"),
      directory_(std::move(directory)), needed_(needed)
{
}

TooLittleRoom::~TooLittleRoom() = default;

DatabaseSnapshot::DatabaseSnapshot(Database& source, schema::TableId id, const std::function<void()>& betweenSteps)
{
    const schema::TableDef& table = schema::table(id);
    const std::string temp = temporaryDirectory();
    std::string pattern = temp + std::string(folderPrefix) + ownerName() + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw DbError(DbErrorKind::Io, "Cannot make a directory for a copy of " + source.path() + ": " +
                                           std::strerror(errno));
    directory_ = pattern + "/";
    try {
        const std::string path = directory_ + std::string(Database::fileName);
        const CopyPlan plan = planCopy(source, table, temp);
        if (!plan.tableAlone) {
            copyDatabase(source, path, plan.room, betweenSteps);
            copy_ = std::make_unique<Database>(directory_, Database::OpenMode::Existing);
            return;
        }
        const std::string primaryIndex = copyTableRows(source, table, path, plan.room, rows_);
        copy_ = std::make_unique<Database>(directory_, Database::OpenMode::Existing);
        if (!primaryIndex.empty()) {
            try {
                // The copy's index too is written with no journal and no sync.
                copy_->impl().exec(noJournalNoSync);
                copy_->impl().exec(primaryIndex);
            } catch (const DbError&) {
                if (tooLittleRoom(plan.room, sqlite3_system_errno(copy_->connection()),
                                  sqlite3_extended_errcode(copy_->connection())))
                    throw TooLittleRoom(plan.room.directory, plan.room.needed);
                throw;
            }
        }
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

void removeLeftOverSnapshots() noexcept
{
    try {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(temporaryDirectory(), error)) {
            const std::string name = entry.path().filename().string();
            const std::optional<ProcessOwner> owner = ownerOf(name);
            if (!owner || !ownerHasEnded(*owner)) continue;
            // A directory of this user's, not a link to one elsewhere.
            struct stat status {};
            if (::lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
                status.st_uid != ::geteuid())
                continue;
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
    } catch (...) {
        // What cannot be removed now is removed by a later export.
    }
}

}  // namespace zintu::platform
