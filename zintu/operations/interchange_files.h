#pragma once
// The files of the exports and imports. An export never writes its target in
// place: it writes a temporary file in the target's directory, syncs it to
// disk and renames it over the target only when it is complete, so that a
// failed, cancelled or killed run leaves the previous file as it was.
#include <cstdint>
#include <string>
#include <string_view>

namespace zintu::operations {

// A blank or all-dots file name stands for "Data.zdb" in the program's
// directory (given ending with "/"); any other name is used exactly as given.
std::string interchangeFileName(std::string_view fileName, std::string_view programDir,
                                std::string_view defaultName = "Data.zdb");

// Whether anything exists under the name, readable or not.
bool fileExists(const std::string& path);

// A file being written in place of a target.
class ExportFile {
public:
    ExportFile() = default;
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Starts an empty temporary file beside the target; false when it cannot
    // be made. Temporary files of killed runs for the same target go first.
    bool create(const std::string& target);
    // Starts a temporary copy of the existing target, positioned at its end;
    // false when the target cannot be read or the copy made.
    bool copyForAppend(const std::string& target);
    // Syncs the file, renames it over the target and syncs the directory;
    // false (the target untouched, the temporary gone) on any failure.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void discard() noexcept;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& target() const { return target_; }
    const std::string& temporary() const { return temporary_; }

private:
    bool start(const std::string& target);

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

// The temporary files of runs that were killed before they renamed: those
// beside the target named for it whose process no longer runs.
void removeStaleTemporaries(const std::string& target);

// A file opened for reading; closed on destruction.
class ReadFile {
public:
    ReadFile() = default;
    ~ReadFile();
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    // Opens without waiting, whatever the name stands for (a FIFO has no
    // writer); false when it cannot be opened or is a directory.
    bool open(const std::string& path);
    void close() noexcept;
    bool isOpen() const { return fd_ >= 0; }
    // Whether what was opened is a regular file: a FIFO, a device or a
    // socket is no interchange file.
    bool regular() const { return regular_; }
    int fd() const { return fd_; }
    std::int64_t size() const;

private:
    int fd_ = -1;
    bool regular_ = false;
};

}  // namespace zintu::operations
