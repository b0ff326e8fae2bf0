#pragma once
// Include in a test that makes widgets: one QApplication for the whole test
// program (application_environment.h).
#include <QApplication>

#include "application_environment.h"

namespace zintu::testing {

inline ::testing::Environment* const qtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment<QApplication>);

}  // namespace zintu::testing
