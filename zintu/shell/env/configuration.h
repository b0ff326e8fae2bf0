#pragma once
// The main program's configuration: the shared reader's keys (data
// directories, modes, alias) and the main program's own: the current user,
// the files, report and output directories, the second and third alias, and
// the DEBUG and PELK lines. Read once at start, never written back.
#include <string>
#include <string_view>

#include "common/core/configuration.h"
#include "pelk/text.h"

namespace zintu::shell {

class ZintuConfiguration : public common::Configuration {
public:
    // The user of USER=, upper-cased and cut to the width of a person ID when
    // read, so that every comparison with a person ID sees the same value.
    // Blank or all dots: the system record's default person is the user.
    const pelk::Text<8>& ConfigUserID() const { return configUserID_; }
    const pelk::Text<255>& FilesDir() const { return filesDir_; }
    const pelk::Text<255>& ReportDir() const { return reportDir_; }
    const pelk::Text<255>& OutputDir() const { return outputDir_; }
    const pelk::Text<20>& BDEAlias1() const { return bdeAlias1_; }
    const pelk::Text<20>& BDEAlias2() const { return bdeAlias2_; }
    bool DebugFlag() const { return debugFlag_; }
    bool MakerKeyFlag() const { return makerKeyFlag_; }
    // The last day of the week in the library's weekday numbering.
    static constexpr int ConfigWeekEndDay = 7;

    // The person whose actions the program counts: the configured user
    // unless blank or all dots, else the given default person.
    std::string CurrentUserID(std::string_view defaultPersonID) const;

    // The environment object takes these from its ini file's [Path] section.
    void setFilesDir(std::string_view directory) { filesDir_ = directory; }
    void setReportDir(std::string_view directory) { reportDir_ = directory; }
    void setOutputDir(std::string_view directory) { outputDir_ = directory; }
    void setBDEAlias1(std::string_view alias) { bdeAlias1_ = alias; }
    void setBDEAlias2(std::string_view alias) { bdeAlias2_ = alias; }

protected:
    bool parseOtherKey(std::string_view key, std::string_view value) override;
    bool parseOtherLine(std::string_view line) override;
    void resetOtherValues() override;
    void applyOtherDefaults() override;

private:
    pelk::Text<8> configUserID_;
    pelk::Text<255> filesDir_;
    pelk::Text<255> reportDir_;
    pelk::Text<255> outputDir_;
    pelk::Text<20> bdeAlias1_;
    pelk::Text<20> bdeAlias2_;
    bool debugFlag_ = false;
    bool makerKeyFlag_ = false;
};

// The week ID ("W" + year + week number) of a date (cut to 8 characters) and
// the last date ("YYYYMMDD") of that week, the week ending on
// ConfigWeekEndDay.
void WeekIdFor(std::string_view date, std::string& lastDate, std::string& weekID);
// The last date of the week a week ID (cut to 8 characters) names.
void LastDayOfWeekFor(std::string_view weekID, std::string& lastDate);

// The four numbers of the version the build put into a program file:
// major, minor, release and build. All 0 for a file that holds none or
// cannot be read.
void ReadFileVersion(std::string_view fileName, int& major, int& minor, int& release, int& build);

// "Version " and the program's major, minor and release numbers joined by
// "." (and the build number when it is not 0), read from the running
// program's file; empty when that file cannot be found.
std::string ProgramVersionText();

}  // namespace zintu::shell
