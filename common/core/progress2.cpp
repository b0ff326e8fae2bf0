/*
 * Ties the shared progress routines to dialog number 2, the per-table gauge, and passes every
 * argument on unchanged.
 */
#include "common/core/progress2.h"

namespace zintu::common {

void Progress2Start(std::string_view caption, std::int32_t position, std::int32_t maximum)
{
    StartProgressDialog(progress2Dialog, caption, position, maximum);
}

// A cancelled flag that is already true stays true; a step never lowers it.
void Progress2Step(std::int32_t position, bool& cancelled) { StepProgressDialog(progress2Dialog, position, cancelled); }

void Progress2Stop() { StopProgressDialog(progress2Dialog); }

}  // namespace zintu::common
