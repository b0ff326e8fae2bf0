/*
 * Answers questions about files and copies them, using POSIX calls and std::filesystem. Names are
 * cut to 255 characters and have backslashes turned into slashes before any system call. A file's
 * last-write time comes back as a date-time value that the date-time text functions format.
 * FileCopy streams through a fixed buffer and deletes its own output when the copy fails. The name
 * helpers at the end work on text alone and never touch the file system.
 */
#include "pelk/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <limits>

#include "pelk/civil_date.h"
#include "pelk/datetime.h"
#include "pelk/error.h"
#include "pelk/strings.h"
#include "pelk/text.h"

namespace pelk {

namespace {

// "dir\\a.txt" becomes "dir/a.txt".
std::string pathOf(std::string_view name)
{
    std::string path(cutTo(name, 255));
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Owns one descriptor and closes it when destroyed; copying is deleted so that only one owner ever
// closes it.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closing reports what a delayed write could not do.
    bool close()
    {
        // The member is set to -1 first, so the destructor does not close the descriptor a second
        // time.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The last-write time as a date-time value, in local time, at the two-second
// resolution that stored stamps of files have always had.
bool lastWriteTime(std::string_view name, double& value)
{
    // The file is opened rather than looked up by name twice, so the type check and the time refer
    // to the same file.
    FileDescriptor file(::open(pathOf(name).c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return false;
    struct stat status{};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    std::tm local{};
    const std::time_t written = status.st_mtime;
    if (localtime_r(&written, &local) == nullptr) return false;
    const std::int32_t year = local.tm_year + 1900;
    if (!isValidCivilDate(year, local.tm_mon + 1, local.tm_mday)) return false;
    // Clearing the low bit makes the seconds even: 37 becomes 36.
    const std::int32_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + (local.tm_sec & ~1);
    // The seconds become the fraction of a day: 12:00:00 adds 43200 / 86400 = 0.5.
    value = civilToDayNumber(year, local.tm_mon + 1, local.tm_mday) + seconds / 86400.0;
    return true;
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped; an
// interrupted call is retried, and a write of zero bytes counts as failure so the loop cannot
// spin.
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool FileExists(std::string_view name)
{
    std::error_code error;
    return std::filesystem::is_regular_file(pathOf(name), error);
}

// Gives -1 for a missing or non-regular file or an unreadable size, and raises for sizes above
// 2147483647.
std::int32_t SizeOfFile(std::string_view name)
{
    std::error_code error;
    const std::string path = pathOf(name);
    if (!std::filesystem::is_regular_file(path, error)) return -1;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return -1;
    if (size > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max()))
        raiseOverflow("file size does not fit 32 bits");
    return static_cast<std::int32_t>(size);
}

// The date comes as DateStringArg writes it and the time as the 12-hour form without seconds.
bool FileExistsAndDateTime(std::string_view name, std::string& date, std::string& time)
{
    double written = 0;
    if (!lastWriteTime(name, written)) return false;
    date = DateStringArg(written);
    time = ShortTimeStringArg(written);
    return true;
}

void FileDateTimeStamp(std::string_view name, std::string& stamp)
{
    double written = 0;
    // The stamp is emptied when the time cannot be read.
    stamp = lastWriteTime(name, written) ? DateTimeStampArg(written) : std::string();
}

bool FileCopy(std::string_view source, std::string_view destination)
{
    const std::string from = pathOf(source);
    const std::string to = pathOf(destination);
    FileDescriptor input(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!input.valid()) return false;
    struct stat sourceStatus{};
    if (::fstat(input.get(), &sourceStatus) != 0 || !S_ISREG(sourceStatus.st_mode)) return false;
    // Creating the destination would empty a file copied onto itself.
    struct stat destinationStatus{};
    // Same device and inode means the same file, even under another name.
    if (::stat(to.c_str(), &destinationStatus) == 0 && destinationStatus.st_dev == sourceStatus.st_dev &&
        destinationStatus.st_ino == sourceStatus.st_ino)
        return false;
    // Mode 0666 is reduced by the process umask.
    FileDescriptor output(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!output.valid()) return false;
    struct stat outputStatus{};
    // Only a regular file this call created may be removed later on failure.
    const bool regularOutput = ::fstat(output.get(), &outputStatus) == 0 && S_ISREG(outputStatus.st_mode);

    char buffer[4096];
    bool complete = true;
    for (;;) {
        const ssize_t got = ::read(input.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            complete = false;
            break;
        }
        if (got == 0) break;
        if (!writeAll(output.get(), buffer, static_cast<std::size_t>(got))) {
            complete = false;
            break;
        }
    }
    // A failed close means written data may not have reached the file, so the copy counts as
    // failed.
    if (!output.close()) complete = false;
    // A partial copy must not pass for the file. Only the regular file this
    // copy wrote goes; a device or a file put there meanwhile stays.
    struct stat now{};
    if (!complete && regularOutput && ::stat(to.c_str(), &now) == 0 && now.st_dev == outputStatus.st_dev &&
        now.st_ino == outputStatus.st_ino)
        ::unlink(to.c_str());
    return complete;
}

bool DirExists(std::string_view path)
{
    // Asked without changing the process's current directory: what matters is
    // whether the directory could be entered.
    const std::string p = pathOf(path);
    if (p.empty()) return false;
    std::error_code error;
    // Execute permission on a directory is what allows entering it.
    return std::filesystem::is_directory(p, error) && ::access(p.c_str(), X_OK) == 0;
}

// Drops everything up to each separator in turn, keeping at most 100 characters after each, then
// cuts the name to 12: "a/b\\c.txt" gives "b\\c.txt", then "c.txt".
void FileNameWithoutPath(std::string_view path, std::string& name)
{
    std::string_view s = cutTo(path, 255);
    for (;;) {
        std::size_t at = std::string_view::npos;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (isSeparator(s[i])) {
                at = i;
                break;
            }
        }
        if (at == std::string_view::npos) break;
        s = s.substr(at + 1, 100);
    }
    name = std::string(cutTo(s, 12));
}

void CurrentProgramName(std::string_view path, std::string& name)
{
    FileNameWithoutPath(path, name);
    const std::size_t point = name.find('.');
    // The name is cut at its first dot only if the dot is not the first character: "prog.exe"
    // gives "prog", while ".profile" stays whole.
    if (point != std::string::npos && point >= 1) name.resize(point);
}

bool FileNameHasAnExtension(std::string_view path)
{
    std::string_view s = cutTo(path, 255);
    // A colon also ends the directory part, so "C:name.txt" is checked as "name.txt".
    const std::size_t cut = s.find_last_of("\\/:");
    if (cut != std::string_view::npos) s.remove_prefix(cut + 1);
    if (s.empty()) return false;
    const std::size_t point = s.find('.');
    // A dot needs at least one character after it: "a." has no extension, ".rc" has one.
    return point != std::string_view::npos && point + 1 < s.size();
}

bool ValidFileName(std::string_view name)
{
    const std::string_view n = cutTo(name, 12);
    if (AllSpaces(n) || AllDots(n)) return false;
    // After the blank and dot checks, a name may not begin with a dot.
    return n[0] != '.';
}

}  // namespace pelk
