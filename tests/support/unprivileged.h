#pragma once
// Runs part of a test without root's rights. Root may write a read-only file
// and enter a locked directory, so a test of what such a file or directory
// does would prove nothing where the tests run as root (as CI does). As root,
// the body runs with the process's user and group ids those of the user
// "nobody" (root's kept as the saved ids, to come back to afterwards); as any
// other user the body simply runs. Files the body uses must be made by the
// body itself (or be open to everyone), since nobody can reach nothing else.
//
// The ids change in place, for every thread, rather than in a forked child:
// a child of a program with threads (Qt's pool among them) may only call
// what is safe after fork, and the Qt code under test is not; such a child
// could wait for ever on a lock or a thread the fork left behind.
//
// What nobody reaches must not depend on where the tests run: a clone in a
// home folder of mode 700, or a temp folder only root may enter. So, as root,
// a test program that includes this keeps its temporary files in a folder
// every user may enter and write (TemporaryFolderForNobody), and a program of
// the build that the body starts runs from a copy in such a folder
// (ProgramForNobody).
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    if (!groups.empty())
        groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));

    // A current directory out of nobody's reach (the build tree of a clone
    // in a closed folder) gives way to the temp folder while the body runs.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    struct BackToCurrent {
        std::filesystem::path folder;
        ~BackToCurrent()
        {
            std::error_code ignored;
            if (!folder.empty()) std::filesystem::current_path(folder, ignored);
        }
    } returning;
    if (!error && !reachableByEveryone(current)) returning.folder = current;

    // Real and effective ids become nobody's, so a program the body starts
    // runs wholly as nobody; the saved ids stay root's to come back to.
    ASSERT_EQ(0, ::setgroups(0, nullptr)) << "could not drop root's groups";
    if (::setresgid(gid, gid, 0) != 0 || ::setresuid(uid, uid, 0) != 0) {
        ::setresgid(0, 0, 0);
        ::setgroups(groups.size(), groups.data());
        FAIL() << "could not become the user nobody";
    }
    struct BackToRoot {
        const std::vector<gid_t>& groups;
        ~BackToRoot()
        {
            if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 ||
                ::setgroups(groups.size(), groups.data()) != 0) {
                std::fprintf(stderr, "could not become root again\n");
                std::abort();
            }
            // Giving up the effective id left the process not dumpable.
            ::prctl(PR_SET_DUMPABLE, 1);
        }
    } back{groups};
    if (!returning.folder.empty()) std::filesystem::current_path(std::filesystem::temp_directory_path(error), error);
    body();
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
