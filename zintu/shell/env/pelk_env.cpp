/*
 * Builds the run's environment object. The constructor first takes EXTENSION= and LOGFILE= from
 * the arguments. It then reads the ini file named after the program file and moves the storage's
 * share directories and the configuration's directories and aliases to the values of [Path] and
 * [Alias]. Finally it registers the object as the storage's database error report and as AppEnv,
 * and the destructor undoes both. Each ini read falls back to the current value, so a missing
 * entry leaves that setting as it was.
 */
#include "zintu/shell/env/pelk_env.h"

#include <filesystem>

#include "common/core/message_boxes.h"
#include "pelk/files.h"
#include "pelk/strings.h"
#include "zintu/shell/env/configuration.h"
#include "zintu/shell/env/ini_file.h"

namespace zintu::shell {

namespace {

// The rest of an argument that starts with `key` (compared upper-cased) and
// holds more than the key; false otherwise.
bool argumentValue(const std::string& argument, std::string_view key, std::string& value)
{
    const std::string upper = pelk::UpString(argument);
    // The argument must hold something after the key, so "EXTENSION=" alone is ignored. The value
    // comes from the upper-cased copy, so "extension=txt" yields "TXT".
    if (upper.size() <= key.size() || upper.compare(0, key.size(), key) != 0) return false;
    value = upper.substr(key.size());
    return true;
}

std::string iniFileOf(std::string_view programFile)
{
    if (programFile.empty()) return {};
    std::filesystem::path path{std::string(programFile)};
    // "dir/prog.exe" gives "dir/prog.ini". An empty program file gives an empty name, which
    // IniFile reads as an empty file.
    path.replace_extension(".ini");
    return path.generic_string();
}

// A directory as the storage keeps it: ending with "/".
std::string directoryWithSlash(std::string_view value)
{
    std::string out(value);
    // An empty value stays empty rather than becoming a bare "/".
    if (!out.empty() && out.back() != '/') out += '/';
    return out;
}

bool existingDirectory(std::string_view value) { return !value.empty() && pelk::DirExists(value); }

}  // namespace

TPelk_Env::TPelk_Env() = default;

TPelk_Env::TPelk_Env(ZintuConfiguration& configuration, storage::Storage& storage,
                     const std::vector<std::string>& arguments, std::string_view programFile)
    : storage_(&storage), iniFileName_(iniFileOf(programFile))
{
    const IniFile ini(iniFileName_);

    std::string value;
    // The loop runs over every argument, so when several match, the last one wins.
    for (const std::string& argument : arguments)
        if (argumentValue(argument, "EXTENSION=", value)) Extension = value;

    // The default log sits in the configuration's share directory; trailing blanks are cut from it
    // before the file name is appended.
    LogFile = std::string(pelk::withoutTrailingBlanks(configuration.ShareDir().view())) + "Zintu.log";
    for (const std::string& argument : arguments)
        if (argumentValue(argument, "LOGFILE=", value)) LogFile = value;

    // [Path]: the data directories the user last chose. A directory that does
    // not exist is passed over, so the configured one stays in use.
    const std::string share = ini.read("Path", "Share", storage.ShareDir.view());
    if (existingDirectory(share)) storage.SetSharePath(directoryWithSlash(share));
    const std::string share1 = ini.read("Path", "Share1", storage.Share1Dir.view());
    // The main share has already been moved at this point, so Share1 is compared with the new
    // value. It is applied only when it differs from the main share, is not blank or dots, and
    // exists. Share2 must also differ from Share1.
    if (!pelk::StrMatch(share1, storage.ShareDir.view()) && !pelk::AllDotsOrSpaces(share1) && existingDirectory(share1))
        storage.SetShare1Path(directoryWithSlash(share1));
    const std::string share2 = ini.read("Path", "Share2", storage.Share2Dir.view());
    if (!pelk::StrMatch(share2, storage.ShareDir.view()) && !pelk::StrMatch(share2, storage.Share1Dir.view()) &&
        !pelk::AllDotsOrSpaces(share2) && existingDirectory(share2))
        storage.SetShare2Path(directoryWithSlash(share2));
    // These are cut to the field widths, 255 for directories and 20 for aliases. Unlike the
    // shares, they are applied whether or not the directory exists.
    configuration.setFilesDir(pelk::cutTo(ini.read("Path", "Files", configuration.FilesDir().view()), 255));
    configuration.setLocalDir(pelk::cutTo(ini.read("Path", "Local", configuration.LocalDir().view()), 255));
    configuration.setReportDir(pelk::cutTo(ini.read("Path", "Report", configuration.ReportDir().view()), 255));
    configuration.setOutputDir(pelk::cutTo(ini.read("Path", "Output", configuration.OutputDir().view()), 255));

    configuration.setBDEAlias(pelk::cutTo(ini.read("Alias", "BDEALIAS", configuration.BDEAlias().view()), 20));
    configuration.setBDEAlias1(pelk::cutTo(ini.read("Alias", "BDEALIAS1", configuration.BDEAlias1().view()), 20));
    configuration.setBDEAlias2(pelk::cutTo(ini.read("Alias", "BDEALIAS2", configuration.BDEAlias2().view()), 20));

    IniUserID = ini.read("User", "User ID", "Pelk");

    storage.setDbErrorReport(this);
    AppEnv = this;
}

TPelk_Env::~TPelk_Env()
{
    // AppEnv is cleared only while it still points here, so destroying the defaults object leaves
    // the run's object registered.
    if (AppEnv == this) AppEnv = nullptr;
    // storage_ is null for the defaults-only object, which registered nothing.
    if (storage_) storage_->setDbErrorReport(nullptr);
}

void TPelk_Env::ReportDbError(std::string_view text) { common::ErrorBoxAt(10, 10, pelk::cutTo(text, 255)); }

const TPelk_Env& EnvironmentOrDefaults(const TPelk_Env* environment)
{
    // Built on first use with the defaults constructor, which reads no file, and kept until the
    // program exits.
    static const TPelk_Env defaults;
    return environment != nullptr ? *environment : defaults;
}

}  // namespace zintu::shell
