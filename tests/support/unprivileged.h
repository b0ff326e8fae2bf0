#pragma once
// Runs part of a test without root's rights. Root may write a read-only file
// and enter a locked directory, so a test of what such a file or directory
// does would prove nothing where the tests run as root (as CI does). As root,
// the body runs in a child process that has given up root for the user
// "nobody"; its failures print there and fail the test here. As any other
// user the body simply runs. Files the body uses must be made by the body
// itself (or be open to everyone), since the child can reach nothing else.
//
// What the child reaches must not depend on where the tests run: a clone in a
// home folder of mode 700, or a temp folder only root may enter. So, as root,
// a test program that includes this keeps its temporary files in a folder
// every user may enter and write (TemporaryFolderForNobody), and a program of
// the build that the child starts runs from a copy in such a folder
// (ProgramForNobody).
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zintu::testing {

// Whether every user may reach `path`: enter each folder above it, and read
// it (a file) or enter it (a folder), and write it when `write` is set.
inline bool reachableByEveryone(const std::filesystem::path& path, bool write = false)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    mode_t needed = S_ISDIR(status.st_mode) ? S_IXOTH : S_IROTH;
    if (write) needed |= S_IWOTH;
    if ((status.st_mode & needed) != needed) return false;
    for (std::filesystem::path folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (::stat(folder.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) return false;
        if (folder == folder.root_path()) break;
    }
    return true;
}

// As root, when the temp folder is out of nobody's reach, TMPDIR becomes a
// folder of the program's own, open to everyone like /tmp, in the first of
// the standard temp folders that is itself open to everyone; removed when
// the program ends.
class TemporaryFolderForNobody {
public:
    TemporaryFolderForNobody()
    {
        std::error_code error;
        const std::filesystem::path current = std::filesystem::temp_directory_path(error);
        if (::geteuid() != 0 || (!error && reachableByEveryone(current, true))) return;
        for (const char* base : {"/tmp", "/var/tmp", "/dev/shm"}) {
            if (!reachableByEveryone(base, true)) continue;
            std::string pattern = std::string(base) + "/zintu-tests-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr) continue;
            ::chmod(pattern.c_str(), 01777);
            ::setenv("TMPDIR", pattern.c_str(), 1);
            folder_ = pattern;
            owner_ = ::getpid();
            return;
        }
    }
    ~TemporaryFolderForNobody()
    {
        // A forked child leaves the folder to the program that made it.
        if (folder_.empty() || ::getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TemporaryFolderForNobody(const TemporaryFolderForNobody&) = delete;
    TemporaryFolderForNobody& operator=(const TemporaryFolderForNobody&) = delete;

private:
    std::string folder_;
    pid_t owner_ = 0;
};

// Made before any test runs.
inline const TemporaryFolderForNobody temporaryFolderForNobody;

inline void runUnprivileged(const std::function<void()>& body)
{
    if (::geteuid() != 0) {
        body();
        return;
    }
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1) << "fork failed";
    if (child == 0) {
        int code = 0;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) {
            std::fprintf(stderr, "could not give up root's rights\n");
            code = 2;
        } else {
            // A current directory out of nobody's reach (the build tree of
            // a clone in a closed folder) gives way to the temp folder.
            std::error_code error;
            const std::filesystem::path current = std::filesystem::current_path(error);
            if (error || ::access(current.c_str(), X_OK) != 0)
                std::filesystem::current_path(std::filesystem::temp_directory_path(error), error);
            try {
                body();
                code = ::testing::Test::HasFailure() ? 1 : 0;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "exception: %s\n", e.what());
                code = 3;
            }
        }
        std::fflush(nullptr);
        // No exit handlers: the child owns none of the parent's resources.
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(passed) << "the part run as user nobody failed (its messages are above); wait status " << status;
}

// A program of the build that a part run as nobody starts. As root, a copy
// in a temp folder every user may enter, with the shared libraries of the
// build it loads (found by ldd) beside it and the sanitizers' suppressions
// file it is given; removed with this object. As any other user, the
// program itself.
class ProgramForNobody {
public:
    explicit ProgramForNobody(const std::string& program) : path_(program)
    {
        namespace fs = std::filesystem;
        if (::geteuid() != 0 || reachableByEveryone(program)) return;
        std::string pattern = (fs::temp_directory_path() / "zintu-program-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no folder for a copy of " << program;
            return;
        }
        folder_ = pattern;
        ::chmod(folder_.c_str(), 0755);
        const auto copy = [&](const fs::path& file) {
            const fs::path target = fs::path(folder_) / file.filename();
            std::error_code error;
            fs::copy_file(file, target, fs::copy_options::overwrite_existing, error);
            if (error) ADD_FAILURE() << "cannot copy " << file << ": " << error.message();
            ::chmod(target.c_str(), 0755);
            return target.string();
        };
        path_ = copy(program);
        bool libraries = false;
        if (FILE* ldd = ::popen(("ldd '" + program + "' 2>/dev/null").c_str(), "r")) {
            char line[4096];
            while (std::fgets(line, sizeof line, ldd) != nullptr) {
                const std::string text = line;
                const auto arrow = text.find(" => /");
                if (arrow == std::string::npos) continue;
                const std::string library = text.substr(arrow + 4, text.find(" (", arrow) - arrow - 4);
                if (reachableByEveryone(library)) continue;
                copy(library);
                libraries = true;
            }
            ::pclose(ldd);
        }
        if (libraries) environment_["LD_LIBRARY_PATH"] = folder_;
        // The leak checker stops a program whose suppressions file it
        // cannot read.
        if (const char* options = std::getenv("LSAN_OPTIONS")) {
            std::string text = options;
            const std::string key = "suppressions=";
            const auto at = text.find(key);
            if (at != std::string::npos) {
                const auto start = at + key.size();
                const auto end = text.find(':', start);
                const std::string file = text.substr(start, end == std::string::npos ? end : end - start);
                if (!reachableByEveryone(file)) text.replace(start, file.size(), copy(file));
                environment_["LSAN_OPTIONS"] = text;
            }
        }
    }
    ~ProgramForNobody()
    {
        if (folder_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ProgramForNobody(const ProgramForNobody&) = delete;
    ProgramForNobody& operator=(const ProgramForNobody&) = delete;

    const std::string& path() const { return path_; }
    // What the copy must be started with (for RemoteProgram::Options).
    const std::map<std::string, std::optional<std::string>>& environment() const { return environment_; }

private:
    std::string path_;
    std::string folder_;
    std::map<std::string, std::optional<std::string>> environment_;
};

}  // namespace zintu::testing
