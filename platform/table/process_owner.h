#pragma once
// The owner of a file or folder that a process leaves while it works (an
// export's copy folder, its export file being written), named in the
// file's name so that a later run can tell one whose owner has ended:
// "<machine id>-<boot id>-<pid namespace>-<pid>-<start time>". A pid names
// one process only within one boot of one host and one pid namespace;
// namespace numbers repeat from host to host, the boot id does not. The
// machine id outlives the boot, so an owner of an earlier boot of this
// machine (after a crash or a power loss) is told from another host's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zintu::platform {

struct ProcessOwner {
    std::string machineId;  // 32 lower-case hex digits; empty in names made without it
    std::string bootId;     // 32 lower-case hex digits, the dashes dropped
    std::uint64_t pidNamespace = 0;
    long pid = 0;
    std::uint64_t startTime = 0;  // clock ticks after boot
};

// This process's owner name.
std::string ownerName();

// Reads an owner name from the start of `text` and drops it from there;
// nothing, and `text` as it was, when it does not start with one. A name
// of the earlier form, "<boot id>-<pid namespace>-<pid>-<start time>", is
// read too, with no machine id.
std::optional<ProcessOwner> readOwner(std::string_view& text);

// Whether the owner has provably ended: it ran on this machine in an earlier
// boot, or in this boot and in this pid namespace and no process of its pid
// and start runs. An owner this process cannot tell about (another
// machine's, another boot's without a machine id, another namespace's) has
// not.
bool ownerHasEnded(const ProcessOwner& owner);

}  // namespace zintu::platform
