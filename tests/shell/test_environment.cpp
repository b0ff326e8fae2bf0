// The environment object: its values from the arguments and the program's
// ini file, the re-pointing of the data directories, its error box.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/storage_fixture.h"
#include "support/scripted_dialogs.h"
#include "zintu/shell/env/configuration.h"
#include "zintu/shell/env/pelk_env.h"
#include "zintu/storage/storage.h"

namespace zintu::shell {
namespace {

using testing::DataDirectory;
using testing::ScriptedDialogs;

// The program file lives in a directory of its own, with or without its ini.
class EnvironmentTest : public ::testing::Test {
protected:
    DataDirectory data;
    // The program file and its optional ini sit in a directory apart from the data, so an ini
    // never lies among the data files.
    DataDirectory programDirectory{false};
    ZintuConfiguration configuration;
    std::unique_ptr<storage::Storage> storage;

    // TPelk_Env derives the ini name from this path, zintu.ini beside it, as the first test
    // checks.
    std::string programFile() const { return programDirectory.path() + "zintu"; }
    // Binary mode writes the line ends exactly as given, whether CRLF or bare LF.
    void writeIni(const std::string& text) const { std::ofstream(programDirectory.path() + "zintu.ini", std::ios::binary) << text; }

    // SHARE is appended last to point the share at the data directory. Storage is then built over
    // that configuration and its databases opened, so each test calls start before it builds an
    // environment.
    void start(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all = arguments;
        all.push_back("SHARE=" + data.path());
        configuration.LoadConfiguration(all, "");
        storage = std::make_unique<storage::Storage>(configuration);
        storage->InitDatabases();
    }
};

TEST_F(EnvironmentTest, WithoutAnIniFileEveryValueIsItsDefault)
{
    start({});
    // Building the environment makes it AppEnv. With no ini, every flag and name below keeps its
    // default.
    TPelk_Env env(configuration, *storage, {}, programFile());
    EXPECT_EQ(&env, AppEnv);
    EXPECT_FALSE(env.BusyFlag);
    EXPECT_TRUE(env.CanWrite);
    EXPECT_TRUE(env.CanDelete);
    EXPECT_TRUE(env.CanSupervise);
    EXPECT_TRUE(env.ListCountOption);
    EXPECT_EQ("Pelk", env.IniUserID.str());
    EXPECT_EQ(7, env.WeekEndDay);
    EXPECT_EQ(data.path() + "Zintu.log", env.LogFile.str());
    EXPECT_EQ("DAT", env.Extension.str());
    EXPECT_EQ(programDirectory.path() + "zintu.ini", env.IniFileName());
    EXPECT_EQ(data.path(), storage->ShareDir.str());

    env.SetBusy(true);
    EXPECT_TRUE(env.BusyFlag);
    env.SetBusy(false);
    EXPECT_FALSE(env.BusyFlag);
}

TEST_F(EnvironmentTest, ArgumentsSetTheExtensionAndTheLogFile)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* extension;
        const char* logFile;  // empty: the data directory's Zintu.log
    };
    // The extension is upper-cased and cut to three letters. An empty value or a "/EXTENSION" key
    // leaves DAT. LOGFILE is upper-cased, an empty one keeps the data directory's log, and the
    // last LOGFILE wins.
    const Case cases[] = {
        {{"EXTENSION=prjx"}, "PRJ", ""},
        {{"extension=z"}, "Z", ""},
        {{"EXTENSION="}, "DAT", ""},
        {{"/EXTENSION=ABC"}, "DAT", ""},
        {{"LOGFILE="}, "DAT", ""},
        {{"logfile=/var/log/zintu.log"}, "DAT", "/VAR/LOG/ZINTU.LOG"},
        {{"LOGFILE=/a.log", "LOGFILE=/b.log"}, "DAT", "/B.LOG"},
    };
    start({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // Each row builds its own environment over the same storage, so only that row's arguments
        // differ.
        TPelk_Env env(configuration, *storage, c.arguments, programFile());
        EXPECT_EQ(c.extension, env.Extension.str());
        EXPECT_EQ(*c.logFile ? std::string(c.logFile) : data.path() + "Zintu.log", env.LogFile.str());
    }
}

TEST_F(EnvironmentTest, IniPathShareRepointsTheMainDatabaseAfterTheLogFileIsNamed)
{
    DataDirectory other;
    // The ini's share has no trailing slash. The other groups set Files, Report, the first alias
    // and the user ID, all of which end up in the configuration or the environment.
    writeIni("[Path]\r\nshare=" + other.path().substr(0, other.path().size() - 1) +
             "\r\nFiles=/files/\r\nReport=/reports/\r\n[Alias]\r\nbdealias1=Second\r\n[USER]\r\nuser id=Jones\r\n");
    start({});
    // The customer table is opened before the environment exists, so the test can see it reopened
    // on the new share.
    storage->OpenCust();
    TPelk_Env env(configuration, *storage, {}, programFile());
    EXPECT_EQ(other.path(), storage->ShareDir.str());
    EXPECT_EQ(other.path(), storage->ShareDatabase->DatabaseName.str());
    EXPECT_TRUE(storage->CustTable.Active()) << "open tables are reopened on the new directory";
    EXPECT_EQ(other.path(), storage->CustTable.DatabaseName());
    // The log file stays in the first data directory, because it is named before the share moves.
    EXPECT_EQ(data.path() + "Zintu.log", env.LogFile.str());
    EXPECT_EQ("/files/", configuration.FilesDir().str());
    EXPECT_EQ("/reports/", configuration.ReportDir().str());
    EXPECT_EQ("Second", configuration.BDEAlias1().str());
    EXPECT_EQ("Jones", env.IniUserID.str());
}

TEST_F(EnvironmentTest, IniPathShareThatIsTheSameOrMissingChangesNothing)
{
    // The same directory with or without its slash, a missing directory and an empty value all
    // leave the share where it was. A Share1 naming a missing directory is ignored too.
    const std::string values[] = {data.path(), data.path().substr(0, data.path().size() - 1), "/no/such/directory/", ""};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        writeIni("[Path]\nShare=" + value + "\nShare1=/no/such/one/\n");
        start({});
        TPelk_Env env(configuration, *storage, {}, programFile());
        EXPECT_EQ(data.path(), storage->ShareDir.str());
        EXPECT_EQ(data.path(), storage->Share1Dir.str());
    }
}

TEST_F(EnvironmentTest, ReportsDatabaseErrorsAtTheTopLeftAndLeavesWithTheRun)
{
    start({});
    {
        TPelk_Env env(configuration, *storage, {}, programFile());
        ScriptedDialogs dialogs;
        dialogs.expectError(10, 10, "Cannot Delete this Record\r\nCust ACME");
        // The '|' in the reported text becomes a CRLF break in the error box, which the scripted
        // dialogs expect at 10,10.
        storage->reportDbError("Cannot Delete this Record|Cust ACME");
    }
    // Once the environment's block ends, AppEnv is null again.
    EXPECT_EQ(nullptr, AppEnv);
}

}  // namespace
}  // namespace zintu::shell
