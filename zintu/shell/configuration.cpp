/*
 * Handles the main program's own configuration entries as overrides of the base configuration's
 * hooks. parseOtherKey takes KEY=value pairs and parseOtherLine takes bare lines; each returns
 * false, changing nothing, for anything it does not know. resetOtherValues blanks every field
 * these two fill, and applyOtherDefaults fills only the directories left blank. The free functions
 * cut their input to 8 characters and pass the configured week-end day to the calendar library, or
 * build the version text from the compile-time version numbers.
 */
#include "zintu/shell/configuration.h"

#include "pelk/calendar.h"
#include "pelk/strings.h"

namespace zintu::shell {

// Keys are compared exactly, so case matters here. USER is stored upper-cased, the three
// directories go through directoryValue, and the aliases are stored as given.
bool ZintuConfiguration::parseOtherKey(std::string_view key, std::string_view value)
{
    if (key == "USER")
        configUserID_ = pelk::UpString(value);
    else if (key == "FILES")
        filesDir_ = directoryValue(value);
    else if (key == "REPORT")
        reportDir_ = directoryValue(value);
    else if (key == "OUTPUT")
        outputDir_ = directoryValue(value);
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
    // The line is upper-cased before comparing, so "debug" and "Pelk" match as well.
    const std::string upper = pelk::UpString(line);
    if (upper == "DEBUG")
        debugFlag_ = true;
    else if (upper == "PELK")
        makerKeyFlag_ = true;
    else
        return false;
    return true;
}

// Both flags go back to off, so a line absent from a later read cannot stay switched on from an
// earlier one.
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
    // Output is defaulted after report on purpose: an unset output copies whatever report ended up
    // as, including report's own default.
    if (outputDir_.empty()) outputDir_ = reportDir_;
}

std::string ZintuConfiguration::CurrentUserID(std::string_view defaultPersonID) const
{
    // A value of dots or blanks counts as unset, so USER=.... yields defaultPersonID.
    if (pelk::AllDotsOrSpaces(configUserID_.view())) return std::string(defaultPersonID);
    return std::string(configUserID_.view());
}

void WeekIdFor(std::string_view date, std::string& lastDate, std::string& weekID)
{
    // Only the first 8 characters of the date reach the library, so a value with a time after it
    // still works.
    pelk::DLLWeekIDForDate(pelk::cutTo(date, 8), lastDate, ZintuConfiguration::ConfigWeekEndDay, weekID);
}

void LastDayOfWeekFor(std::string_view weekID, std::string& lastDate)
{
    pelk::DLLLastDayOfWeek(pelk::cutTo(weekID, 8), ZintuConfiguration::ConfigWeekEndDay, lastDate);
}

std::string ProgramVersionText()
{
    std::string text = "Version " + std::to_string(ZINTU_VERSION_MAJOR) + "." + std::to_string(ZINTU_VERSION_MINOR) + "." +
                       std::to_string(ZINTU_VERSION_PATCH);
    if (ZINTU_VERSION_TWEAK != 0) text += "." + std::to_string(ZINTU_VERSION_TWEAK);
    return text;
}

}  // namespace zintu::shell
