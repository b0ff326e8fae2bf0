#pragma once
// The end-to-end tests' fixture: a data directory with a small synthetic
// office whose last day is today, empty settings, and the real program
// started on them with its remote control.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pelk/datetime.h"
#include "platform/table/table.h"
#include "remote_program.h"
#include "support/another_users_lock.h"
#include "tools/office_generator/office_generator.h"

namespace zintu::testing {

// A write of another user's (or one made before the program starts),
// straight to the database.
inline void writeAsAnotherUser(const std::string& database, const std::string& statement)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr));
    sqlite3_busy_timeout(db, willHappenWithinMs);
    char* error = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error)) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close_v2(db);
}

// The rows of a query, each row's columns joined with "|".
inline std::vector<std::string> rows(const std::string& database, const std::string& query)
{
    std::vector<std::string> result;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return result;
    }
    sqlite3_busy_timeout(db, willHappenWithinMs);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                if (c) row += '|';
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row += text ? text : "";
            }
            result.push_back(row);
        }
    } else {
        ADD_FAILURE() << "bad query: " << query << ": " << sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return result;
}

inline std::string one(const std::string& database, const std::string& query)
{
    const std::vector<std::string> found = rows(database, query);
    return found.empty() ? std::string() : found.front();
}

// Waits until the window manager has made the main window the active one.
// A menu opened before that closes again when the activation arrives.
inline void waitForActiveMainWindow(RemoteProgram& zintu)
{
    const std::string suffix = "|MainForm";
    const auto inMainWindow = [&](const std::string& focus) {
        return focus.size() >= suffix.size() && focus.compare(focus.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    const std::string focus = zintu.waitFor("focus", inMainWindow);
    ASSERT_TRUE(inMainWindow(focus)) << "the main window did not become active: " << focus;
}

class OfficeTest : public ::testing::Test {
protected:
    static int serial()
    {
        static int next = 0;
        return next++;
    }
    // A short name: the program takes at most 100 characters of SHARE=.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("zintu-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(serial()));
    std::string data = (root / "data").string() + "/";
    std::string settings = (root / "settings").string();
    std::string database = data + "zintu.db";
    std::string today = pelk::DateStringYYYYMMDD();
    std::string user;

    explicit OfficeTest(std::int64_t actions = 2000)
    {
        EXPECT_LE(data.size(), 100u) << "the data directory " << data
                                     << " is longer than SHARE= takes: set TMPDIR to a shorter folder";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(settings);
        {
            platform::Database created(data, platform::Database::OpenMode::Create);
            tools::OfficeSize size;
            size.persons = 3;
            size.years = 1;
            size.lastYear = std::stoi(today.substr(0, 4));
            size.lastDate = today;
            size.actions = actions;
            tools::generateOffice(created, size);
        }
        user = one(database, "SELECT PersonID FROM Person ORDER BY PersonID LIMIT 1");
    }
    ~OfficeTest() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // The program on the office as `user`, waited for until its main
    // window is up and idle.
    std::unique_ptr<RemoteProgram> start(std::vector<std::string> extra = {},
                                         const RemoteProgram::Options& options = {})
    {
        std::vector<std::string> arguments{"SHARE=" + data, "USER=" + user};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto program = std::make_unique<RemoteProgram>(ZINTU_EXECUTABLE, arguments, settings, options);
        EXPECT_TRUE(program->waitForMainWindow()) << program->ask("state") << " / " << program->window();
        return program;
    }

    // Ends the program by File > Exit, from the keyboard, and expects a
    // clean end.
    static void exitByMenu(RemoteProgram& program)
    {
        ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(program));
        ASSERT_TRUE(program.key("Alt+F"));
        program.waitFor("window", [](const std::string& a) { return a.find("|QMenu") != std::string::npos; });
        ASSERT_TRUE(program.key("x"));
        EXPECT_EQ(0, program.exitCode()) << "File > Exit ends the program";
    }
};

// The Projects page with its first row current and the grid in focus.
inline void selectFirstProject(RemoteProgram& zintu)
{
    ASSERT_TRUE(zintu.clickTab("NBTS", "Projects"));
    zintu.waitForText("NBTS", [](const std::string& t) { return t == "Projects"; });
    ASSERT_TRUE(zintu.clickCell("ProjDG", 1));
    zintu.waitFor("focus", [](const std::string& a) { return a.rfind("ProjDG", 0) == 0; });
}

// The Projects page, its first row, and Enter: the Project manager on it.
inline void openFirstProject(RemoteProgram& zintu)
{
    ASSERT_NO_FATAL_FAILURE(selectFirstProject(zintu));
    ASSERT_TRUE(zintu.key("Return"));
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu.waitForWindow("BoxProjMgrForm")));
}

// In the open Project manager: its Invoices tab, the Invoices grid's Add and
// its note closed by Enter: the calendar whose OK bills the project.
inline void openTheBillingsCalendar(RemoteProgram& zintu)
{
    ASSERT_TRUE(zintu.clickTab("NBTS", "Invoices"));
    zintu.waitFor("text NBTS", [](const std::string& a) { return a == "text Invoices"; });
    ASSERT_TRUE(zintu.press("PrjInvDGAddSB"));
    zintu.waitForBox();
    ASSERT_TRUE(zintu.key("Return"));
    ASSERT_EQ("PelkCalForm", RemoteProgram::nameOf(zintu.waitForWindow("PelkCalForm")));
}

// In Qt's own file dialog: the whole path typed into the name and Enter.
inline void chooseFile(RemoteProgram& zintu, const std::string& path)
{
    const std::string dialog =
        zintu.waitFor("window", [](const std::string& a) { return a.find("|QFileDialog") != std::string::npos; });
    ASSERT_NE(std::string::npos, dialog.find("|QFileDialog")) << dialog;
    // The name's completer may take a key typed while its list opens:
    // the name is typed again until the edit holds it whole.
    std::string typed;
    for (int tries = 0; tries < 3 && typed != path; ++tries) {
        ASSERT_TRUE(zintu.key("Ctrl+a"));
        ASSERT_TRUE(zintu.type(path));
        typed = zintu.waitForText("fileNameEdit", [&](const std::string& t) { return t == path; },
                                  std::chrono::seconds(5));
    }
    ASSERT_EQ(path, typed);
    ASSERT_TRUE(zintu.key("Return"));
}

// A field's whole text replaced by `text`, typed as a person types it.
inline void typeInto(RemoteProgram& zintu, const std::string& edit, const std::string& text)
{
    ASSERT_TRUE(zintu.click(edit)) << edit;
    zintu.waitFor("focus", [&](const std::string& a) { return a.rfind(edit + "|", 0) == 0; });
    ASSERT_TRUE(zintu.key("Ctrl+a"));
    ASSERT_TRUE(zintu.type(text));
    ASSERT_EQ(text, zintu.waitForText(edit, [&](const std::string& t) { return t == text; })) << edit;
}

// The question whether to wait for another user, once it has the keyboard,
// answered by `key` ("y" or "n"); its text.
inline std::string answerTheWaitQuestion(RemoteProgram& zintu, const std::string& key)
{
    const std::string question = zintu.waitFor(
        "boxes", [](const std::string& a) { return a.find("Wait for them to finish?") != std::string::npos; });
    zintu.waitFor("window", [](const std::string& a) { return a.find("|QMessageBox") != std::string::npos; });
    EXPECT_TRUE(zintu.key(key));
    return question;
}

// The box that tells what came of a wait the person declined, closed by
// Enter; its text.
inline std::string closeTheNotWaitedBox(RemoteProgram& zintu)
{
    const std::string told = zintu.waitFor(
        "boxes", [](const std::string& a) { return a.find("you chose not to wait") != std::string::npos; });
    zintu.waitFor("window", [](const std::string& a) { return a.find("|QMessageBox") != std::string::npos; });
    EXPECT_TRUE(zintu.key("Return"));
    return told;
}

}  // namespace zintu::testing
