/*
 * Reads the program's settings from key=value lines. LoadConfiguration clears earlier values and
 * picks the file named by a CONFIG= argument, or else the program's own .ini. It feeds each file
 * line and then each argument through ParseConfigLine, and only then fills defaults.
 * ParseConfigLine sets the driver modes, the share and local directories and the alias, and hands
 * other lines and keys to hooks that do nothing here. Too-long directory values are kept per key
 * in refused_, and the first one stops loading with a ConfigurationError.
 */
#include "common/core/configuration.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace zintu::common {

namespace {

// Only ASCII a to z change; every other byte, including those of multi-byte letters, passes
// unchanged.
char upperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCased(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = upperLetter(c);
    return out;
}

// Strips spaces only, so tabs stay part of the text.
std::string_view trimmedBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) { return upperCased(a) == upperCased(b); }

// The mode words of a MODE line; any other word leaves the mode unchanged.
void setMode(int& mode, std::string_view value)
{
    if (sameIgnoringCase(value, "ORACLE") || sameIgnoringCase(value, "SQL"))
        mode = 1;
    else if (sameIgnoringCase(value, "STANDARD"))
        mode = 0;
    else if (sameIgnoringCase(value, "FILE"))
        mode = 2;
}

// Splits "key=value": the key upper-cased without surrounding blanks, the
// value without surrounding blanks and in its own case.
bool splitLine(std::string_view line, std::string& key, std::string_view& value)
{
    // Splits at the first '=', so the value may hold more of them: " share = /x=y " gives key
    // SHARE and value /x=y.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    key = upperCased(trimmedBlanks(line.substr(0, equals)));
    value = trimmedBlanks(line.substr(equals + 1));
    return true;
}

}  // namespace

ConfigurationError::ConfigurationError(const BoxText& text) : std::runtime_error(text.text()), box_(text) {}

ConfigurationError::~ConfigurationError() = default;

Configuration::Configuration() = default;
Configuration::~Configuration() = default;

std::string Configuration::directoryValue(std::string_view value)
{
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    // Unset when all blanks or all dots, not a mix of the two.
    if (value.find_first_not_of('.') == std::string_view::npos) return {};
    // Here the value holds some byte other than a dot, so it is not empty when back() is read.
    // "data  " becomes "data/", and ".." becomes empty.
    std::string out(value);
    if (out.back() != '/') out += '/';
    return out;
}

bool Configuration::directoryTooLong(std::string_view value)
{
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    // Slashes at the end name no other directory.
    while (!value.empty() && value.back() == '/') value.remove_suffix(1);
    // "abc//  " is measured as "abc", 3 bytes, against directoryWidth.
    return value.size() > directoryWidth;
}

BoxText Configuration::tooLongDirectoryText(std::string_view named)
{
    return BoxText("The directory ")
        .name(named)
        .add(" is longer than the " + std::to_string(directoryWidth) +
             " bytes allowed (a letter outside A to Z takes 2 to 4), so nothing was opened.");
}

// Keeps at most one refusal per key, in the order the keys were first refused. A later acceptable
// value for the same key drops its refusal, and a later too-long one replaces the stored value.
// Returns true only when the value is refused.
bool Configuration::refuseDirectoryValue(std::string_view key, std::string_view value)
{
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    auto same = std::find_if(refused_.begin(), refused_.end(), [&](const auto& refused) { return refused.first == key; });
    if (!directoryTooLong(value)) {
        if (same != refused_.end()) refused_.erase(same);
        return false;
    }
    if (same != refused_.end())
        same->second = std::string(value);
    else
        refused_.emplace_back(std::string(key), std::string(value));
    return true;
}

BoxText Configuration::refusedValues() const
{
    // Only the first refusal is reported; an empty BoxText means nothing was refused.
    if (refused_.empty()) return BoxText();
    const auto& [key, value] = refused_.front();
    return tooLongDirectoryText(key + "=" + value);
}

void Configuration::setShareDir(std::string_view directory)
{
    std::string value(directory);
    // An empty directory becomes "/".
    if (value.empty() || value.back() != '/') value += '/';
    shareDir_ = value;
}

void Configuration::ParseConfigLine(std::string_view line)
{
    std::string key;
    std::string_view value;
    if (!splitLine(line, key, value)) {
        parseOtherLine(line);
        return;
    }
    // Keys arrive upper-cased, so "mode=file" matches here. DRIVER and MODE set the same mode, and
    // ORANAME and BDEALIAS set the same alias.
    if (key == "DRIVER" || key == "MODE")
        setMode(driverMode_, value);
    else if (key == "MODE1")
        setMode(driverMode1_, value);
    else if (key == "MODE2")
        setMode(driverMode2_, value);
    else if (key == "SHARE")
        setDirectoryValue(key, value, shareDir_);
    else if (key == "SHARE1")
        setDirectoryValue(key, value, share1Dir_);
    else if (key == "SHARE2")
        setDirectoryValue(key, value, share2Dir_);
    else if (key == "LOCAL")
        setDirectoryValue(key, value, localDir_);
    else if (key == "ORANAME" || key == "BDEALIAS")
        bdeAlias_ = value;
    else
        parseOtherKey(key, value);
}

void Configuration::LoadConfiguration(const std::vector<std::string>& arguments, std::string_view programFile)
{
    // Both resets come first, so a second load keeps nothing from the one before.
    reset();
    resetOtherValues();
    if (!programFile.empty()) {
        // generic_string gives forward slashes. A bare file name has an empty parent, so exeDir_
        // becomes "/".
        std::string directory = std::filesystem::path{std::string(programFile)}.parent_path().generic_string();
        if (directory.empty() || directory.back() != '/') directory += '/';
        exeDir_ = directory;
    }

    // A CONFIG= argument names the file even when its value is empty: the
    // program's own ini is then not read.
    std::string file;
    bool named = false;
    // When CONFIG= appears more than once, the last one wins.
    for (const std::string& argument : arguments) {
        std::string key;
        std::string_view value;
        if (splitLine(argument, key, value) && key == "CONFIG") {
            file = std::string(value);
            named = true;
        }
    }
    if (!named && !programFile.empty()) {
        std::filesystem::path candidate{std::string(programFile)};
        // The .ini beside the program, with /opt/zintu becoming /opt/zintu.ini, is used only when
        // it is a regular file.
        candidate.replace_extension("ini");
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) file = candidate.string();
    }

    if (!file.empty()) {
        // Read in binary, so a line's '\r' stays and is stripped with the trailing spaces below.
        std::ifstream in(file, std::ios::binary);
        // A file that cannot be opened is passed over silently, and configurationFile_ stays
        // empty.
        if (in) {
            configurationFile_ = file;
            std::string line;
            while (std::getline(in, line)) {
                while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
                ParseConfigLine(line);
            }
        }
    }
    // Arguments come after the file, so their values override its. The CONFIG= argument itself
    // also passes here and falls to parseOtherKey.
    for (const std::string& argument : arguments) ParseConfigLine(argument);
    // Thrown before the defaults, so a refused directory never gets a default in its place.
    if (const BoxText refused = refusedValues(); !refused.text().empty()) throw ConfigurationError(refused);

    applyDefaults();
    applyOtherDefaults();
}

void Configuration::reset()
{
    driverMode_ = driverMode1_ = driverMode2_ = 0;
    shareDir_.clear();
    share1Dir_.clear();
    share2Dir_.clear();
    localDir_.clear();
    bdeAlias_.clear();
    configurationFile_.clear();
    exeDir_.clear();
    refused_.clear();
}

void Configuration::applyDefaults()
{
    if (shareDir_.empty()) shareDir_ = currentDirectoryWith({"working", "data"});
    // SHARE1 and SHARE2 follow SHARE after SHARE has taken its own default.
    if (share1Dir_.empty()) share1Dir_ = shareDir_;
    if (share2Dir_.empty()) share2Dir_ = shareDir_;
    if (localDir_.empty()) localDir_ = currentDirectoryWith({"Local"});
}

// These hooks accept no other key or line, and there are no other values to reset or default.
bool Configuration::parseOtherKey(std::string_view, std::string_view) { return false; }
bool Configuration::parseOtherLine(std::string_view) { return false; }
void Configuration::resetOtherValues() {}
void Configuration::applyOtherDefaults() {}

// Appends the first listed subdirectory that exists, then stops. For {"working","data"} with only
// data present, the result is the current directory plus data/. With none present, it is the
// current directory ending in a slash, and if the current directory cannot be read, the start is
// "/".
std::string currentDirectoryWith(const std::vector<std::string_view>& subdirectories)
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    std::string out = error ? std::string() : current.generic_string();
    if (out.empty() || out.back() != '/') out += '/';
    for (std::string_view sub : subdirectories) {
        if (std::filesystem::is_directory(std::filesystem::path(out + std::string(sub)), error)) {
            out += sub;
            out += '/';
            break;
        }
    }
    return out;
}

}  // namespace zintu::common
