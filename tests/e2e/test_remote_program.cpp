// The remote control's driver keeps each answer with its own command, even
// when the program answers one of them after the ask has given up.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "remote_program.h"

namespace zintu::testing {
namespace {

using namespace std::chrono_literals;

// A program that answers each line with the line itself, the first one late.
TEST(RemoteProgramTest, AnAnswerThatComesTooLateIsNotTakenForTheNextOne)
{
    const std::string script = "read line; sleep 1; echo \"$line\"; while read line; do echo \"$line\"; done";
    RemoteProgram echo("/bin/sh", {"-c", script}, "/nonexistent");
    EXPECT_EQ("", echo.ask("first", 100ms)) << "the first answer comes after a second";
    EXPECT_EQ("second", echo.ask("second"));
    EXPECT_EQ("third", echo.ask("third"));
}

}  // namespace
}  // namespace zintu::testing
