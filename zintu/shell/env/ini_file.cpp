/*
 * Parses an ini file into a map whose keys are the upper-cased, trimmed section and key joined by
 * a newline, so lookups ignore case and surrounding blanks. Blank lines, lines starting with ';'
 * and lines without '=' are skipped. A '[' line sets the section for the lines after it, and read
 * looks a pair up, returning the fallback when it is absent.
 */
#include "zintu/shell/env/ini_file.h"

#include <fstream>

#include "pelk/strings.h"

namespace zintu::shell {

namespace {

// Tabs and blanks go from both ends, and a trailing carriage return goes as well, so files with
// CRLF line ends read the same.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// getline never leaves a newline inside a line, so the separator cannot be confused with a name:
// "Path" and "Share" give "PATH\nSHARE".
std::string entryName(std::string_view section, std::string_view key)
{
    return pelk::UpString(trimmed(section)) + '\n' + pelk::UpString(trimmed(key));
}

}  // namespace

IniFile::IniFile(const std::string& path)
{
    // A file that fails to open yields no lines, and the map stays empty.
    std::ifstream in(path, std::ios::binary);
    std::string section;
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text.front() == ';') continue;
        if (text.front() == '[') {
            const std::size_t close = text.find(']');
            // A line without ']' takes the rest of the line as the section name, so "[Path" gives
            // "Path".
            section = std::string(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            continue;
        }
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        // A key given twice keeps its first line: a stray copy further down
        // cannot quietly change a setting above it.
        values_.emplace(entryName(section, text.substr(0, equals)), std::string(trimmed(text.substr(equals + 1))));
    }
}

std::string IniFile::read(std::string_view section, std::string_view key, std::string_view fallback) const
{
    // The lookup key is built the same way as when loading, so "path"/" share " finds the entry
    // written under [Path] Share=.
    const auto found = values_.find(entryName(section, key));
    return found == values_.end() ? std::string(fallback) : found->second;
}

}  // namespace zintu::shell
