#pragma once
// Keys sent one by one to a window of the running program, as a person
// hammering the keyboard would: after each, whatever it opened is closed
// again as a person closes it (Escape, else Cancel, else the frame's close
// button; a question answered No by Escape). An error box, a window that
// does not close and a program that ends are what the storm finds.
#include <algorithm>
#include <string>
#include <vector>

#include "remote_program.h"

namespace zintu::testing {

// Every printable character, Escape, Delete, Tab, Enter and F1-F12, each
// plain, with Shift and with Ctrl.
inline std::vector<std::string> stormKeys()
{
    std::vector<std::string> bare;
    for (char c = ' '; c <= '~'; ++c) bare.push_back(c == ' ' ? std::string("Space") : std::string(1, c));
    for (const char* name : {"Escape", "Delete", "Tab", "Return"}) bare.push_back(name);
    for (int f = 1; f <= 12; ++f) bare.push_back("F" + std::to_string(f));
    std::vector<std::string> keys;
    for (const char* modifier : {"", "Shift+", "Ctrl+"})
        for (const std::string& key : bare) keys.push_back(modifier + key);
    return keys;
}

struct StormFindings {
    std::vector<std::string> errors;  // "<key>: <box>"
    std::vector<std::string> stuck;   // "<key>: <window>"
    bool ended = false;
};

// Brings the program back to the window named `home` after a key: boxes are
// answered by Escape (recorded when they are error boxes), other windows are
// closed. False when `home` does not come back.
inline bool returnTo(RemoteProgram& program, const std::vector<std::string>& homes, const std::string& key,
                     StormFindings& findings);

inline bool returnTo(RemoteProgram& program, const std::string& home, const std::string& key,
                     StormFindings& findings)
{
    return returnTo(program, std::vector<std::string>{home}, key, findings);
}

// The same, stopping at whichever of `homes` comes first.
inline bool returnTo(RemoteProgram& program, const std::vector<std::string>& homes, const std::string& key,
                     StormFindings& findings)
{
    for (int round = 0; round < 12; ++round) {
        program.settle();
        const std::string boxes = program.boxes();
        if (boxes.empty()) {
            findings.ended = !program.running();
            return false;
        }
        if (boxes != "0") {
            if (boxes.find(";; Error|") != std::string::npos) findings.errors.push_back(key + ": " + boxes);
            program.key("Escape");
            program.waitFor("boxes", [&](const std::string& a) { return a != boxes; }, willHappenWithin);
            continue;
        }
        const std::string window = program.window();
        const std::string name = RemoteProgram::nameOf(window);
        for (const std::string& home : homes)
            if (name == home) return true;
        if (window == "-") {
            // Between two windows: the next one may be on its way.
            program.waitFor("window", [](const std::string& a) { return a != "-"; }, willHappenWithin);
            continue;
        }
        // A window beside the main window (help) is closed by its frame's
        // close button; a dialog by Escape first, then its Cancel button,
        // then the frame's close button.
        const bool modal = program.ask("state").find(" modal " + name + "|") != std::string::npos;
        if (modal && round < 2)
            program.key("Escape");
        else if (modal && round < 4 && program.press("CancelButton"))
            ;
        else
            program.ask("closewindow " + (name.empty() ? std::string("-") : name));
        program.waitFor("window", [&](const std::string& a) { return a != window; }, std::chrono::seconds(3));
    }
    findings.stuck.push_back(key + ": " + program.window());
    return false;
}

inline std::string describe(const StormFindings& findings)
{
    std::string text;
    for (const std::string& e : findings.errors) text += "error box after " + e + "\n";
    for (const std::string& s : findings.stuck) text += "left open after " + s + "\n";
    if (findings.ended) text += "the program ended\n";
    return text;
}

}  // namespace zintu::testing
