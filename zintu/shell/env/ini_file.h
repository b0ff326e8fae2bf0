#pragma once
// The program's ini file, read once: sections in brackets and key=value
// lines. Sections and keys are matched without regard to case; a value is
// the text after the first "=", without surrounding blanks, in its own case.
#include <map>
#include <string>
#include <string_view>

namespace zintu::shell {

class IniFile {
public:
    IniFile() = default;
    // A missing or unreadable file reads as an empty one.
    explicit IniFile(const std::string& path);

    // The value, or `fallback` when the section or key is missing.
    std::string read(std::string_view section, std::string_view key, std::string_view fallback) const;

private:
    std::map<std::string, std::string> values_;  // "SECTION\nKEY" upper-cased
};

}  // namespace zintu::shell
