#pragma once
// Include in place of qt_application.h in a test whose events must reach
// their handlers as the main program delivers them: every event under the
// guard, a paint without a box (common/gui/guarded_events.h).
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

#include "common/gui/guarded_events.h"

namespace zintu::testing {

class GuardedApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        return events_.deliver(receiver, event, [&] { return QApplication::notify(receiver, event); });
    }

private:
    common::GuardedEvents events_;
};

class GuardedApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app_ = std::make_unique<GuardedApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[8] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<GuardedApplication> app_;
};

inline ::testing::Environment* const guardedApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuardedApplicationEnvironment);

}  // namespace zintu::testing
