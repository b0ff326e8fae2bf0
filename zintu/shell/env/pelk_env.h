#pragma once
// The environment object of the main program: one per run, owned by the
// application. It holds the user's rights, the count option of list fetches,
// the week's last day for the calendar, the ini file's user ID and the log
// file name shown in About, the default extension of the main window's file
// dialogs; it may re-point the data directories to those of the ini file's
// [Path] section, and it tells the user of the database errors that the
// table units catch.
#include <string>
#include <string_view>
#include <vector>

#include "pelk/text.h"
#include "zintu/operations/operations.h"
#include "zintu/shell/env/configuration.h"
#include "zintu/storage/storage.h"

namespace zintu::shell {

class TPelk_Env : public storage::DbErrorReport, public operations::OperationsEnvironment {
public:
    // Defaults only: reads no file and re-points nothing.
    TPelk_Env();
    // Reads the arguments and the program's ini file (the program file's
    // path with the extension ".ini", whatever CONFIG= named), re-points
    // the data directories the [Path] section names (before any window loads
    // rows), installs itself as the storage's report of database errors and
    // becomes AppEnv. The configuration and the storage outlive it.
    TPelk_Env(ZintuConfiguration& configuration, storage::Storage& storage, const std::vector<std::string>& arguments,
              std::string_view programFile);
    ~TPelk_Env() override;
    TPelk_Env(const TPelk_Env&) = delete;
    TPelk_Env& operator=(const TPelk_Env&) = delete;

    bool BusyFlag = false;
    // Every user has every right; the windows test them all the same.
    const bool CanWrite = true;
    const bool CanDelete = true;
    const bool CanSupervise = true;
    // On: list fetches count the rows of their group.
    const bool ListCountOption = true;
    pelk::Text<20> IniUserID{"Pelk"};
    int WeekEndDay = ZintuConfiguration::ConfigWeekEndDay;
    pelk::Text<255> LogFile{"Zintu.log"};
    pelk::Text<3> Extension{"DAT"};

    // A table write took place (true), or an import has ended (false).
    void SetBusy(bool value) { BusyFlag = value; }

    // The error box at the top left of the screen (10, 10); "|" starts a new
    // line. Returns when the user has closed it, and raises nothing itself.
    void ReportDbError(std::string_view text) override;

    // What the data operations read of it.
    bool listCountOption() const override { return ListCountOption; }

    // The ini file this object read ("" for the defaults-only object).
    const std::string& IniFileName() const { return iniFileName_; }

private:
    storage::Storage* storage_ = nullptr;
    std::string iniFileName_;
};

// The environment object of the run; null before it is created and after it
// is destroyed. Windows do not read it: the run hands them the object.
inline TPelk_Env* AppEnv = nullptr;

// What a window reads of the environment object it was given. A window built
// without one (by a test or a tool) reads the defaults: every right granted,
// the week ending on the configuration's last day.
const TPelk_Env& EnvironmentOrDefaults(const TPelk_Env* environment);

}  // namespace zintu::shell
