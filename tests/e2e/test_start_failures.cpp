// The real program started where it cannot run as usual: a data directory
// without a database, a text file or a truncated copy named zintu.db, a
// damaged schema, a database another user holds, a read-only directory, no
// display at all. Each says why in a box (read through the remote control)
// and on standard error, ends with an exit code (never a signal), and leaves
// the database's bytes as they were. "--help" prints the usage.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pelk/datetime.h"
#include "platform/table/table.h"
#include "support/another_users_lock.h"
#include "support/remote_program.h"
#include "support/unprivileged.h"
#include "tools/office_generator/office_generator.h"

namespace zintu {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using testing::AnotherUsersLock;
using testing::RemoteProgram;
using Ending = RemoteProgram::Ending;

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StartFailures : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("zintu-start-" + std::to_string(::getpid()));
    fs::path data = root / "data";
    fs::path settings = root / "settings";
    fs::path database = data / "zintu.db";
    fs::path errors = root / "errors.txt";

    StartFailures()
    {
        fs::remove_all(root);
        fs::create_directories(data);
        fs::create_directories(settings);
        // Open to everyone: a part of a test may run as another user.
        for (const fs::path& directory : {root, settings})
            fs::permissions(directory, fs::perms::all, fs::perm_options::replace);
    }
    ~StartFailures() override
    {
        std::error_code ignored;
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }

    void generate() { generate(data); }
    void generate(const fs::path& at)
    {
        platform::Database made(at.string(), platform::Database::OpenMode::Create);
        tools::OfficeSize size;
        size.persons = 3;
        size.years = 1;
        const std::string today = pelk::DateStringYYYYMMDD();
        size.lastYear = std::stoi(today.substr(0, 4));
        size.lastDate = today;
        size.actions = 300;
        tools::generateOffice(made, size);
    }

    std::vector<std::string> arguments() const { return {"SHARE=" + data.string() + "/"}; }
    // Standard error into `errors`; offscreen with the remote control on,
    // unless `environment` (set, or unset with nullopt) says otherwise.
    RemoteProgram::Options options(std::map<std::string, std::optional<std::string>> environment = {}) const
    {
        environment.emplace("QT_QPA_PLATFORM", "offscreen");
        return {std::move(environment), errors.string()};
    }
};

// The program's end by itself: its exit code, and its standard error
// holding each of the texts given. The ending, for more checks.
Ending expectEnding(RemoteProgram& zintu, int code, std::initializer_list<std::string> said = {})
{
    const Ending ending = zintu.end();
    EXPECT_TRUE(ending.exited) << ending.errors;
    EXPECT_EQ(code, ending.code) << ending.errors;
    for (const std::string& text : said) EXPECT_NE(std::string::npos, ending.errors.find(text)) << ending.errors;
    return ending;
}

// The box's text, as the remote control reads it, once a box shows.
std::string boxText(RemoteProgram& zintu, const std::string& title)
{
    const std::string state = zintu.waitForState("shown 0 modal |" + title);
    EXPECT_EQ("shown 0 modal |" + title, state);
    return zintu.ask("text");
}

TEST_F(StartFailures, ADamagedDatabaseIsNamedWithTheReasonAndLeftAsItWas)
{
    struct Row {
        const char* name;
        std::function<void()> damage;
        const char* reason;  // a part of the box's text
    };
    const Row table[] = {
        {"a text file", [&] { std::ofstream(database, std::ios::binary) << "Pelk work notes\nnot a database\n"; },
         "file is not a database"},
        {"a truncated copy",
         [&] {
             generate();
             fs::resize_file(database, 3 * 4096);
         },
         "malformed"},
        {"a table whose columns differ",
         [&] {
             generate();
             platform::Database made(data.string(), platform::Database::OpenMode::Existing);
             made.execute("ALTER TABLE ActType ADD COLUMN Extra TEXT");
         },
         "The columns of table ActType differ from its definition"},
        // Found only when the first showing reads the lookups: the window
        // is not left half built.
        {"a lookup table's page damaged",
         [&] {
             generate();
             sqlite3* db = nullptr;
             sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
             sqlite3_stmt* statement = nullptr;
             sqlite3_prepare_v2(db,
                                "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
                                "WHERE type = 'table' AND name = 'ActType'",
                                -1, &statement, nullptr);
             ASSERT_EQ(SQLITE_ROW, sqlite3_step(statement));
             const long offset = (sqlite3_column_int64(statement, 0) - 1) * sqlite3_column_int64(statement, 1);
             sqlite3_finalize(statement);
             sqlite3_close_v2(db);
             std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(offset);
             file.put('\x7f');
         },
         "malformed"},
        {"an index missing",
         [&] {
             generate();
             platform::Database made(data.string(), platform::Database::OpenMode::Existing);
             made.execute("DROP INDEX \"Action.IdxViaSort\"");
         },
         "does not exist"},
        {"the table of last writes missing",
         [&] {
             generate();
             platform::Database made(data.string(), platform::Database::OpenMode::Existing);
             made.execute("DROP TABLE zintu_write_times");
         },
         "Table zintu_write_times does not exist"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        fs::remove_all(data);
        fs::create_directories(data);
        row.damage();
        const std::string before = bytesOf(database);
        const auto filesBefore = std::distance(fs::directory_iterator(data), fs::directory_iterator());

        RemoteProgram zintu(ZINTU_EXECUTABLE, arguments(), settings.string(), options());
        const std::string text = boxText(zintu, "Error");
        EXPECT_NE(std::string::npos, text.find(database.string())) << text;
        EXPECT_NE(std::string::npos, text.find(row.reason)) << text;
        EXPECT_EQ("ok", zintu.ask("key Return"));
        expectEnding(zintu, 1, {database.string(), row.reason});
        EXPECT_EQ(before, bytesOf(database));
        EXPECT_EQ(filesBefore, std::distance(fs::directory_iterator(data), fs::directory_iterator()));
    }
}

TEST_F(StartFailures, AnEmptyDirectoryIsNamedAndStaysEmpty)
{
    RemoteProgram zintu(ZINTU_EXECUTABLE, arguments(), settings.string(), options());
    const std::string text = boxText(zintu, "Error");
    EXPECT_NE(std::string::npos, text.find(data.string() + "/ has no database (zintu.db)")) << text;
    EXPECT_EQ("ok", zintu.ask("key Return"));
    expectEnding(zintu, 1, {"has no database"});
    EXPECT_TRUE(fs::is_empty(data));
}

// A SHARE= longer than 100 bytes whose first 100 name another office: the
// program says which value, as given, and the limit, and ends without
// opening that office or any other.
TEST_F(StartFailures, ADataDirectoryLongerThanOneHundredBytesOpensNothing)
{
    const std::string prefix = root.string() + "/office-\xC5\x81\xC3\xB3" "d\xC5\xBA-";  // "Łódź"
    ASSERT_LT(prefix.size(), 90u) << "the temp folder (TMPDIR) is too long for this test: " << root;
    const fs::path office = prefix + std::string(100 - prefix.size(), 'x');
    fs::create_directories(office);
    generate(office);
    const std::string before = bytesOf(office / "zintu.db");
    const auto filesBefore = std::distance(fs::directory_iterator(office), fs::directory_iterator());
    const std::string value = office.string() + "2/";

    RemoteProgram zintu(ZINTU_EXECUTABLE, {"SHARE=" + value}, settings.string(), options());
    const std::string said = "The directory SHARE=" + value +
                             " is longer than the 100 bytes allowed (a letter outside A to Z takes 2 to 4)";
    const std::string text = boxText(zintu, "Error");
    EXPECT_NE(std::string::npos, text.find(said)) << text;
    EXPECT_EQ("ok", zintu.ask("key Return"));
    expectEnding(zintu, 1, {said});
    EXPECT_EQ(before, bytesOf(office / "zintu.db"));
    EXPECT_EQ(filesBefore, std::distance(fs::directory_iterator(office), fs::directory_iterator()));
    EXPECT_FALSE(fs::exists(value));
}

// A data directory named in letters beyond A to Z: every start box that
// names it or its database shows the name as chosen, and standard error
// has the same words.
TEST_F(StartFailures, ADataDirectoryOfLettersBeyondAToZIsNamedAsChosen)
{
    const fs::path office = root / "office-\xC5\x81\xC3\xB3" "d\xC5\xBA";  // "Łódź"
    const std::string directory = office.string() + "/";
    const std::string file = directory + "zintu.db";
    struct Row {
        const char* name;
        std::function<void()> prepare;
        std::string title;
        std::string said;
        bool heldByAnotherUser = false;  // the person gives up waiting
        bool readOnly = false;           // run as another person; the window opens
    };
    const auto run = [&](const char* sql) {
        platform::Database made(directory, platform::Database::OpenMode::Existing);
        made.execute(sql);
    };
    const Row table[] = {
        {"no database", [] {}, "Error", "The data directory " + directory + " has no database (zintu.db)."},
        {"no tables",
         [&] {
             platform::Database made(directory, platform::Database::OpenMode::Create);
             made.execute("CREATE TABLE Notes (Line TEXT)");
         },
         "Error", "The data directory " + directory + " lacks some of the program's tables."},
        {"a database it cannot use",
         [&] {
             generate(office);
             run("DROP TABLE zintu_write_times");
         },
         "Error", "The database " + file + " cannot be used."},
        {"held by another user", [&] { generate(office); }, "Error",
         "The database " + file + " is in use by another user.", true},
        {"read-only",
         [&] {
             generate(office);
             fs::permissions(office / "zintu.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                             fs::perm_options::replace);
             fs::permissions(office, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                             fs::perm_options::replace);
         },
         "Information", "The data directory " + directory + " cannot be written: ", false, true},
    };
    const testing::ProgramForNobody nobody(ZINTU_EXECUTABLE);
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        std::error_code ignored;
        fs::permissions(office, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(office);
        fs::create_directories(office);
        // Made anew by whoever runs the program.
        fs::remove(errors);
        row.prepare();
        AnotherUsersLock other;
        if (row.heldByAnotherUser) ASSERT_NO_FATAL_FAILURE(other.hold(file));
        const auto start = [&](const std::string& program, RemoteProgram::Options given) {
            RemoteProgram zintu(program, {"SHARE=" + directory}, settings.string(), std::move(given));
            if (row.heldByAnotherUser) {
                const std::string question = boxText(zintu, "Confirm");
                EXPECT_NE(std::string::npos, question.find("Wait for them to finish?")) << question;
                EXPECT_EQ("ok", zintu.ask("key n"));
            }
            const std::string text = boxText(zintu, row.title);
            EXPECT_NE(std::string::npos, text.find(row.said)) << text;
            EXPECT_EQ("ok", zintu.ask("key Return"));
            if (row.readOnly) {
                EXPECT_EQ("shown 1 modal -", zintu.waitForState("shown 1 modal -"));
                EXPECT_EQ("ok", zintu.ask("close"));
            }
            expectEnding(zintu, row.readOnly ? 0 : 1, {row.said});
        };
        if (row.readOnly)
            testing::runUnprivileged([&] { start(nobody.path(), options(nobody.environment())); });
        else
            start(ZINTU_EXECUTABLE, options());
    }
}

// Another user holds the database: after the busy timeout the person is
// asked once whether to wait, as every wait asks. Giving up, by No or by
// Cancel in the box that waits, ends the start with its box, which names the
// database and says that nothing was opened; Yes waits, in a box while the
// other user still holds it, and once they are done opens the main window,
// with no second question.
TEST_F(StartFailures, ABusyDatabaseIsWaitedForWhileThePersonAllows)
{
    generate();
    const std::string before = bytesOf(database);
    enum class Answer { GivesUp, CancelsTheWait, YesOnceDone, YesWhileHeld };
    for (const Answer answer : {Answer::GivesUp, Answer::CancelsTheWait, Answer::YesOnceDone, Answer::YesWhileHeld}) {
        SCOPED_TRACE(answer == Answer::GivesUp          ? "gives up"
                     : answer == Answer::CancelsTheWait ? "cancels the wait"
                     : answer == Answer::YesOnceDone    ? "waits on"
                                                        : "waits in the box");
        AnotherUsersLock other;
        ASSERT_NO_FATAL_FAILURE(other.hold(database));

        RemoteProgram zintu(ZINTU_EXECUTABLE, arguments(), settings.string(), options());
        const std::string question = boxText(zintu, "Confirm");
        EXPECT_EQ("Another user is writing to the data directory.|Wait for them to finish?", question);
        if (answer == Answer::GivesUp || answer == Answer::CancelsTheWait) {
            if (answer == Answer::GivesUp) {
                EXPECT_EQ("ok", zintu.ask("key n"));
            } else {
                EXPECT_EQ("ok", zintu.ask("key y"));
                EXPECT_EQ("shown 0 modal OtherUserWait|Waiting", zintu.waitForState("shown 0 modal OtherUserWait"));
                EXPECT_EQ("ok", zintu.ask("key Escape"));
            }
            const std::string text = boxText(zintu, "Error");
            EXPECT_NE(std::string::npos, text.find("The database " + database.string() + " is in use by another user."))
                << text;
            EXPECT_NE(std::string::npos, text.find("Nothing was opened: you chose not to wait.")) << text;
            EXPECT_EQ(std::string::npos, text.find("Cannot run the statement")) << text;
            EXPECT_EQ("ok", zintu.ask("key Return"));
            expectEnding(zintu, 1, {"in use by another user", "Nothing was opened"});
            continue;
        }
        if (answer == Answer::YesOnceDone) other.release();
        EXPECT_EQ("ok", zintu.ask("key y"));
        if (answer == Answer::YesWhileHeld) {
            // The box that waits, modal before any window.
            EXPECT_EQ("shown 0 modal OtherUserWait|Waiting", zintu.waitForState("shown 0 modal OtherUserWait"));
            other.release();
        }
        EXPECT_EQ("shown 1 modal -", zintu.waitForState("shown 1 modal -"));
        EXPECT_EQ("0", zintu.boxes());
        EXPECT_EQ("ok", zintu.ask("close"));
        expectEnding(zintu, 0);
    }
    EXPECT_EQ(before, bytesOf(database));
}

// A read-only data directory opens for reading, and says once that changes
// will not be saved.
TEST_F(StartFailures, AReadOnlyDirectoryIsSaidAtTheStart)
{
    generate();
    fs::permissions(database, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    const std::string before = bytesOf(database);
    const testing::ProgramForNobody program(ZINTU_EXECUTABLE);
    testing::runUnprivileged([&] {
        RemoteProgram zintu(program.path(), arguments(), settings.string(), options(program.environment()));
        const std::string text = boxText(zintu, "Information");
        EXPECT_NE(std::string::npos, text.find("cannot be written")) << text;
        EXPECT_NE(std::string::npos, text.find("read-only")) << text;
        EXPECT_EQ("ok", zintu.ask("key Return"));
        EXPECT_EQ("shown 1 modal -", zintu.waitForState("shown 1 modal -"));
        EXPECT_EQ("ok", zintu.ask("close"));
        expectEnding(zintu, 0);
    });
    EXPECT_EQ(before, bytesOf(database));
}

// Without a display the program says so in one sentence and ends with 1:
// nothing set at all, or a DISPLAY that names no server.
TEST_F(StartFailures, WithoutADisplayTheProgramSaysSoAndEnds)
{
    struct Row {
        const char* name;
        std::optional<std::string> display;
    };
    const Row table[] = {{"no DISPLAY", std::nullopt}, {"a DISPLAY with no server", ":97"}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        RemoteProgram zintu(ZINTU_EXECUTABLE, arguments(), settings.string(),
                            options({{"QT_QPA_PLATFORM", std::nullopt},
                                     {"DISPLAY", row.display},
                                     {"WAYLAND_DISPLAY", std::nullopt},
                                     {"ZINTU_REMOTE_CONTROL", std::nullopt}}));
        const Ending ending = expectEnding(zintu, 1, {"no display is available"});
        EXPECT_EQ(std::string::npos, ending.errors.find("Reinstalling")) << ending.errors;
        // One sentence, on one line.
        EXPECT_EQ(1, std::count(ending.errors.begin(), ending.errors.end(), '\n')) << ending.errors;
    }
}

TEST_F(StartFailures, HelpPrintsTheUsage)
{
    RemoteProgram zintu(ZINTU_EXECUTABLE, {"--help"}, settings.string(),
                        options({{"QT_QPA_PLATFORM", std::nullopt},
                                 {"DISPLAY", std::nullopt},
                                 {"ZINTU_REMOTE_CONTROL", std::nullopt}}));
    const Ending ending = expectEnding(zintu, 0);
    for (const char* part : {"Usage: zintu", "SHARE=", "USER=", "CONFIG=", "--report-pdf=", "--report=", "--project=",
                             "--hours=", "--start=", "--end=", "--billing-rates", "--all-tasks"})
        EXPECT_NE(std::string::npos, ending.output.find(part)) << part << "\n" << ending.output;
}

}  // namespace
}  // namespace zintu
