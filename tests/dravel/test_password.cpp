/*
 * Tests the maintenance password: which texts it accepts, how it is kept in an ini file, that
 * file's mode, the gate that asks for it through a dialog callback, and the command that sets it
 * from a stream. Each test gets its own temporary directory holding a Zintu.ini path, and builds
 * MaintenancePassword objects on that path. Tests read the file back as raw bytes to see what was
 * written. The gate is driven by a lambda standing in for the dialog, while ScriptedDialogs checks
 * the error boxes expected on the way.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <gtest/gtest.h>

#include "dravel/operations/password.h"
#include "support/scripted_dialogs.h"

namespace {

using zintu::dravel::MaintenancePassword;
using zintu::dravel::PasswordGate;
using zintu::dravel::SetPasswordCommand;
using zintu::testing::ScriptedDialogs;
namespace fs = std::filesystem;

class PasswordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid and test name keep runs and tests apart, e.g. pid 4321 in test
        // OnlyEightLettersAreValid gives zintu-password-4321-OnlyEightLettersAreValid.
        dir_ = fs::temp_directory_path() /
               ("zintu-password-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left under the same name by an earlier run that ended before TearDown.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Only the path is made, so each test starts with no ini file.
        ini_ = (dir_ / "Zintu.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string iniText() const
    {
        // Binary mode keeps the bytes as written, CR LF included, for exact comparison.
        std::ifstream in(ini_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
    std::string ini_;
};

TEST_F(PasswordTest, OnlyEightLettersAreValid)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // Any mix of cases passes, while lengths 7 and 9, empty, a digit, a blank and a byte above
    // ASCII all fail.
    const Case cases[] = {
        {"ABCDEFGH", true}, {"abcdefgh", true}, {"AbCdEfGh", true}, {"ABCDEFG", false},
        {"ABCDEFGHI", false}, {"", false}, {"ABCD1FGH", false}, {"ABCD FGH", false}, {"ABCDEFG\xC9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.valid, MaintenancePassword::isValid(c.text));
        // A fresh object per case, so one case's stored password cannot affect the next.
        MaintenancePassword password(ini_);
        EXPECT_EQ(c.valid, password.set(c.text));
    }
}

TEST_F(PasswordTest, StoredAsSaltedHashNeverInClear)
{
    MaintenancePassword first(ini_);
    ASSERT_FALSE(first.isSet());
    ASSERT_TRUE(first.set("secretpw"));
    EXPECT_TRUE(first.isSet());
    const std::string text = iniText();
    // Neither spelling of the password may appear anywhere in the file.
    EXPECT_EQ(std::string::npos, text.find("SECRETPW"));
    EXPECT_EQ(std::string::npos, text.find("secretpw"));
    EXPECT_NE(std::string::npos, text.find("[Dravel]"));

    // The same password set again gets another salt and another hash.
    ASSERT_TRUE(first.set("SECRETPW"));
    EXPECT_NE(text, iniText());
}

// The file that keeps the hash is readable by its owner alone, made so
// when the hash is written whatever mode it had, and stays so when other
// settings are written to it later; what it held is kept.
TEST_F(PasswordTest, TheSettingsFileIsReadableByItsOwnerAlone)
{
    struct Case {
        const char* name;
        std::optional<fs::perms> before;  // nullopt: no file yet
    };
    const Case cases[] = {
        {"no file yet", std::nullopt},
        {"a file every user can read", fs::perms(0644)},
        {"a file every user can write", fs::perms(0666)},
        {"a file its owner cannot write", fs::perms(0444)},
    };
    // With umask 022 a plainly created file would come out 0644, so 0600 shows the mode is set on
    // purpose. The old umask is restored after the loop.
    const mode_t umask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(ini_);
        if (c.before) {
            std::ofstream(ini_, std::ios::binary) << "[Zintu]\nRemitToName=Pelk Engineering Ltd\n";
            // Replace sets exactly the case's mode. In the 0444 case the owner cannot write, yet
            // set must still succeed.
            fs::permissions(ini_, *c.before, fs::perm_options::replace);
        }
        MaintenancePassword password(ini_);
        ASSERT_TRUE(password.set("secretpw"));
        // The mask drops set-uid, set-gid and sticky bits, so only the permission bits are
        // compared.
        EXPECT_EQ(fs::perms(0600), fs::status(ini_).permissions() & fs::perms::mask);
        if (c.before) {
            EXPECT_NE(std::string::npos, iniText().find("RemitToName=Pelk Engineering Ltd")) << iniText();
        }
        {
            // A separate QSettings writes the file and syncs when its scope ends, so the mode is
            // checked after a rewrite the password code did not make.
            QSettings later(QString::fromStdString(ini_), QSettings::IniFormat);
            later.setValue(QStringLiteral("Zintu/Other"), 1);
        }
        EXPECT_EQ(fs::perms(0600), fs::status(ini_).permissions() & fs::perms::mask);
        // A new object reads the hash back after that rewrite. The upper-case entry matches the
        // lower-case one set above.
        EXPECT_TRUE(MaintenancePassword(ini_).check("SECRETPW"));
    }
    ::umask(umask);
}

TEST_F(PasswordTest, RightWrongAndCancelledEntries)
{
    // Every block below builds its own object, so Granted starts false in each.
    ASSERT_TRUE(MaintenancePassword(ini_).set("OPENSAYS"));

    {
        SCOPED_TRACE("cancelled at once");
        ScriptedDialogs script;
        MaintenancePassword password(ini_);
        // The lambda is the dialog, and returning false means the user cancelled.
        EXPECT_FALSE(PasswordGate(password, [] { return false; }));
        EXPECT_FALSE(password.Granted());
    }
    {
        SCOPED_TRACE("wrong, then cancelled");
        ScriptedDialogs script;
        script.expectError(335, 100, "Invalid Password");
        MaintenancePassword password(ini_);
        EXPECT_FALSE(PasswordGate(password, [&] {
            EXPECT_FALSE(password.AcceptEntry("OPENSAYZ"));
            return false;
        }));
        EXPECT_FALSE(password.Granted());
    }
    {
        SCOPED_TRACE("short and empty entries, then right in lower case");
        ScriptedDialogs script;
        // One Invalid Password box is expected for each of the two bad entries, the short one and
        // the empty one.
        script.expectError(335, 100, "Invalid Password").expectError(335, 100, "Invalid Password");
        MaintenancePassword password(ini_);
        int dialogs = 0;
        auto dialog = [&] {
            ++dialogs;
            EXPECT_FALSE(password.AcceptEntry("OPENSAY"));
            EXPECT_FALSE(password.AcceptEntry(""));
            return password.AcceptEntry("opensays");
        };
        EXPECT_TRUE(PasswordGate(password, dialog));
        EXPECT_TRUE(password.Granted());
        // Granted for the rest of the run: no dialog again.
        EXPECT_TRUE(PasswordGate(password, dialog));
        // The second gate call is granted without calling the dialog, so the count stays at one.
        EXPECT_EQ(1, dialogs);
    }
}

TEST_F(PasswordTest, NoPasswordSetRefusesWithHowToSetOne)
{
    ScriptedDialogs script;
    script.expectError(100, 100,
                       "No maintenance password is set.\r\n"
                       "Set one with the command: scripts/run.sh --set-password");
    MaintenancePassword password(ini_);
    bool dialogShown = false;
    // With no password stored the gate refuses before the dialog, showing only the box above.
    EXPECT_FALSE(PasswordGate(password, [&] {
        dialogShown = true;
        return true;
    }));
    EXPECT_FALSE(dialogShown);
    EXPECT_FALSE(password.Granted());
}

TEST_F(PasswordTest, SettingCommandReadsTheNewPasswordTwice)
{
    struct Case {
        const char* input;
        int exitCode;
        const char* lastLine;
    };
    // Entries that differ only in case match, and CR LF endings are accepted. A single line counts
    // as nothing read.
    const Case cases[] = {
        {"abcdefgh\nABCDEFGH\n", 0, "Maintenance password set."},
        {"ABCDEFGH\r\nABCDEFGH\r\n", 0, "Maintenance password set."},
        {"ABCDEFGH\nABCDEFGX\n", 1, "The two entries differ; nothing changed."},
        {"ABC\nABC\n", 1, "The password must be exactly 8 letters A to Z; nothing changed."},
        {"ABCDEFGH\n", 1, "No password read; nothing changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        fs::remove(ini_);
        MaintenancePassword password(ini_);
        std::istringstream in(c.input);
        std::ostringstream out;
        EXPECT_EQ(c.exitCode, SetPasswordCommand(password, in, out));
        EXPECT_NE(std::string::npos, out.str().find(c.lastLine)) << out.str();
        // The entered password is never echoed to the output.
        EXPECT_EQ(std::string::npos, out.str().find("ABCDEFGH")) << "never shown";
        // Since the file was removed before each case, a failing run must leave no password at
        // all.
        EXPECT_EQ(c.exitCode == 0, password.isSet());
        if (c.exitCode == 0) {
            EXPECT_TRUE(MaintenancePassword(ini_).check("ABCDEFGH"));
        }
    }
}

}  // namespace
