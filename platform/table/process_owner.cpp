#include "platform/table/process_owner.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

namespace zintu::platform {

namespace {

constexpr std::size_t bootIdDigits = 32;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// This boot of this host; empty when it cannot be read.
std::string ownBootId()
{
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string line;
    if (!std::getline(in, line)) return {};
    std::string digits;
    for (char c : line) {
        if (c == '-') continue;
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if (!isHexDigit(c)) return {};
        digits += c;
    }
    return digits.size() == bootIdDigits ? digits : std::string();
}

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
    const std::string bootId = ownBootId();
    const long pid = static_cast<long>(::getpid());
    // Unknown parts are zeros, which no other process takes for its own.
    return (bootId.empty() ? std::string(bootIdDigits, '0') : bootId) + "-" + std::to_string(ownPidNamespace()) + "-" +
           std::to_string(pid) + "-" + std::to_string(startTimeOf(pid).value_or(0));
}

std::optional<ProcessOwner> readOwner(std::string_view& text)
{
    if (text.size() <= bootIdDigits || text[bootIdDigits] != '-') return std::nullopt;
    ProcessOwner owner;
    owner.bootId = std::string(text.substr(0, bootIdDigits));
    for (char c : owner.bootId)
        if (!isHexDigit(c)) return std::nullopt;
    const char* at = text.data() + bootIdDigits + 1;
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
    static const std::string bootId = ownBootId();
    static const std::uint64_t pidNamespace = ownPidNamespace();
    if (bootId.empty() || pidNamespace == 0 || owner.bootId != bootId || owner.pidNamespace != pidNamespace)
        return false;
    if (const auto started = startTimeOf(owner.pid)) return *started != owner.startTime;
    return ::kill(static_cast<pid_t>(owner.pid), 0) != 0 && errno == ESRCH;
}

}  // namespace zintu::platform
