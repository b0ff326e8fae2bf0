#pragma once
// The second progress dialog: a gauge and a Cancel button, shown without
// making it modal, so that a per-table progress can show beside the overall
// one. Callers stop their work at the first step that reports cancelled and
// always call Progress2Stop, also when their work fails.
#include <cstdint>
#include <string_view>

namespace zintu::common {

// Shows the dialog with the caption (its first 50 characters) as its title
// and the gauge at position of maximum; clears the cancelled flag.
void Progress2Start(std::string_view caption, std::int32_t position, std::int32_t maximum);

// Moves the gauge and lets pending window messages run. A Cancel pressed
// meanwhile asks "Cancel this Process?"; Yes sets the dialog's cancelled
// flag, which stays set until the next start. `cancelled` takes the flag's
// value unless it is already true.
void Progress2Step(std::int32_t position, bool& cancelled);

void Progress2Stop();

// Stops the second progress dialog when it leaves scope, on every path.
class Progress2Scope {
public:
    Progress2Scope(std::string_view caption, std::int32_t position, std::int32_t maximum)
    {
        Progress2Start(caption, position, maximum);
    }
    ~Progress2Scope() { Progress2Stop(); }
    Progress2Scope(const Progress2Scope&) = delete;
    Progress2Scope& operator=(const Progress2Scope&) = delete;
};

}  // namespace zintu::common
