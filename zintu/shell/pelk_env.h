#pragma once
// The environment object of the main program: one per run, owned by the
// application. For now it carries the report of database errors that the
// table units catch; the rest of its state comes with the shell.
#include <string_view>

#include "zintu/storage/storage.h"

namespace zintu::shell {

class TPelk_Env : public storage::DbErrorReport {
public:
    TPelk_Env();
    ~TPelk_Env() override;
    TPelk_Env(const TPelk_Env&) = delete;
    TPelk_Env& operator=(const TPelk_Env&) = delete;

    // The error box at the top left of the screen (10, 10); "|" starts a new
    // line. Returns when the user has closed it, and raises nothing itself.
    void ReportDbError(std::string_view text) override;
};

}  // namespace zintu::shell
