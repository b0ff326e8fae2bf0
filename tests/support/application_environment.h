#pragma once
// One application of class App for the whole test program, made before the
// first test and destroyed after the last one. Tests run headless
// (QT_QPA_PLATFORM=offscreen, set by CTest).
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace zintu::testing {

template <class App>
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app_ = std::make_unique<App>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[8] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<App> app_;
};

}  // namespace zintu::testing
