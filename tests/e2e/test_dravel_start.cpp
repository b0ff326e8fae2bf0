// The maintenance program started without a display, or asked for its
// usage: it says so and ends with an exit code, never Qt's abort, and
// opens no window.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/remote_program.h"

namespace zintu {
namespace {

namespace fs = std::filesystem;

using testing::RemoteProgram;

class DravelStart : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("dravel-start-" + std::to_string(::getpid()));
    fs::path errors = root / "errors.txt";

    DravelStart() { fs::create_directories(root); }
    ~DravelStart() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    RemoteProgram::Ending run(const std::vector<std::string>& arguments,
                              std::map<std::string, std::optional<std::string>> environment)
    {
        environment.emplace("ZINTU_REMOTE_CONTROL", std::nullopt);
        environment.emplace("WAYLAND_DISPLAY", std::nullopt);
        RemoteProgram dravel(DRAVEL_EXECUTABLE, arguments, root.string(), {std::move(environment), errors.string()});
        const RemoteProgram::Ending ending = dravel.end();
        EXPECT_TRUE(ending.exited) << ending.errors;
        return ending;
    }
};

// Nothing set at all, or a DISPLAY that names no server: one sentence on
// one line, and exit code 1.
TEST_F(DravelStart, WithoutADisplayItSaysSoAndEnds)
{
    struct Row {
        const char* name;
        std::optional<std::string> display;
    };
    const Row table[] = {{"no DISPLAY", std::nullopt}, {"a DISPLAY with no server", ":97"}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        const auto ending = run({"SHARE=" + root.string() + "/"}, {{"QT_QPA_PLATFORM", std::nullopt},
                                                                    {"DISPLAY", row.display}});
        EXPECT_EQ(1, ending.code) << ending.errors;
        EXPECT_EQ(0u, ending.errors.find("dravel: no display is available")) << ending.errors;
        EXPECT_EQ(1, std::count(ending.errors.begin(), ending.errors.end(), '\n')) << ending.errors;
    }
}

// The usage, with or without a display; no window opens.
TEST_F(DravelStart, HelpPrintsTheUsage)
{
    for (const std::optional<std::string>& platform : {std::optional<std::string>(), std::optional<std::string>("offscreen")}) {
        SCOPED_TRACE(platform.value_or("no display"));
        const auto ending = run({"--help"}, {{"QT_QPA_PLATFORM", platform}, {"DISPLAY", std::nullopt}});
        EXPECT_EQ(0, ending.code) << ending.errors;
        for (const char* part : {"Usage: dravel", "SHARE=", "CONFIG=", "--set-password", "--help"})
            EXPECT_NE(std::string::npos, ending.output.find(part)) << part << "\n" << ending.output;
    }
}

}  // namespace
}  // namespace zintu
