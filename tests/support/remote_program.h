#pragma once
// A program started as a child process with its remote control on
// (ZINTU_REMOTE_CONTROL): the test writes commands to its standard input and
// reads one answer line each. Every wait polls with a bound; none sleeps a
// fixed time in place of a state.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "wait_bound.h"

namespace zintu::testing {

using namespace std::chrono_literals;

class RemoteProgram {
public:
    // What a test changes in how the program is started.
    struct Options {
        // Variables to set (a value) or to unset (nullopt), applied last:
        // they may undo the remote control or the platform as well.
        std::map<std::string, std::optional<std::string>> environment;
        // Standard error into this file (made anew); empty: the test's own.
        std::string errorsFile;
        // Where the program starts; empty: the test's own current directory.
        std::string workingDirectory;
    };

    // How the program ended.
    struct Ending {
        bool exited = false;  // false: killed by a signal, or still running
        int code = -1;        // the exit code, 128 + the signal, or -1
        std::string errors;   // its standard error (with Options::errorsFile)
        std::string output;   // its standard output after the answers read
    };

    // Starts `executable` with `arguments`; its settings live under
    // `settingsHome`. The platform is the test's own QT_QPA_PLATFORM
    // (offscreen when none is set); an X test runs on its own server.
    RemoteProgram(const std::string& executable, const std::vector<std::string>& arguments,
                  const std::string& settingsHome)
        : RemoteProgram(executable, arguments, settingsHome, Options{})
    {
    }
    RemoteProgram(const std::string& executable, const std::vector<std::string>& arguments,
                  const std::string& settingsHome, const Options& options)
        : errorsFile_(options.errorsFile)
    {
        // Everything the child needs is made before the fork: a child of a
        // program with threads may only call what is safe after fork (no
        // allocation, no setenv) until it runs the program.
        std::map<std::string, std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const auto equals = text.find('=');
            if (equals != std::string::npos) environment.emplace(text.substr(0, equals), text.substr(equals + 1));
        }
        environment.emplace("QT_QPA_PLATFORM", "offscreen");
        environment["ZINTU_REMOTE_CONTROL"] = "1";
        environment["XDG_CONFIG_HOME"] = settingsHome;
        for (const auto& [name, value] : options.environment) {
            if (value)
                environment[name] = *value;
            else
                environment.erase(name);
        }
        std::vector<std::string> entries;
        for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& entry : entries) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> copies = arguments;
        std::string program = executable;
        std::vector<char*> argv{program.data()};
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const char* errors = options.errorsFile.empty() ? nullptr : options.errorsFile.c_str();
        const char* directory = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();

        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0) throw std::runtime_error("pipe");
        if (::pipe(fromChild) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            // A test that dies leaves no program behind.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
            if (errors != nullptr) {
                const int file = ::open(errors, O_WRONLY | O_CREAT | O_TRUNC, 0666);
                if (file >= 0) {
                    ::dup2(file, STDERR_FILENO);
                    ::close(file);
                }
            }
            if (directory != nullptr && ::chdir(directory) != 0) ::_exit(127);
            ::execve(program.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
        // A write to a program that has ended must fail, not end the test.
        ::signal(SIGPIPE, SIG_IGN);
    }
    RemoteProgram(const RemoteProgram&) = delete;
    RemoteProgram& operator=(const RemoteProgram&) = delete;
    ~RemoteProgram()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(in_);
        ::close(out_);
    }

    // One command and its answer; "" when none came within the time. The
    // answers come in the order of the commands: one that comes after its
    // ask gave up is passed over, so that every later ask still reads its
    // own (a busy machine may start the program slower than the bound).
    std::string ask(const std::string& command, std::chrono::milliseconds within = willHappenWithin)
    {
        const std::string line = command + "\n";
        if (::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
        const auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            const auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string answer = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (late_ == 0) return answer;
                --late_;
                continue;
            }
            pollfd fd{out_, POLLIN, 0};
            if (::poll(&fd, 1, 100) > 0) {
                char chunk[4096];
                const ssize_t got = ::read(out_, chunk, sizeof chunk);
                if (got <= 0) return {};
                buffer_.append(chunk, static_cast<std::size_t>(got));
            }
        }
        ++late_;
        return {};
    }

    // Asks `command` until its answer satisfies `wanted`; the last answer.
    std::string waitFor(const std::string& command, const std::function<bool(const std::string&)>& wanted,
                        std::chrono::milliseconds within = willHappenWithin)
    {
        const auto until = std::chrono::steady_clock::now() + within;
        std::string answer;
        do {
            answer = ask(command);
            if (wanted(answer)) return answer;
            if (answer.empty() && !running()) return answer;
            std::this_thread::sleep_for(10ms);
        } while (std::chrono::steady_clock::now() < until);
        return answer;
    }

    // Asks "state" until the answer starts with `prefix`.
    std::string waitForState(const std::string& prefix, std::chrono::milliseconds within = 60s)
    {
        return waitFor("state", [&](const std::string& a) { return a.rfind(prefix, 0) == 0; }, within);
    }

    // The window with the keyboard: "<objectName>|<title>|<class>" or "-".
    std::string window() { return ask("window"); }
    // Waits until the keyboard's window is the one named; its answer.
    std::string waitForWindow(const std::string& objectName, std::chrono::milliseconds within = willHappenWithin)
    {
        return waitFor("window", [&](const std::string& a) { return a.rfind(objectName + "|", 0) == 0; }, within);
    }
    static std::string nameOf(const std::string& windowAnswer) { return windowAnswer.substr(0, windowAnswer.find('|')); }

    // The main window, shown and idle: nothing modal over it, the keyboard
    // on it.
    bool waitForMainWindow(std::chrono::milliseconds within = 60s)
    {
        return waitForState("shown 1 modal -", within) == "shown 1 modal -" &&
               waitForWindow("MainForm", within).rfind("MainForm|", 0) == 0;
    }

    // A widget's text, "" when missing ("missing" is told apart by `has`).
    std::string text(const std::string& name)
    {
        const std::string answer = ask("text " + name);
        return answer.rfind("text ", 0) == 0 ? answer.substr(5) : std::string();
    }
    bool has(const std::string& name) { return ask("text " + name).rfind("text ", 0) == 0; }
    std::string waitForText(const std::string& name, const std::function<bool(const std::string&)>& wanted,
                            std::chrono::milliseconds within = willHappenWithin)
    {
        const std::string answer = waitFor(
            "text " + name, [&](const std::string& a) { return a.rfind("text ", 0) == 0 && wanted(a.substr(5)); },
            within);
        return answer.rfind("text ", 0) == 0 ? answer.substr(5) : answer;
    }
    std::string cell(const std::string& grid, int row, int position)
    {
        const std::string answer = ask("cell " + grid + " " + std::to_string(row) + " " + std::to_string(position));
        return answer.rfind("text ", 0) == 0 ? answer.substr(5) : std::string();
    }
    // The grid's current row (-1 when the grid is missing).
    int gridRow(const std::string& grid)
    {
        const std::string answer = ask("grid " + grid);
        return answer.rfind("row ", 0) == 0 ? std::atoi(answer.c_str() + 4) : -1;
    }
    // The grid's top row (-1 when the grid is missing).
    int gridTop(const std::string& grid)
    {
        const std::string answer = ask("grid " + grid);
        const auto at = answer.find(" top ");
        return at == std::string::npos ? -1 : std::atoi(answer.c_str() + at + 5);
    }
    bool clickCell(const std::string& grid, int row, int position = 0)
    {
        return ask("clickcell " + grid + " " + std::to_string(row) + " " + std::to_string(position)) == "ok";
    }
    bool doubleClickCell(const std::string& grid, int row, int position = 0)
    {
        return ask("dblclickcell " + grid + " " + std::to_string(row) + " " + std::to_string(position)) == "ok";
    }
    // "0" or "<n> ;; <title>|<text>|<x> <y> ;; ...".
    std::string boxes() { return ask("boxes"); }
    // Waits for a message box, and for it to have the keyboard (a window
    // manager gives it the focus a moment after it shows); the boxes.
    std::string waitForBox(std::chrono::milliseconds within = willHappenWithin)
    {
        const std::string boxes = waitFor("boxes", [](const std::string& a) { return !a.empty() && a != "0"; }, within);
        if (boxes != "0" && !boxes.empty())
            waitFor("window", [](const std::string& a) { return a.find("|QMessageBox") != std::string::npos; },
                    willHappenWithin);
        return boxes;
    }

    bool key(const std::string& spec) { return ask("key " + spec) == "ok"; }
    bool type(const std::string& text) { return ask("type " + text) == "ok"; }
    // The clipboard holds the text (UTF-8), as if copied in another program.
    bool setClipboard(const std::string& text) { return ask("clipboard " + text) == "ok"; }
    bool click(const std::string& name) { return ask("click " + name) == "ok"; }
    bool doubleClick(const std::string& name) { return ask("dblclick " + name) == "ok"; }
    bool clickButton(const std::string& caption) { return ask("clickbutton " + caption) == "ok"; }
    bool clickMenu(const std::string& caption) { return ask("clickmenu " + caption) == "ok"; }
    bool clickTab(const std::string& tabBar, const std::string& caption)
    {
        return ask("clicktab " + tabBar + " " + caption) == "ok";
    }
    bool press(const std::string& suffix) { return ask("press " + suffix) == "ok"; }

    // Waits for every key and click sent so far to have been delivered:
    // an answer comes only once the event loop has run them (unless a dialog
    // they opened runs its own loop, which answers as well).
    void settle()
    {
        ask("state");
        ask("state");
    }

    bool running()
    {
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            exited_ = WIFEXITED(status);
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }

    // The exit code once the program ends; -1 when it does not within the
    // time (128 + the signal when a signal ended it).
    int exitCode(std::chrono::milliseconds within = willHappenWithin)
    {
        const auto until = std::chrono::steady_clock::now() + within;
        while (running()) {
            if (std::chrono::steady_clock::now() >= until) return -1;
            std::this_thread::sleep_for(20ms);
        }
        return exitStatus_;
    }

    // Waits for the end: how it ended, its standard error (when it went to a
    // file) and what it wrote to standard output that no answer took.
    Ending end(std::chrono::milliseconds within = willHappenWithin)
    {
        Ending ending;
        ending.code = exitCode(within);
        const bool ended = ending.code >= 0;
        ending.exited = ended && exited_;
        if (!errorsFile_.empty()) {
            std::ifstream errors(errorsFile_, std::ios::binary);
            ending.errors.assign(std::istreambuf_iterator<char>(errors), {});
        }
        // Once it has ended the pipe reaches its end at once, unless a child
        // it left behind still holds it: then a bound.
        const auto until = std::chrono::steady_clock::now() + 2s;
        while (std::chrono::steady_clock::now() < until) {
            pollfd fd{out_, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0) {
                if (!ended) break;
                continue;
            }
            char chunk[4096];
            const ssize_t got = ::read(out_, chunk, sizeof chunk);
            if (got <= 0) break;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
        ending.output = std::move(buffer_);
        buffer_.clear();
        return ending;
    }

    pid_t pid() const { return pid_; }

private:
    std::string errorsFile_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int exitStatus_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    // Answers still owed to asks that gave up waiting for them.
    int late_ = 0;
};

// The X tests drive the real program's windows by key and mouse, so they
// need an X server of their own, where nothing else takes the focus.
inline ::testing::AssertionResult onOwnXServer()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (std::getenv("DISPLAY") != nullptr && platform != nullptr && std::string(platform) == "xcb")
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "runs on its own X server, through with_x_server.sh";
}

}  // namespace zintu::testing
