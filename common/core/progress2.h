#pragma once
// The second progress dialog: the progress within one table (the export of
// a large table, a long scroll), shown beside the overall one.
#include <cstdint>
#include <string_view>

#include "common/core/progress_dialog.h"

namespace zintu::common {

inline constexpr int progress2Dialog = 2;

// As StartProgressDialog, StepProgressDialog and StopProgressDialog.
void Progress2Start(std::string_view caption, std::int32_t position, std::int32_t maximum);
void Progress2Step(std::int32_t position, bool& cancelled);
void Progress2Stop();

class Progress2Scope : public ProgressDialogScope {
public:
    Progress2Scope(std::string_view caption, std::int32_t position, std::int32_t maximum)
        : ProgressDialogScope(progress2Dialog, caption, position, maximum)
    {
    }
};

}  // namespace zintu::common
