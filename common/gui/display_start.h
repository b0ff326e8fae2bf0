#pragma once
// What both programs check before their application object is made: a
// "--help" asked for, and a display to open windows on. Without one Qt would
// end the process with abort(); the programs say so in one sentence instead
// and end with exit code 1.
#include <string>
#include <string_view>
#include <vector>

namespace zintu::common {

// "--help" or "-h" among the arguments.
bool HasHelpSwitch(const std::vector<std::string>& arguments);

// Empty when there is a display to open windows on (or QT_QPA_PLATFORM
// names a platform); else the one sentence, after the program's name, that
// says there is none.
std::string NoDisplayProblem(std::string_view program);

// Held while the application object is made. Qt ends the process with
// abort() when its platform cannot start (DISPLAY names no server); this
// says so in one sentence instead and ends with exit code 1. Qt's own
// messages meanwhile are kept back, and passed on when the start succeeds.
class DisplayStart {
public:
    explicit DisplayStart(std::string_view program);
    ~DisplayStart();
    DisplayStart(const DisplayStart&) = delete;
    DisplayStart& operator=(const DisplayStart&) = delete;
};

}  // namespace zintu::common
