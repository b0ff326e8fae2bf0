/*
 * Tests the file helpers on real files, each test in a fresh temporary directory that SetUp makes
 * with mkdtemp and TearDown removes. The fixture writes files with given content and sets their
 * times. Tests check presence, size, last-write stamps, whole-file copies with their refusals and
 * failure cleanup, directory checks, and the purely textual name helpers. Copy failures are forced
 * with a file-size limit and /dev/full, and the locked-directory test runs unprivileged so that
 * permission bits take effect.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "pelk/files.h"
#include "support/file_size_limit.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "pelk-files-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place and returns null on failure, so the pattern string
        // itself becomes the directory path.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        // Owner permissions are added back to the directory before removal, and the error_code
        // overloads keep cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(dir, error);
    }
    std::string file(const std::string& name, const std::string& content)
    {
        const std::string path = (dir / name).string();
        // Writes in binary so the bytes land unchanged; the temporary stream closes at the end of
        // the statement, before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string contentOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Sets the last-write time to a local time.
    static void touch(const std::string& path, int year, int month, int day, int hour, int minute, int second)
    {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        // A tm_isdst of -1 lets mktime work out daylight saving itself, so the time read back is
        // the local time given.
        local.tm_isdst = -1;
        const std::time_t t = std::mktime(&local);
        // Access and modification times are both set to the same second with zero nanoseconds.
        const struct timespec times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    fs::path dir;
};

TEST_F(Files, PresenceAndSize)
{
    const std::string empty = file("EMPTY.DAT", "");
    const std::string some = file("SOME.DAT", "12345");
    const std::string readOnly = file("RO.DAT", "abc");
    // A file with read permission only still counts as present and has a size, while a missing
    // path or a directory gives false and a size of -1.
    fs::permissions(readOnly, fs::perms::owner_read, fs::perm_options::replace);
    EXPECT_TRUE(pelk::FileExists(empty));
    EXPECT_TRUE(pelk::FileExists(readOnly));  // read-only is still there
    EXPECT_FALSE(pelk::FileExists((dir / "MISSING.DAT").string()));
    EXPECT_FALSE(pelk::FileExists(dir.string()));
    EXPECT_EQ(pelk::SizeOfFile(empty), 0);
    EXPECT_EQ(pelk::SizeOfFile(some), 5);
    EXPECT_EQ(pelk::SizeOfFile(readOnly), 3);
    EXPECT_EQ(pelk::SizeOfFile((dir / "MISSING.DAT").string()), -1);
    EXPECT_EQ(pelk::SizeOfFile(dir.string()), -1);
}

TEST_F(Files, BackslashesReadAsSlashes)
{
    file("B.DAT", "xy");
    // The backslash before the file name is read as a separator, so the Windows-style path finds
    // the same file.
    std::string windowsStyle = dir.string() + "\\B.DAT";
    EXPECT_TRUE(pelk::FileExists(windowsStyle));
    EXPECT_EQ(pelk::SizeOfFile(windowsStyle), 2);
}

TEST_F(Files, LastWriteDateAndTime)
{
    const std::string path = file("PROJ.DB", "x");
    touch(path, 2001, 3, 15, 14, 30, 25);
    std::string stamp;
    // The 25 seconds are kept at two-second resolution, so the stamp shows 24 seconds and zero
    // hundredths. The twelve-hour text shows 14:30 as 02:30 PM.
    pelk::FileDateTimeStamp(path, stamp);
    EXPECT_EQ(stamp, "2001031514302400");  // two-second resolution
    std::string date = "unchanged";
    std::string time = "unchanged";
    EXPECT_TRUE(pelk::FileExistsAndDateTime(path, date, time));
    EXPECT_EQ(date, "03/15/2001");
    EXPECT_EQ(time, "02:30 PM");

    fs::permissions(path, fs::perms::owner_read, fs::perm_options::replace);
    EXPECT_TRUE(pelk::FileExistsAndDateTime(path, date, time));

    date = time = "unchanged";
    // For a missing file the date and time outputs keep their old values, while the stamp output
    // is set to empty.
    EXPECT_FALSE(pelk::FileExistsAndDateTime((dir / "MISSING.DB").string(), date, time));
    EXPECT_EQ(date, "unchanged");
    EXPECT_EQ(time, "unchanged");
    pelk::FileDateTimeStamp((dir / "MISSING.DB").string(), stamp);
    EXPECT_EQ(stamp, "");
}

TEST_F(Files, CopyWholeFiles)
{
    // Bytes of i*7 cut to char cover every byte value, zeros included. The target starts at twice
    // the size, so the copy must replace its content rather than overwrite only the front of it.
    std::string content(10000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    const std::string source = file("SRC.DAT", content);
    fs::permissions(source, fs::perms::owner_read, fs::perm_options::replace);  // read-only source
    const std::string target = (dir / "DST.DAT").string();
    file("DST.DAT", std::string(20000, 'z'));
    EXPECT_TRUE(pelk::FileCopy(source, target));
    EXPECT_EQ(contentOf(target), content);

    const std::string empty = file("EMPTY.DAT", "");
    EXPECT_TRUE(pelk::FileCopy(empty, (dir / "EMPTY2.DAT").string()));
    EXPECT_EQ(pelk::SizeOfFile((dir / "EMPTY2.DAT").string()), 0);
}

TEST_F(Files, CopyRefusals)
{
    const std::string missingTarget = (dir / "NEW.DAT").string();
    // A missing source creates no target, and a file named as its own target, directly or through
    // a ./ path, is refused and left intact.
    EXPECT_FALSE(pelk::FileCopy((dir / "MISSING.DAT").string(), missingTarget));
    EXPECT_FALSE(fs::exists(missingTarget));

    const std::string self = file("SELF.DAT", "keep me");
    EXPECT_FALSE(pelk::FileCopy(self, self));
    EXPECT_FALSE(pelk::FileCopy(self, dir.string() + "/./SELF.DAT"));
    EXPECT_EQ(contentOf(self), "keep me");

    // A target in a missing directory and a directory as the source both fail.
    EXPECT_FALSE(pelk::FileCopy(self, (dir / "NO" / "SUCH" / "DIR.DAT").string()));
    EXPECT_FALSE(pelk::FileCopy(dir.string(), missingTarget));
}

TEST_F(Files, ShortWriteGivesFalseAndLeavesNoPartialCopy)
{
    const std::string source = file("SRC.DAT", std::string(10000, 'a'));
    const std::string target = (dir / "DST.DAT").string();
    // A file-size limit makes the second block's write come up short.
    bool copied = true;
    {
        // The limit lasts only for this block. The 10000-byte source overruns the 6000-byte limit,
        // and the copy returns false and leaves no target.
        const zintu::testing::FileSizeLimit limit(6000);
        copied = pelk::FileCopy(source, target);
    }
    EXPECT_FALSE(copied);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(pelk::SizeOfFile(source), 10000);
}

TEST_F(Files, AFailedWriteToADeviceLeavesTheDevice)
{
    // Writes to /dev/full fail for lack of space; the copy must return false without removing the
    // device while it cleans up.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string source = file("SRC.DAT", std::string(100, 'a'));
    EXPECT_FALSE(pelk::FileCopy(source, "/dev/full"));
    EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST_F(Files, DirExistsLeavesTheCurrentDirectory)
{
    // Comparing with the saved path checks that DirExists leaves the working directory where it
    // was. A trailing slash is accepted, while an empty path, a missing path and a plain file are
    // not.
    const fs::path before = fs::current_path();
    EXPECT_TRUE(pelk::DirExists(dir.string()));
    EXPECT_TRUE(pelk::DirExists(dir.string() + "/"));
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_FALSE(pelk::DirExists((dir / "MISSING").string()));
    EXPECT_FALSE(pelk::DirExists(file("PLAIN.DAT", "x")));
    EXPECT_FALSE(pelk::DirExists(""));
}

TEST(DirExists, ADirectoryItsUserMayNotEnterDoesNotExist)
{
    // Runs the body without privileges, where owner-read-only permission keeps the user from
    // entering the directory. DirExists reports false for it while its parent still passes.
    zintu::testing::runUnprivileged([] {
        std::string pattern = (fs::temp_directory_path() / "pelk-locked-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        const fs::path locked = fs::path(pattern) / "LOCKED";
        fs::create_directory(locked);
        fs::permissions(locked, fs::perms::owner_read, fs::perm_options::replace);
        EXPECT_FALSE(pelk::DirExists(locked.string()));
        EXPECT_TRUE(pelk::DirExists(pattern));
        // Owner permissions are given back before removal so remove_all can reach the directory.
        fs::permissions(locked, fs::perms::owner_all, fs::perm_options::replace);
        fs::remove_all(pattern);
    });
}

TEST(FileNames, Pieces)
{
    struct Case {
        const char* path;
        const char* name;
        const char* program;
        bool extension;
    };
    // Both separators split paths, a dot inside a directory name is not an extension, and the
    // drive colon in C:NAME.TXT is not a separator. A trailing dot is no extension, while a
    // leading dot counts as one yet stays in the program name. For verylongname.txt the file name
    // too comes back without its extension.
    const Case cases[] = {
        {"C:\\DATA\\PROJ.DB", "PROJ.DB", "PROJ", true},
        {"PROJ.DB", "PROJ.DB", "PROJ", true},
        {"C:\\DATA\\", "", "", false},
        {"C:\\a\\verylongname.txt", "verylongname", "verylongname", true},
        {"C:\\APP\\MAIN.EXE", "MAIN.EXE", "MAIN", true},
        {"C:\\APP\\.HIDDEN", ".HIDDEN", ".HIDDEN", true},
        {"/usr/lib/zintu/dravel", "dravel", "dravel", false},
        {"data/Action.db", "Action.db", "Action", true},
        {"C:\\A.B\\NAME", "NAME", "NAME", false},
        {"NAME.", "NAME.", "NAME", false},
        {".PROFILE", ".PROFILE", ".PROFILE", true},
        {"C:NAME.TXT", "C:NAME.TXT", "C:NAME", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string name;
        pelk::FileNameWithoutPath(c.path, name);
        EXPECT_EQ(name, c.name);
        pelk::CurrentProgramName(c.path, name);
        EXPECT_EQ(name, c.program);
        EXPECT_EQ(pelk::FileNameHasAnExtension(c.path), c.extension);
    }
    EXPECT_TRUE(pelk::FileNameHasAnExtension("C:\\A\\B.TXT"));
}

TEST(FileNames, ValidFileName)
{
    struct Case {
        const char* name;
        bool valid;
    };
    // Names that are only a dot-led extension, only dots, only blanks or empty are rejected; a
    // single letter is enough.
    const Case cases[] = {{"NAME.TXT", true}, {".TXT", false}, {"........", false},
                          {"", false},        {"    ", false}, {"A", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pelk::ValidFileName(c.name), c.valid);
    }
}

}  // namespace
