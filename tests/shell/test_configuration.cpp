// The main program's configuration keys, its week routines and its version.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_directory.h"
#include "zintu/shell/env/configuration.h"

namespace zintu::shell {
namespace {

using testing::ScratchDirectory;

TEST(ZintuConfiguration, LinesOfTheMainProgram)
{
    // Each row gives one argument list and what every getter should return after loading it. An
    // empty expected directory stands for the scratch directory's own path.
    struct Case {
        std::vector<std::string> arguments;
        const char* user;
        const char* files;
        const char* report;
        const char* output;
        const char* alias1;
        const char* alias2;
        bool debug;
        bool maker;
    };
    ScratchDirectory dir;
    const std::string here = dir.path();
    // The key name may be in any case, as "user=" and "bdealias2=" show. USER is upper-cased and
    // cut to 8. Directories gain a trailing slash, and a REPORT given without OUTPUT sets OUTPUT
    // too. BDEALIAS1 keeps 20 characters: "Second Office Alias " is 6+1+6+1+5+1. DEBUG and "pelk",
    // as whole lines in any case, raise the two flags.
    const Case cases[] = {
        {{}, "", "", "", "", "", "", false, false},
        {{"USER=jones"}, "JONES", "", "", "", "", "", false, false},
        // Cut to a person ID's 8 characters, so that a long USER= still
        // finds the user's own actions.
        {{"user=Mcallister-Smith"}, "MCALLIST", "", "", "", "", "", false, false},
        {{"USER=....."}, ".....", "", "", "", "", "", false, false},
        {{"FILES=/srv/files", "REPORT=/srv/Reports/"}, "", "/srv/files/", "/srv/Reports/", "/srv/Reports/", "", "", false, false},
        {{"OUTPUT=/out"}, "", "", "", "/out/", "", "", false, false},
        {{"BDEALIAS1=Second Office Alias Cut Here", "bdealias2=third"}, "", "", "", "", "Second Office Alias ", "third", false, false},
        {{"DEBUG", "pelk"}, "", "", "", "", "", "", true, true},
        // Arguments keep their trailing blanks: "DEBUG " is no whole-line match.
        {{"DEBUG ", "PELKS"}, "", "", "", "", "", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
        ZintuConfiguration config;
        // A fresh configuration for each row, loaded with no program file, so the row's arguments
        // alone change it from its defaults.
        config.LoadConfiguration(c.arguments, "");
        EXPECT_EQ(c.user, config.ConfigUserID().str());
        // An empty expected value in the row turns the check into one against the default, the
        // scratch directory.
        EXPECT_EQ(*c.files ? c.files : here, config.FilesDir().str());
        EXPECT_EQ(*c.report ? c.report : here, config.ReportDir().str());
        EXPECT_EQ(*c.output ? c.output : here, config.OutputDir().str());
        EXPECT_EQ(c.alias1, config.BDEAlias1().str());
        EXPECT_EQ(c.alias2, config.BDEAlias2().str());
        EXPECT_EQ(c.debug, config.DebugFlag());
        EXPECT_EQ(c.maker, config.MakerKeyFlag());
    }
}

// The main program's own directories are paths too: one longer than 100
// characters is refused by name, never cut.
TEST(ZintuConfiguration, ItsDirectoriesLongerThanOneHundredCharactersAreRefused)
{
    ScratchDirectory dir;
    // A slash and 100 letters make 101 bytes, one over the limit, tried once for each directory
    // key.
    const std::string longPath = "/" + std::string(100, 'f');
    for (const char* key : {"FILES", "REPORT", "OUTPUT"}) {
        SCOPED_TRACE(key);
        ZintuConfiguration config;
        try {
            // LoadConfiguration has to throw for this list, so reaching ADD_FAILURE means the long
            // path was taken.
            config.LoadConfiguration({"SHARE=/s/", std::string(key) + "=" + longPath}, "");
            ADD_FAILURE() << "not refused";
        } catch (const zintu::common::ConfigurationError& refused) {
            // The message quotes the key and the whole path, uncut, and says nothing was opened.
            EXPECT_EQ("The directory " + std::string(key) + "=" + longPath +
                          " is longer than the 100 bytes allowed (a letter outside A to Z takes 2 to 4), so "
                          "nothing was opened.",
                      refused.what());
        }
    }
}

TEST(ZintuConfiguration, ArgumentOverridesTheFileAndTheFileDropsTrailingBlanks)
{
    ScratchDirectory dir;
    // The ini uses CRLF line ends, puts Share in the [Path] group, and has a DEBUG line with
    // trailing blanks.
    dir.write("zintu.ini",
              "[Path]\r\n"
              "Share=/from/ini\r\n"
              "USER=smith\r\n"
              "DEBUG   \r\n");
    ZintuConfiguration config;
    // The program file is named inside the scratch directory, so its zintu.ini is read and ExeDir
    // becomes that directory. The argument user=jones wins over the file's USER=smith.
    config.LoadConfiguration({"user=jones"}, dir.path() + "zintu");
    EXPECT_EQ("JONES", config.ConfigUserID().str());
    EXPECT_TRUE(config.DebugFlag()) << "file lines lose their trailing blanks";
    EXPECT_EQ("/from/ini/", config.ShareDir().str()) << "the [Path] line of the ini also sets the share";
    EXPECT_EQ(dir.path(), config.ExeDir().str());

    // Loading again starts from nothing.
    config.LoadConfiguration({}, "");
    EXPECT_EQ("", config.ConfigUserID().str());
    EXPECT_FALSE(config.DebugFlag());
}

// Only a "data" subdirectory exists, and the program path names a directory that is missing.
// ExeDir is still taken from that path's directory part.
TEST(ZintuConfiguration, DefaultsInADirectoryWithDataButNoWorking)
{
    ScratchDirectory dir;
    dir.makeDirectory("data");
    ZintuConfiguration config;
    config.LoadConfiguration({}, "/nonexistent/zintu");
    // Share, Files, Share1 and Share2 default to data/. Local, Report and Output default to the
    // scratch directory itself.
    EXPECT_EQ(dir.path() + "data/", config.ShareDir().str());
    EXPECT_EQ(dir.path() + "data/", config.FilesDir().str());
    EXPECT_EQ(dir.path(), config.LocalDir().str());
    EXPECT_EQ(dir.path() + "data/", config.Share1Dir().str());
    EXPECT_EQ(dir.path() + "data/", config.Share2Dir().str());
    EXPECT_EQ(dir.path(), config.ReportDir().str());
    EXPECT_EQ(dir.path(), config.OutputDir().str());
    EXPECT_EQ("/nonexistent/", config.ExeDir().str());

    // Report follows Local, Output follows Report.
    dir.makeDirectory("Local");
    config.LoadConfiguration({}, "");
    EXPECT_EQ(dir.path() + "Local/", config.ReportDir().str());
    EXPECT_EQ(dir.path() + "Local/", config.OutputDir().str());
}

TEST(ZintuConfiguration, TheCurrentUserIsTheConfiguredOneUnlessBlank)
{
    struct Case {
        const char* argument;
        const char* user;
    };
    // Empty, all blanks, eight dots and no USER at all each give the caller's fallback. Eight dots
    // count as blank here for the current user.
    const Case cases[] = {
        {"USER=jones", "JONES"},
        {"USER=", "SYSADMIN"},
        {"USER=   ", "SYSADMIN"},
        {"USER=........", "SYSADMIN"},
        {"SHARE=/x/", "SYSADMIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        ZintuConfiguration config;
        config.LoadConfiguration({c.argument}, "");
        EXPECT_EQ(c.user, config.CurrentUserID("SYSADMIN"));
    }
}

TEST(ZintuConfiguration, WeeksEndOnTheConfiguredDay)
{
    // Day 7 is the week's end. Monday 14 December ends on Saturday 19. The Saturday ends its own
    // week, and Sunday 20 belongs to the week ending on the 26th.
    EXPECT_EQ(7, ZintuConfiguration::ConfigWeekEndDay);
    struct Case {
        const char* date;
        const char* lastDate;
    };
    // Weeks end on Saturday: 14 December 2026 is a Monday.
    const Case cases[] = {
        {"20261214", "20261219"},
        {"20261219", "20261219"},
        {"20261220", "20261226"},
        {"20261214xyz", "20261219"},  // cut to 8 characters first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        std::string lastDate;
        std::string weekID;
        // WeekIdFor fills both outputs. The ID must start with 'W', and LastDayOfWeekFor must turn
        // it back into the same last date.
        WeekIdFor(c.date, lastDate, weekID);
        EXPECT_EQ(c.lastDate, lastDate);
        ASSERT_FALSE(weekID.empty());
        EXPECT_EQ('W', weekID.front());
        std::string back;
        LastDayOfWeekFor(weekID, back);
        EXPECT_EQ(c.lastDate, back) << weekID;
    }
}

TEST(ZintuConfiguration, VersionTextHasThreeNumbersWhenTheBuildIsZero)
{
    // A build number of zero is still printed, giving three numbers.
    EXPECT_EQ("Version 1.0.0", ProgramVersionText());
}

}  // namespace
}  // namespace zintu::shell
