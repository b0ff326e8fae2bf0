// The maintenance program's start on a real X server under a window manager
// (with_x_server.sh): a configuration value it refuses is said in Qt's own
// box, which Enter closes as a person would; the program then ends with 1,
// having opened nothing.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "command_output.h"
#include "platform/table/table.h"
#include "support/remote_program.h"

namespace zintu {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using testing::commandOutput;
using testing::RemoteProgram;

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The X window of the program's visible window of that title, once shown;
// empty when none shows within the bound.
std::string windowOf(pid_t pid, const std::string& title)
{
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < until) {
        std::string id = commandOutput("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^" +
                                       title + "$' 2>/dev/null | head -n1");
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        if (!id.empty()) return id;
        std::this_thread::sleep_for(50ms);
    }
    return {};
}

class DravelStartOnXServer : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("dravel-x11-start-" + std::to_string(::getpid()));
    fs::path settings = root / "settings";
    fs::path errors = root / "errors.txt";

    void SetUp() override
    {
        ASSERT_TRUE(testing::onOwnXServer());
        fs::remove_all(root);
        fs::create_directories(settings);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// A SHARE= longer than 100 bytes whose first 100 name another office.
TEST_F(DravelStartOnXServer, ADataDirectoryLongerThanOneHundredCharactersOpensNothing)
{
    const std::string prefix = root.string() + "/office-";
    ASSERT_LT(prefix.size(), 90u) << "the temp folder (TMPDIR) is too long for this test: " << root;
    const fs::path office = prefix + std::string(100 - prefix.size(), 'x');
    fs::create_directories(office);
    {
        platform::Database made(office.string(), platform::Database::OpenMode::Create);
        made.createTable(schema::TableId::Person);
    }
    const std::string before = bytesOf(office / "zintu.db");
    const std::string value = office.string() + "2/";

    RemoteProgram dravel(DRAVEL_EXECUTABLE, {"SHARE=" + value}, settings.string(),
                         {{{"ZINTU_REMOTE_CONTROL", std::nullopt}}, errors.string()});
    const std::string box = windowOf(dravel.pid(), "Error");
    ASSERT_FALSE(box.empty()) << "no box; the program's windows: "
                              << commandOutput("xdotool search --onlyvisible --pid " + std::to_string(dravel.pid()) +
                                               " --name . getwindowname %@ 2>&1");
    commandOutput("xdotool windowactivate --sync " + box + " 2>&1");
    commandOutput("xdotool key --clearmodifiers Return");

    const RemoteProgram::Ending ending = dravel.end();
    EXPECT_TRUE(ending.exited) << ending.errors;
    EXPECT_EQ(1, ending.code) << ending.errors;
    const std::string said = "dravel: The directory SHARE=" + value + " is longer than the 100 bytes allowed";
    EXPECT_NE(std::string::npos, ending.errors.find(said)) << ending.errors;
    EXPECT_EQ(before, bytesOf(office / "zintu.db"));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(office), fs::directory_iterator())) << "the database alone";
    EXPECT_FALSE(fs::exists(value));
}

}  // namespace
}  // namespace zintu
