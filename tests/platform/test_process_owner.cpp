// Owner names as files carry them: this process's own, and the two forms a
// leftover may have (with the machine, and the earlier one without it).
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/table/process_owner.h"

namespace zintu::platform {
namespace {

// Thirty-two lower-case hex digits, the length and case an id must have to be read; the rows below
// build their names from these two.
const std::string machine = "0123456789abcdef0123456789abcdef";
const std::string boot = "fedcba9876543210fedcba9876543210";

TEST(ProcessOwner, NamesAreReadInBothForms)
{
    struct Row {
        const char* what;
        std::string text;
        bool read;
        std::string machineId;
        std::string bootId;
        std::uint64_t pidNamespace;
        long pid;
        std::uint64_t start;
        std::string rest;
    };
    // Each row gives a name and what a read must take from it; a read takes the owner from the
    // front of the text and leaves what follows, such as ".tmp" or "-a1B2c3", in the view. The
    // earlier form, with no machine, reads an empty machine id.
    const Row rows[] = {
        {"with the machine", machine + "-" + boot + "-4026531836-4711-123456.tmp", true, machine, boot, 4026531836,
         4711, 123456, ".tmp"},
        {"the earlier form", boot + "-4026531836-4711-123456-a1B2c3", true, "", boot, 4026531836, 4711, 123456,
         "-a1B2c3"},
        {"the machine without its start", machine + "-" + boot + "-4026531836-4711.tmp", false, "", "", 0, 0, 0, ""},
        {"upper-case digits", "0123456789ABCDEF0123456789ABCDEF-" + boot + "-1-2-3", false, "", "", 0, 0, 0, ""},
        {"an id one digit short", machine.substr(1) + "-" + boot + "-1-2-3", false, "", "", 0, 0, 0, ""},
        {"no pid", machine + "-" + boot + "-1-0-3", false, "", "", 0, 0, 0, ""},
        {"a pid alone", "4711.tmp", false, "", "", 0, 0, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string_view text(row.text);
        // readOwner moves the view past the owner it reads, so a failed read must leave the view
        // as it was.
        const std::optional<ProcessOwner> owner = readOwner(text);
        ASSERT_EQ(row.read, owner.has_value());
        if (!owner) {
            EXPECT_EQ(row.text, text) << "the text as it was";
            continue;
        }
        EXPECT_EQ(row.machineId, owner->machineId);
        EXPECT_EQ(row.bootId, owner->bootId);
        EXPECT_EQ(row.pidNamespace, owner->pidNamespace);
        EXPECT_EQ(row.pid, owner->pid);
        EXPECT_EQ(row.start, owner->startTime);
        EXPECT_EQ(row.rest, text);
    }
}

// This process's name carries this machine and this boot, and it has not
// ended.
TEST(ProcessOwner, ThisProcessNamesItsMachineAndBoot)
{
    // The file holds the id on one line; getline drops the line break, leaving 32 digits.
    std::ifstream in("/etc/machine-id");
    std::string machineId;
    std::getline(in, machineId);
    ASSERT_EQ(32u, machineId.size()) << "the machine id " << machineId;
    const std::string name = ownerName();
    std::string_view text(name);
    const std::optional<ProcessOwner> owner = readOwner(text);
    ASSERT_TRUE(owner.has_value()) << name;
    // ownerName gives the owner and nothing after it, so a read leaves the view empty.
    EXPECT_TRUE(text.empty()) << name;
    EXPECT_EQ(machineId, owner->machineId);
    EXPECT_EQ(32u, owner->bootId.size());
    EXPECT_NE(std::string(32, '0'), owner->bootId);
    // The process running this test is alive, so its own owner must not be taken as ended.
    EXPECT_FALSE(ownerHasEnded(*owner));
}

}  // namespace
}  // namespace zintu::platform
