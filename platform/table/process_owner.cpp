#include "platform/table/process_owner.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

namespace zintu::platform {

namespace {

// Both the machine id and the boot id.
constexpr std::size_t idDigits = 32;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool isHexId(std::string_view text)
{
    return text.size() == idDigits && std::all_of(text.begin(), text.end(), isHexDigit);
}

// An id as a name carries it when it could not be read: no process takes
// it for its own.
bool isUnknown(std::string_view id) { return id.find_first_not_of('0') == std::string_view::npos; }

// The first line of a file holding a 128-bit id, in lower-case hex without
// dashes; empty when it cannot be read or holds none.
std::string idInFile(const char* path)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return {};
    std::string digits;
    for (char c : line) {
        if (c == '-') continue;
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if (!isHexDigit(c)) return {};
        digits += c;
    }
    return digits.size() == idDigits && !isUnknown(digits) ? digits : std::string();
}

// This boot of this host; empty when it cannot be read.
std::string ownBootId() { return idInFile("/proc/sys/kernel/random/boot_id"); }

// This machine, the same from boot to boot; empty when it cannot be read.
std::string ownMachineId() { return idInFile("/etc/machine-id"); }

// The pid namespace of this process: a pid means the same process only
// within it. 0 when it cannot be read.
std::uint64_t ownPidNamespace()
{
    struct stat status {};
    return ::stat("/proc/self/ns/pid", &status) == 0 ? static_cast<std::uint64_t>(status.st_ino) : 0;
}

// When a process of this pid namespace started, in clock ticks after boot:
// a pid used again belongs to a process of another start.
std::optional<std::uint64_t> startTimeOf(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // The name in parentheses may hold blanks and parentheses itself.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string skipped;
    // The fields from the state (3rd) to the one before the start (22nd).
    for (int field = 3; field < 22; ++field) fields >> skipped;
    std::uint64_t start = 0;
    if (!(fields >> start)) return std::nullopt;
    return start;
}

}  // namespace

std::string ownerName()
{
    const auto orZeros = [](std::string id) { return id.empty() ? std::string(idDigits, '0') : id; };
    const long pid = static_cast<long>(::getpid());
    // Unknown parts are zeros, which no other process takes for its own.
    return orZeros(ownMachineId()) + "-" + orZeros(ownBootId()) + "-" + std::to_string(ownPidNamespace()) + "-" +
           std::to_string(pid) + "-" + std::to_string(startTimeOf(pid).value_or(0));
}

std::optional<ProcessOwner> readOwner(std::string_view& text)
{
    // An id and its "-": the machine's, then the boot's; a name of the
    // earlier form has the boot's alone, followed by a number far shorter
    // than an id.
    const auto idAt = [&text](std::size_t start) {
        return text.size() > start + idDigits && text[start + idDigits] == '-' &&
               isHexId(text.substr(start, idDigits));
    };
    if (!idAt(0)) return std::nullopt;
    ProcessOwner owner;
    std::size_t numbers = idDigits + 1;
    if (idAt(numbers)) {
        owner.machineId = std::string(text.substr(0, idDigits));
        owner.bootId = std::string(text.substr(numbers, idDigits));
        numbers += idDigits + 1;
    } else {
        owner.bootId = std::string(text.substr(0, idDigits));
    }
    const char* at = text.data() + numbers;
    const char* end = text.data() + text.size();
    // Each number but the last is followed by "-".
    auto number = [&](auto& value, bool last) {
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || next == at) return false;
        at = next;
        if (last) return true;
        if (at == end || *at != '-') return false;
        ++at;
        return true;
    };
    if (!number(owner.pidNamespace, false) || !number(owner.pid, false) || !number(owner.startTime, true) ||
        owner.pid <= 0)
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(at - text.data()));
    return owner;
}

bool ownerHasEnded(const ProcessOwner& owner)
{
    static const std::string machineId = ownMachineId();
    static const std::string bootId = ownBootId();
    static const std::uint64_t pidNamespace = ownPidNamespace();
    if (bootId.empty() || isUnknown(owner.bootId)) return false;
    // Another machine's is never this process's to judge. Every process of
    // an earlier boot of this machine has ended; a boot of a machine not
    // named may be another host's, and still run.
    const bool machineNamed = !owner.machineId.empty() && !isUnknown(owner.machineId);
    if (machineNamed && owner.machineId != machineId) return false;
    if (owner.bootId != bootId) return machineNamed;
    if (pidNamespace == 0 || owner.pidNamespace != pidNamespace) return false;
    if (const auto started = startTimeOf(owner.pid)) return *started != owner.startTime;
    return ::kill(static_cast<pid_t>(owner.pid), 0) != 0 && errno == ESRCH;
}

}  // namespace zintu::platform
