/*
 * Reads the main program's own configuration entries, provides the week helpers, and reads a
 * program's version numbers from its ELF file. The build stores its version as a small struct in a
 * section of its own. ProgramVersionText opens the running program's file and calls
 * ReadFileVersion. ReadFileVersion calls readVersionSection, which checks the ELF header, loads
 * the section headers and the section-name table, and finds that section by name; any failure
 * gives all zeros. The configuration hooks store USER upper-cased, hand the directories to
 * setDirectoryValue and keep the aliases as given.
 */
#include "zintu/shell/env/configuration.h"

#include <elf.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "pelk/calendar.h"
#include "pelk/strings.h"

namespace zintu::shell {

namespace {

// A program file's version: major, minor, release and build.
struct FileVersionInfo {
    // The four numbers are read from the file as raw bytes straight into this struct, so its
    // layout must match what the build wrote.
    std::uint16_t major;
    std::uint16_t minor;
    std::uint16_t release;
    std::uint16_t build;
};

// Must equal the section name on builtVersion below, because readVersionSection looks the section
// up by this string.
constexpr char versionSectionName[] = ".zintu_version";

// The version the build puts into the program file, in a section of its
// own, so that it is read from the file like any other file's.
[[gnu::used, gnu::section(".zintu_version")]] const FileVersionInfo builtVersion{
    ZINTU_VERSION_MAJOR, ZINTU_VERSION_MINOR, ZINTU_VERSION_PATCH, ZINTU_VERSION_TWEAK};

// Seeks to offset and reads count objects of T as raw bytes. Returns true only when all count *
// sizeof(T) bytes arrived; callers return false at the first failure.
template <class T>
bool readAt(std::ifstream& file, std::uint64_t offset, T* into, std::size_t count)
{
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count * sizeof(T))));
}

// The version section of an ELF file of this machine's word size and byte
// order; false when the file has none or cannot be read.
bool readVersionSection(const std::string& fileName, FileVersionInfo& version)
{
    std::ifstream file(fileName, std::ios::binary);
    Elf64_Ehdr header{};
    if (!file || !readAt(file, 0, &header, 1)) return false;
    // The headers are read into native structs without swapping bytes, so the file's byte order
    // must match this machine's.
    const unsigned char order = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    // Rejects anything other than 64-bit ELF of this byte order. It also rejects files whose
    // section-header entries differ in size from Elf64_Shdr, and files whose name-table index is
    // past the section count. That last check keeps sections[e_shstrndx] in range, and it also
    // rejects e_shnum of 0.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != order || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx >= header.e_shnum)
        return false;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!readAt(file, header.e_shoff, sections.data(), sections.size())) return false;
    const Elf64_Shdr& nameTable = sections[header.e_shstrndx];
    // Section names are short; a name table this large is no program's.
    if (nameTable.sh_size > (1u << 20)) return false;
    // names.c_str() has a terminator past the table's end, so strcmp stops there even when the
    // last name in the table has none.
    std::string names(nameTable.sh_size, '\0');
    if (!readAt(file, nameTable.sh_offset, names.data(), names.size())) return false;
    // The first section with the version name decides the result. If that section is NOBITS or
    // shorter than the struct, the search fails there instead of looking further.
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_name >= names.size() || std::strcmp(names.c_str() + section.sh_name, versionSectionName) != 0)
            continue;
        if (section.sh_type == SHT_NOBITS || section.sh_size < sizeof(FileVersionInfo)) return false;
        return readAt(file, section.sh_offset, &version, 1);
    }
    return false;
}

}  // namespace

// Keys match case-sensitively. Each directory key passes its own name and the field to fill to
// setDirectoryValue; any other unlisted key returns false and leaves every field unchanged.
bool ZintuConfiguration::parseOtherKey(std::string_view key, std::string_view value)
{
    if (key == "USER")
        configUserID_ = pelk::UpString(value);
    else if (key == "FILES")
        setDirectoryValue(key, value, filesDir_);
    else if (key == "REPORT")
        setDirectoryValue(key, value, reportDir_);
    else if (key == "OUTPUT")
        setDirectoryValue(key, value, outputDir_);
    else if (key == "BDEALIAS1")
        bdeAlias1_ = value;
    else if (key == "BDEALIAS2")
        bdeAlias2_ = value;
    else
        return false;
    return true;
}

// Whole lines only: an argument "DEBUG " keeps its blank and is no match.
bool ZintuConfiguration::parseOtherLine(std::string_view line)
{
    const std::string upper = pelk::UpString(line);
    if (upper == "DEBUG")
        debugFlag_ = true;
    else if (upper == "PELK")
        makerKeyFlag_ = true;
    else
        return false;
    return true;
}

void ZintuConfiguration::resetOtherValues()
{
    configUserID_.clear();
    filesDir_.clear();
    reportDir_.clear();
    outputDir_.clear();
    bdeAlias1_.clear();
    bdeAlias2_.clear();
    debugFlag_ = false;
    makerKeyFlag_ = false;
}

void ZintuConfiguration::applyOtherDefaults()
{
    if (filesDir_.empty()) filesDir_ = common::currentDirectoryWith({"data"});
    if (reportDir_.empty()) reportDir_ = LocalDir();
    // Output is filled last, so an unset output takes the report directory as it stands after
    // report's own default.
    if (outputDir_.empty()) outputDir_ = reportDir_;
}

std::string ZintuConfiguration::CurrentUserID(std::string_view defaultPersonID) const
{
    if (pelk::AllDotsOrSpaces(configUserID_.view())) return std::string(defaultPersonID);
    return std::string(configUserID_.view());
}

void WeekIdFor(std::string_view date, std::string& lastDate, std::string& weekID)
{
    pelk::DLLWeekIDForDate(pelk::cutTo(date, 8), lastDate, ZintuConfiguration::ConfigWeekEndDay, weekID);
}

void LastDayOfWeekFor(std::string_view weekID, std::string& lastDate)
{
    pelk::DLLLastDayOfWeek(pelk::cutTo(weekID, 8), ZintuConfiguration::ConfigWeekEndDay, lastDate);
}

void ReadFileVersion(std::string_view fileName, int& major, int& minor, int& release, int& build)
{
    FileVersionInfo version{};
    // A short read can leave version partly filled, so it is zeroed again before the numbers are
    // copied out.
    if (!readVersionSection(std::string(fileName), version)) version = {};
    major = version.major;
    minor = version.minor;
    release = version.release;
    build = version.build;
}

std::string ProgramVersionText()
{
    // On Linux, /proc/self/exe is the proc filesystem's link to the running program's file. When
    // it is absent, the text is empty rather than a version of zeros.
    constexpr const char* programFile = "/proc/self/exe";
    std::error_code error;
    if (!std::filesystem::exists(programFile, error)) return {};
    int major = 0, minor = 0, release = 0, build = 0;
    ReadFileVersion(programFile, major, minor, release, build);
    std::string text = "Version " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release);
    // A build number of 0 is left off, so 3, 1, 4, 0 gives "Version 3.1.4".
    if (build != 0) text += "." + std::to_string(build);
    return text;
}

}  // namespace zintu::shell
