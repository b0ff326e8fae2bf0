#pragma once
// The standard output of a shell command (pdftotext, pdfinfo), for the tests
// that check a written file with a tool.
#include <cstdio>
#include <string>

namespace zintu::testing {

inline std::string commandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
        ::pclose(pipe);
    }
    return out;
}

}  // namespace zintu::testing
