/*
 * Handles the interchange files: names, existence checks, an export written to a temporary and
 * renamed over its target, and a read handle that refuses directories. ExportFile::start opens a
 * fresh "<target>.<pid>.tmp" beside the resolved target after removing temporaries of runs no
 * longer alive. create stops there, while copyForAppend also copies the target's bytes in; the
 * caller then writes through the descriptor before commit syncs, closes and renames. discard, also
 * run by the destructor, closes the descriptor and removes any uncommitted temporary, so a run
 * that never reaches commit leaves the target untouched.
 */
#include "zintu/operations/interchange_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "pelk/strings.h"

namespace zintu::operations {

namespace {

constexpr std::string_view temporarySuffix = ".tmp";

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // A bare name lives in the current directory, and "/b" in the root; "a/b" gives "a".
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link is written through: the file it points at is the one replaced.
std::string resolvedTarget(const std::string& target)
{
    struct stat info {};
    // Only a link is resolved; a link that realpath cannot follow, as one to a missing file, stays
    // the target, so the rename replaces the link itself.
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
    char resolved[PATH_MAX];
    if (::realpath(target.c_str(), resolved) == nullptr) return target;
    return resolved;
}

bool syncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // EINVAL counts as synced, for file systems that do not sync a directory.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    // Loops over short writes and retries EINTR, so true means every byte was written.
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

std::string interchangeFileName(std::string_view fileName, std::string_view programDir, std::string_view defaultName)
{
    // With fileName " . ", programDir "/opt/z/" and default "Proj.zdb", the result is
    // "/opt/z/Proj.zdb"; programDir is joined as given, with no slash added.
    if (pelk::AllDotsOrSpaces(fileName)) return std::string(programDir) + std::string(defaultName);
    // Any other name is the file's own: "h.prj " and "h.prj" are two files.
    return std::string(fileName);
}

bool fileExists(const std::string& path)
{
    struct stat info {};
    // Any lstat error other than ENOENT, such as a denied search, counts as existing, and so does
    // a dangling link, so the user is asked before the path is replaced.
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

void removeStaleTemporaries(const std::string& target)
{
    const std::string directory = directoryOf(target);
    const std::string prefix = baseNameOf(target) + ".";
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // For target "h.prj", a name such as "h.prj.4321.tmp" passes; the size test keeps at least
        // one character between prefix and suffix.
        if (name.size() <= prefix.size() + temporarySuffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(temporarySuffix))
            continue;
        const std::string_view digits =
            name.substr(prefix.size(), name.size() - prefix.size() - temporarySuffix.size());
        // At most nine digits, so std::stol cannot overflow.
        if (digits.find_first_not_of("0123456789") != std::string_view::npos || digits.size() > 9) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(std::string(digits)));
        // A run still going (this one, or another on this machine) keeps its file.
        if (pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
        ::unlink((directory + "/" + std::string(name)).c_str());
    }
    ::closedir(dir);
}

ExportFile::~ExportFile() { discard(); }

bool ExportFile::start(const std::string& target)
{
    // A second start first drops the temporary left by the first.
    discard();
    target_ = resolvedTarget(target);
    removeStaleTemporaries(target_);
    // The pid in the name keeps concurrent runs apart and lets removeStaleTemporaries tell whether
    // a file's run is still alive.
    temporary_ = target_ + "." + std::to_string(::getpid()) + std::string(temporarySuffix);
    ::unlink(temporary_.c_str());
    // A replaced file keeps its permissions.
    struct stat info {};
    // A new file asks for 0666, which the process umask still narrows.
    const mode_t mode = ::stat(target_.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0666;
    // O_EXCL fails rather than reuse a file that appeared after the unlink above.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0) {
        // Clearing the name keeps discard from unlinking a file this run did not create.
        temporary_.clear();
        return false;
    }
    return true;
}

bool ExportFile::create(const std::string& target) { return start(target); }

bool ExportFile::copyForAppend(const std::string& target)
{
    // The source is opened before start, so an unreadable target fails before any temporary
    // exists.
    const int source = ::open(resolvedTarget(target).c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return false;
    bool copied = start(target);
    char buffer[1 << 16];
    while (copied) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // Zero is end of file and completes the copy; a read error fails it and discards the
        // temporary.
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        copied = writeAll(fd_, buffer, static_cast<std::size_t>(got));
    }
    ::close(source);
    if (!copied) discard();
    return copied;
}

bool ExportFile::commit()
{
    if (fd_ < 0) return false;
    // Both fsync and close must succeed before the rename, which replaces the target in one step.
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        discard();
        return false;
    }
    // With the name cleared, a later discard or the destructor leaves the renamed file alone.
    temporary_.clear();
    // Syncing the directory makes the rename itself durable.
    syncDirectory(directoryOf(target_));
    return true;
}

void ExportFile::discard() noexcept
{
    // Safe to call repeatedly: each call finds the descriptor and name already cleared.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

ReadFile::~ReadFile() { close(); }

bool ReadFile::open(const std::string& path)
{
    close();
    regular_ = false;
    // Without blocking: opening a FIFO would wait for a writer, forever.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return false;
    struct stat info {};
    // A directory opens, but has no bytes to read.
    if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
        close();
        return false;
    }
    // Only a regular file goes back to blocking reads; a FIFO or device stays non-blocking.
    regular_ = S_ISREG(info.st_mode);
    // Reads of a regular file block as usual; anything else is read no further.
    if (regular_) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return true;
}

void ReadFile::close() noexcept
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::int64_t ReadFile::size() const
{
    struct stat info {};
    // A closed handle or a failed fstat reports zero, the same as an empty file.
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return 0;
    return static_cast<std::int64_t>(info.st_size);
}

}  // namespace zintu::operations
