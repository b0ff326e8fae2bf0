#pragma once
// One run of the main program over a data directory, started as the program
// starts (zintu::program::Program) with the test's own launcher, dialogs and
// settings: its window shown offscreen, with the About window as its splash
// when asked. Tests and benchmarks share it.
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>

#include "zintu/shell/main_window/main_form.h"
#include "zintu/program/program.h"

namespace zintu::testing {

class WindowRun : public program::Program {
public:
    // A start whose check fails throws with the text of its box.
    // launching: Own opens the program's real managers and pickers.
    explicit WindowRun(const std::string& dataDirectory, const std::vector<std::string>& arguments = {},
                       Launching launching = Launching::Installed)
        : Program(withShare(dataDirectory, arguments), "/nonexistent/zintu", launching)
    {
        const std::string problem = shell::StartText(Check());
        if (!problem.empty()) throw std::runtime_error(problem);
    }
    ~WindowRun() { Close(); }

    shell::TMainForm& open(bool splash = false)
    {
        shell::TMainForm& window = Open(splash);
        QApplication::processEvents();
        return window;
    }

private:
    static std::vector<std::string> withShare(const std::string& dataDirectory,
                                              const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all = {"SHARE=" + dataDirectory};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }
};

}  // namespace zintu::testing
