#pragma once
// The first progress dialog: the overall progress of an export or import.
#include <cstdint>
#include <string_view>

#include "common/core/progress_dialog.h"

namespace zintu::common {

inline constexpr int progressDialog = 1;

// As StartProgressDialog, StepProgressDialog and StopProgressDialog.
void ProgressStart(std::string_view caption, std::int32_t position, std::int32_t maximum);
void ProgressStep(std::int32_t position, bool& aborted);
void ProgressStop();

class ProgressScope : public ProgressDialogScope {
public:
    ProgressScope(std::string_view caption, std::int32_t position, std::int32_t maximum)
        : ProgressDialogScope(progressDialog, caption, position, maximum)
    {
    }
};

}  // namespace zintu::common
