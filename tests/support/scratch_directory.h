/*
 * Creates a fresh directory under the system temp directory and makes it the current directory for
 * the object's lifetime. On destruction it restores the earlier current directory and deletes the
 * tree. Tests fill it with write and makeDirectory.
 */
#pragma once
// A scratch directory that is also the process's current directory while it
// lives: configuration defaults are taken from the current directory.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zintu::testing {

class ScratchDirectory {
public:
    ScratchDirectory()
    {
        // Shared by every instance in the process, so two directories made in one process get
        // distinct names, such as zintu-config-4321-0 and then zintu-config-4321-1.
        static int serial = 0;
        previous_ = std::filesystem::current_path();
        root_ = std::filesystem::temp_directory_path() /
                ("zintu-config-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(root_);
        std::filesystem::current_path(root_);
    }
    ~ScratchDirectory()
    {
        // Returns to the earlier directory before removing the tree, so the tree being removed is
        // no longer the working directory.
        std::filesystem::current_path(previous_);
        // Removal errors go into this code rather than being thrown from the destructor, so a
        // partial removal passes without notice.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Ends with "/".
    std::string path() const { return root_.generic_string() + "/"; }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    void makeDirectory(const std::string& name) const { std::filesystem::create_directories(root_ / name); }

private:
    std::filesystem::path previous_;
    std::filesystem::path root_;
};

}  // namespace zintu::testing
