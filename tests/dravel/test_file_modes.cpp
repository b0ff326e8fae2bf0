// A data directory a group shares: every file the maintenance program makes
// (the database, its journals, the export files and anything else SQLite
// opens by name) has the modes the umask allows, so that under umask 002
// every member of the group can write it.
#include <sqlite3.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "dravel_fixture.h"
#include "dravel/operations/export_file.h"

namespace zintu::dravel::testing {
namespace {

using schema::TableId;
using zintu::testing::ScriptedDialogs;

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

// Records the mode of every file SQLite opens by name, as it stands just
// after the open (a file made by the open included), while it is installed
// as the default file system.
class OpenedFiles {
public:
    OpenedFiles() : base_(sqlite3_vfs_find(nullptr))
    {
        installed = this;
        recording_ = *base_;
        recording_.zName = "zintu-opened-files";
        recording_.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
            const int rc = installed->base_->xOpen(installed->base_, name, file, flags, outFlags);
            struct stat status {};
            if (rc == SQLITE_OK && name && ::stat(name, &status) == 0)
                installed->modes[name] = status.st_mode & 07777;
            return rc;
        };
        sqlite3_vfs_register(&recording_, 1);
    }
    ~OpenedFiles()
    {
        sqlite3_vfs_unregister(&recording_);
        sqlite3_vfs_register(base_, 1);
        installed = nullptr;
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    std::map<std::string, mode_t> modes;

private:
    static inline OpenedFiles* installed = nullptr;
    sqlite3_vfs* base_;
    sqlite3_vfs recording_{};
};

mode_t modeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(0, ::stat(path.c_str(), &status)) << path;
    return status.st_mode & 07777;
}

using FileModesTest = DataDirectoryTest;

TEST_F(FileModesTest, EveryFileMadeHasTheModesTheUmaskAllows)
{
    struct Row {
        const char* name;
        mode_t mask;
    };
    for (const Row& row : {Row{"umask 002", 002}, Row{"umask 022", 022}}) {
        SCOPED_TRACE(row.name);
        const mode_t mask = row.mask;
        fs::remove_all(root_);
        fs::create_directories(root_);
        const mode_t expected = 0666 & ~mask;
        ScriptedDialogs script;
        OpenedFiles opened;
        {
            const ScopedUmask umask(mask);
            TableOperations ops(dir_);
            TTableNode entry = entryFor(TableId::Person);
            ops.CreateOrRecreateTable(entry, true);
            // More rows than an export reads under one read: the export
            // reads a copy of the database.
            exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                 std::to_string(exportInOneReadRows + 500) + ") INSERT INTO \"Person\" SELECT 'P' || i, 'Person ' || i, i FROM n");
            ops.CheckTableStatus(entry);
            ops.ExportTable(entry);
            ops.ImportTable(entry, true);
            ops.RebuildIndexes(entry);
            ops.RestructureTable(entry);
            // Made anew by the last export.
            fs::remove(dir_ + "Person.exp");
            ops.ExportTable(entry);
        }
        script.verifyDone();
        EXPECT_EQ(expected, modeOf(dir_ + "zintu.db"));
        EXPECT_EQ(expected, modeOf(dir_ + "Person.exp"));
        EXPECT_EQ(1u, opened.modes.count(dir_ + "zintu.db"));
        EXPECT_EQ(1u, opened.modes.count(dir_ + "zintu.db-journal"));
        int copies = 0;
        for (const auto& [path, mode] : opened.modes) {
            EXPECT_EQ(expected, mode) << path;
            if (path.find("/zintu-snapshot-") == std::string::npos) continue;
            ++copies;
            EXPECT_FALSE(fs::exists(fs::path(path).parent_path())) << path << " was left behind";
        }
        EXPECT_EQ(2, copies) << "the copy of each export";
        // Nothing else was left behind.
        for (const auto& file : fs::directory_iterator(root_)) {
            const std::string name = file.path().filename().string();
            EXPECT_TRUE(name == "zintu.db" || name == "Person.exp") << name;
        }
    }
}

}  // namespace
}  // namespace zintu::dravel::testing
