/*
 * Ties the shared progress routines to dialog number 1, the overall gauge, and passes every
 * argument on unchanged.
 */
#include "common/core/progress.h"

namespace zintu::common {

void ProgressStart(std::string_view caption, std::int32_t position, std::int32_t maximum)
{
    StartProgressDialog(progressDialog, caption, position, maximum);
}

// The flag is only raised and never cleared here, so a caller's earlier true stays.
void ProgressStep(std::int32_t position, bool& aborted) { StepProgressDialog(progressDialog, position, aborted); }

void ProgressStop() { StopProgressDialog(progressDialog); }

}  // namespace zintu::common
