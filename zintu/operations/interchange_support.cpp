/*
 * Turns the platform dialogs' busy cursor on when a BusyCursor is built and off when destroyed.
 */
#include "zintu/operations/interchange_support.h"

#include "platform/dialog_seam/dialog_seam.h"

namespace zintu::operations::interchange {

BusyCursor::BusyCursor() { platform::dialogs().setBusyCursor(true); }

BusyCursor::~BusyCursor() { platform::dialogs().setBusyCursor(false); }

}  // namespace zintu::operations::interchange
