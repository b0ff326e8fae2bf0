#pragma once
// The configuration of a run: a text file of KEY=value lines and the command
// line, read once at start. Both programs use this reader; the main program
// adds its own keys (USER= and the other directories) through
// parseOtherKey, so the shared keys are read the same way in both.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/core/message_boxes.h"
#include "pelk/text.h"

namespace zintu::common {

// A configuration value the programs refuse to start with; the text says
// which value and why, in one sentence. The box shows the value as given.
class ConfigurationError : public std::runtime_error {
public:
    explicit ConfigurationError(const BoxText& text);
    ~ConfigurationError() override;

    const BoxText& box() const { return box_; }

private:
    BoxText box_;
};

class Configuration {
public:
    Configuration();
    virtual ~Configuration();
    Configuration(const Configuration&) = default;
    Configuration& operator=(const Configuration&) = default;

    // Resets every value, reads the file named by the last "CONFIG=" argument
    // (else the program file's path with "ini" as its extension, when that
    // file exists), then every argument, so that the command line overrides
    // the file; then applies the directory defaults. A missing or unreadable
    // file is passed over. `arguments` excludes the program name. Raises
    // ConfigurationError, naming the first, when a directory value in force
    // at the end is longer than directoryWidth: a path is never cut, since
    // the cut one may name another data directory.
    void LoadConfiguration(const std::vector<std::string>& arguments, std::string_view programFile);

    // One KEY=value line. The key is matched without regard to case; the
    // value keeps its case. Lines that match no key are passed over. A
    // directory value longer than directoryWidth is refused: it leaves the
    // directory as it was and is kept for LoadConfiguration to raise, unless
    // a later value of the same key replaces it.
    void ParseConfigLine(std::string_view line);

    // The most bytes a directory value may have (trailing blanks and
    // slashes dropped); a letter outside A to Z takes several.
    static constexpr std::size_t directoryWidth = 100;
    // True when a directory value, given on the command line or chosen in a
    // window, is longer than directoryWidth: no data directory is opened
    // there.
    static bool directoryTooLong(std::string_view value);
    // The sentence that refuses such a value, naming it as the person gave
    // it ("SHARE=/a/b/" on the command line, the path in a window).
    static BoxText tooLongDirectoryText(std::string_view named);

    // Database modes: 0 STANDARD, 1 SQL (or ORACLE), 2 FILE.
    int DriverMode() const { return driverMode_; }
    int DriverMode1() const { return driverMode1_; }
    int DriverMode2() const { return driverMode2_; }

    // Directories, each ending with "/" once set or defaulted.
    const pelk::Text<255>& ShareDir() const { return shareDir_; }
    const pelk::Text<255>& Share1Dir() const { return share1Dir_; }
    const pelk::Text<255>& Share2Dir() const { return share2Dir_; }
    const pelk::Text<255>& LocalDir() const { return localDir_; }
    const pelk::Text<20>& BDEAlias() const { return bdeAlias_; }

    // The data directory chosen in a window; "/" is added when missing.
    void setShareDir(std::string_view directory);
    // Values taken from elsewhere after the reading (the main program's ini
    // file), kept as given.
    void setLocalDir(std::string_view directory) { localDir_ = directory; }
    void setBDEAlias(std::string_view alias) { bdeAlias_ = alias; }

    // The file LoadConfiguration read, empty when none was found.
    const std::string& configurationFile() const { return configurationFile_; }

    // The program file's directory with its trailing "/", as LoadConfiguration
    // was given it; the default folder of interchange files.
    const pelk::Text<255>& ExeDir() const { return exeDir_; }

    // A directory value as the configuration keeps it: trailing blanks
    // dropped, "/" added when missing. Empty when the value is empty, all
    // blanks or all dots (the value is then unset).
    static std::string directoryValue(std::string_view value);

    // The text of the ConfigurationError that LoadConfiguration raises for
    // the values refused so far; empty when none is.
    BoxText refusedValues() const;

protected:
    // Sets `directory` from the value of `key` (upper-cased, without "="),
    // or refuses the value as ParseConfigLine says.
    template <std::size_t N>
    void setDirectoryValue(std::string_view key, std::string_view value, pelk::Text<N>& directory)
    {
        if (refuseDirectoryValue(key, value)) return;
        directory = directoryValue(value);
    }

    // A key the shared reader does not know (upper-cased, without "=") and its
    // value as written. Returns true when the key was taken.
    virtual bool parseOtherKey(std::string_view key, std::string_view value);
    // A line without "=", as written (file lines without trailing blanks,
    // arguments as given). Returns true when the line was taken.
    virtual bool parseOtherLine(std::string_view line);
    // Called by LoadConfiguration before the file is read and after the
    // shared defaults are applied, for the values of parseOtherKey.
    virtual void resetOtherValues();
    virtual void applyOtherDefaults();

private:
    void reset();
    void applyDefaults();
    // True when the value is too long: kept as the key's refused value.
    // Otherwise forgets an earlier refused value of the key.
    bool refuseDirectoryValue(std::string_view key, std::string_view value);

    int driverMode_ = 0;
    int driverMode1_ = 0;
    int driverMode2_ = 0;
    pelk::Text<255> shareDir_;
    pelk::Text<255> share1Dir_;
    pelk::Text<255> share2Dir_;
    pelk::Text<255> localDir_;
    pelk::Text<20> bdeAlias_;
    std::string configurationFile_;
    pelk::Text<255> exeDir_;
    // Refused directory values in force, by key, in the order first given.
    std::vector<std::pair<std::string, std::string>> refused_;
};

// The current directory followed by "/" and by the first of the given
// subdirectories that exists there (none when none does).
std::string currentDirectoryWith(const std::vector<std::string_view>& subdirectories);

}  // namespace zintu::common
