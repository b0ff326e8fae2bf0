/*
 * Tests of Configuration, which reads KEY=value lines from the command line and from a
 * configuration file into directories, driver modes and an alias. ParseConfigLine handles one
 * line, and LoadConfiguration resets everything and then reads the file named by the last CONFIG=
 * argument, or the program's own .ini when there is none. It then applies the command-line lines
 * on top and fills the defaults. A directory value over 100 bytes is refused: ParseConfigLine
 * records it, and LoadConfiguration throws ConfigurationError. Subclasses see unknown keys, the
 * reset and the defaults step through three virtual hooks.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/core/configuration.h"
#include "support/scratch_directory.h"

namespace {

using zintu::common::Configuration;
using zintu::testing::ScratchDirectory;

// Each line is parsed into a fresh Configuration, so every field it does not touch must keep its
// zero or empty start; the table shows that MODE or DRIVER=oracle gives 1 for SQL and 2 for FILE,
// and that BDEALIAS keeps its first 20 characters ("Office Alias Longer " out of the 31-character
// value).
TEST(ConfigurationTest, LinesSetTheirValues)
{
    struct Case {
        const char* line;
        int mode;
        int mode1;
        int mode2;
        const char* share;
        const char* alias;
    };
    const Case cases[] = {
        {"SHARE=/srv/Zintu/Data", 0, 0, 0, "/srv/Zintu/Data/", ""},
        {"share=/srv/Zintu/Data/", 0, 0, 0, "/srv/Zintu/Data/", ""},  // key in any case, value keeps its case
        {"SHARE=/srv/data/   ", 0, 0, 0, "/srv/data/", ""},
        {"SHARE=....", 0, 0, 0, "", ""},                               // dots: unset
        {"SHARE=   ", 0, 0, 0, "", ""},
        {"SHARE=. .", 0, 0, 0, ". ./", ""},                            // neither all dots nor all blanks
        {"MODE=SQL", 1, 0, 0, "", ""},
        {"DRIVER=oracle", 1, 0, 0, "", ""},
        {"MODE=FILE  ", 2, 0, 0, "", ""},
        {"MODE=STANDARD", 0, 0, 0, "", ""},
        {"MODE=PARADOX", 0, 0, 0, "", ""},                             // unknown word leaves the mode
        {"MODE1=SQL", 0, 1, 0, "", ""},
        {"MODE2=FILE", 0, 0, 2, "", ""},
        {"BDEALIAS=Office Alias Longer Than Twenty", 0, 0, 0, "", "Office Alias Longer "},
        {"ORANAME=Ora", 0, 0, 0, "", "Ora"},
        {"USER=JONES", 0, 0, 0, "", ""},                               // not a key of this reader
        {"SHAREX=/x/", 0, 0, 0, "", ""},
        {"no equals sign", 0, 0, 0, "", ""},
    };
    // A new Configuration per case keeps one line's effect from leaking into the next case's
    // expectations.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Configuration config;
        config.ParseConfigLine(c.line);
        EXPECT_EQ(c.mode, config.DriverMode());
        EXPECT_EQ(c.mode1, config.DriverMode1());
        EXPECT_EQ(c.mode2, config.DriverMode2());
        EXPECT_EQ(c.share, config.ShareDir().str());
        EXPECT_EQ(c.alias, config.BDEAlias().str());
    }
}

// A directory value is a path, never cut: one longer than 100 bytes
// (slashes at its end aside) is refused by name, unless a later value of
// its key replaces it.
TEST(ConfigurationTest, ADirectoryLongerThanOneHundredCharactersIsRefused)
{
    ScratchDirectory dir;
    // A slash plus 99 letters is exactly 100 bytes, the longest accepted; appending "b" makes the
    // 101-byte value refused below.
    const std::string hundred = "/" + std::string(99, 'a');
    std::string tokyo = "/";  // 34 letters of 3 bytes each after the slash
    // Seventeen repetitions of six bytes plus the slash come to 103 bytes, so the byte count
    // refuses it even though it has far fewer than 100 characters.
    for (int i = 0; i < 17; ++i) tokyo += "\xE6\x9D\xB1\xE4\xBA\xAC";
    // The file holds a 101-byte share followed by a slash, used by the two "in the file" cases.
    dir.write("office.ini", "SHARE=" + hundred + "b/\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* refusedKey;   // nullptr: accepted
        std::string refusedValue;
        std::string share;        // when accepted
    };
    // "100 and slashes" keeps both trailing slashes uncounted and unchanged; "101 and a slash"
    // shows a lowercase key and trailing blanks trimmed before the message quotes the value; "the
    // first of two" names LOCAL because it comes first in argument order.
    const Case cases[] = {
        {"100 characters", {"SHARE=" + hundred}, nullptr, "", hundred + "/"},
        {"100 and slashes", {"SHARE=" + hundred + "//"}, nullptr, "", hundred + "//"},
        {"101 characters", {"SHARE=" + hundred + "b"}, "SHARE", hundred + "b", ""},
        {"101 and a slash", {"share=" + hundred + "b/  "}, "SHARE", hundred + "b/", ""},
        {"103 bytes in 35 letters", {"SHARE=" + tokyo}, "SHARE", tokyo, ""},
        {"in the file", {"CONFIG=" + dir.path() + "office.ini"}, "SHARE", hundred + "b/", ""},
        {"in the file, replaced", {"CONFIG=" + dir.path() + "office.ini", "SHARE=/mine/"}, nullptr, "", "/mine/"},
        {"replacing a good one", {"SHARE=/mine/", "SHARE=" + hundred + "b"}, "SHARE", hundred + "b", ""},
        {"SHARE1", {"SHARE1=" + hundred + "b"}, "SHARE1", hundred + "b", ""},
        {"SHARE2", {"SHARE2=" + hundred + "b"}, "SHARE2", hundred + "b", ""},
        {"LOCAL", {"LOCAL=" + hundred + "b"}, "LOCAL", hundred + "b", ""},
        {"the first of two", {"LOCAL=" + hundred + "c", "SHARE=" + hundred + "b"}, "LOCAL", hundred + "c", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration config;
        // A null refusedKey marks a case that must load without throwing and end with the given
        // share.
        if (!c.refusedKey) {
            EXPECT_NO_THROW(config.LoadConfiguration(c.arguments, ""));
            EXPECT_EQ(c.share, config.ShareDir().str());
            continue;
        }
        // A refusal must come out of LoadConfiguration as ConfigurationError; returning normally
        // is a failure, and the whole message text is compared.
        try {
            config.LoadConfiguration(c.arguments, "");
            ADD_FAILURE() << "not refused";
        } catch (const zintu::common::ConfigurationError& refused) {
            EXPECT_EQ("The directory " + std::string(c.refusedKey) + "=" + c.refusedValue +
                          " is longer than the 100 bytes allowed (a letter outside A to Z takes 2 to 4), so "
                          "nothing was opened.",
                      refused.what());
        }
    }
}

// A line refused leaves the directory as it was, never a cut path.
TEST(ConfigurationTest, ARefusedLineLeavesTheDirectory)
{
    // ParseConfigLine does not throw: a refused value only lands in refusedValues, and a later
    // accepted value of the same key both replaces the directory and empties that record.
    Configuration config;
    config.ParseConfigLine("SHARE=/first/");
    config.ParseConfigLine("SHARE=/" + std::string(120, 'a'));
    EXPECT_EQ("/first/", config.ShareDir().str());
    EXPECT_NE("", config.refusedValues().text());
    config.ParseConfigLine("SHARE=/second/");
    EXPECT_EQ("/second/", config.ShareDir().str());
    EXPECT_EQ("", config.refusedValues().text());
}

// The file mixes CRLF and LF endings and a mixed-case key, and the later Share line beats the
// first; the command-line lines are applied after the file, so share2=/two gains a slash and
// MODE=FILE (2) overrides the file's SQL (1).
TEST(ConfigurationTest, CommandLineOverridesTheFileAndLaterLinesWin)
{
    ScratchDirectory dir;
    dir.write("office.ini",
              "SHARE=/first/\r\n"
              "Share=/second/Data  \r\n"
              "SHARE1=/one/\n"
              "LOCAL=/local/\n"
              "MODE=SQL\n");
    Configuration config;
    config.LoadConfiguration({"CONFIG=" + dir.path() + "office.ini", "share2=/two", "MODE=FILE"}, "");
    EXPECT_EQ(dir.path() + "office.ini", config.configurationFile());
    EXPECT_EQ("/second/Data/", config.ShareDir().str());
    EXPECT_EQ("/one/", config.Share1Dir().str());
    EXPECT_EQ("/two/", config.Share2Dir().str());
    EXPECT_EQ("/local/", config.LocalDir().str());
    EXPECT_EQ(2, config.DriverMode());

    // The command line alone, when it names the share.
    config.LoadConfiguration({"CONFIG=" + dir.path() + "office.ini", "SHARE=/mine/"}, "");
    EXPECT_EQ("/mine/", config.ShareDir().str());
}

// Without a CONFIG= argument the reader opens the program path plus ".ini", here dravel.ini.
TEST(ConfigurationTest, ProgramIniIsReadWhenNoConfigArgument)
{
    ScratchDirectory dir;
    dir.write("dravel.ini", "SHARE=/from/ini/\n");
    Configuration config;
    config.LoadConfiguration({}, dir.path() + "dravel");
    EXPECT_EQ("/from/ini/", config.ShareDir().str());

    // The last CONFIG= wins, and a missing file is passed over quietly.
    config.LoadConfiguration({"CONFIG=" + dir.path() + "dravel.ini", "config=" + dir.path() + "missing.ini"},
                             dir.path() + "dravel");
    // Only the last CONFIG= counts; its file is missing, so no file is recorded and the share
    // falls back to the default, dir.path().
    EXPECT_EQ("", config.configurationFile());
    EXPECT_EQ(dir.path(), config.ShareDir().str());

    // An empty CONFIG= still names the file: the program's ini is not read.
    config.LoadConfiguration({"CONFIG="}, dir.path() + "dravel");
    EXPECT_EQ("", config.configurationFile());
    EXPECT_EQ(dir.path(), config.ShareDir().str());
}

// SHARE=... is all dots and so leaves the share unset, letting the defaults apply: a "working"
// subdirectory is preferred over "data", a "Local" subdirectory becomes the local directory, and
// Share1 and Share2 copy the share.
TEST(ConfigurationTest, DefaultsFollowTheCurrentDirectory)
{
    struct Case {
        std::vector<std::string> directories;
        const char* share;  // after the current directory
        const char* local;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{"data"}, "data/", ""},
        {{"working", "data", "Local"}, "working/", "Local/"},
        {{"local"}, "", ""},  // names are case-sensitive here
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        SCOPED_TRACE(c.share);
        for (const auto& name : c.directories) dir.makeDirectory(name);
        Configuration config;
        config.LoadConfiguration({"SHARE=...", "BDEALIAS=x"}, "");
        EXPECT_EQ(dir.path() + c.share, config.ShareDir().str());
        EXPECT_EQ(config.ShareDir().str(), config.Share1Dir().str());
        EXPECT_EQ(config.ShareDir().str(), config.Share2Dir().str());
        EXPECT_EQ(dir.path() + c.local, config.LocalDir().str());
        EXPECT_EQ(0, config.DriverMode());
    }
}

// A second load with no arguments must reset the share, the mode and the alias rather than keep
// the first load's values.
TEST(ConfigurationTest, LoadStartsFromNothing)
{
    ScratchDirectory dir;
    Configuration config;
    config.LoadConfiguration({"SHARE=/a/", "MODE=SQL", "BDEALIAS=x"}, "");
    config.LoadConfiguration({}, "");
    EXPECT_EQ(dir.path(), config.ShareDir().str());
    EXPECT_EQ(0, config.DriverMode());
    EXPECT_EQ("", config.BDEAlias().str());
}

// The main program adds keys of its own through the hook.
class WithUser : public Configuration {
public:
    std::string user;

protected:
    // The hook sees the key in upper case, since "user=Jones" arrives as USER; returning true
    // claims the key, and false leaves the line as unknown.
    bool parseOtherKey(std::string_view key, std::string_view value) override
    {
        if (key != "USER") return false;
        user = std::string(value);
        return true;
    }
    // Called when a load begins, so the second load below drops "Jones" before the defaults run.
    void resetOtherValues() override { user.clear(); }
    // Runs after every line is read, so it fills NOBODY only when no USER line was given.
    void applyOtherDefaults() override
    {
        if (user.empty()) user = "NOBODY";
    }
};

TEST(ConfigurationTest, OtherKeysReachTheHook)
{
    ScratchDirectory dir;
    WithUser config;
    config.LoadConfiguration({"user=Jones", "SHARE=/s/"}, "");
    EXPECT_EQ("Jones", config.user);
    EXPECT_EQ("/s/", config.ShareDir().str());
    config.LoadConfiguration({}, "");
    EXPECT_EQ("NOBODY", config.user);
}

// setShareDir appends a slash only when the path lacks one, and never doubles it.
TEST(ConfigurationTest, ChosenDataDirectoryEndsWithSlash)
{
    Configuration config;
    config.setShareDir("/picked/dir");
    EXPECT_EQ("/picked/dir/", config.ShareDir().str());
    config.setShareDir("/picked/other/");
    EXPECT_EQ("/picked/other/", config.ShareDir().str());
}

}  // namespace
