#pragma once
// Include in place of qt_application.h in a test whose events must reach
// their handlers as the main program delivers them: every event under the
// guard, a paint without a box (common/gui/guarded_events.h).
#include "application_environment.h"
#include "common/gui/guarded_events.h"

namespace zintu::testing {

inline ::testing::Environment* const guardedApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment<common::GuardedApplication>);

}  // namespace zintu::testing
