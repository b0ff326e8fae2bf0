#pragma once
// Runs part of a test without root's rights. Root may write a read-only file
// and enter a locked directory, so a test of what such a file or directory
// does would prove nothing where the tests run as root (as CI does). As root,
// the body runs in a child process that has given up root for the user
// "nobody"; its failures print there and fail the test here. As any other
// user the body simply runs. Files the body uses must be made by the body
// itself (or be open to everyone), since the child can reach nothing else.
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>

#include <gtest/gtest.h>

namespace zintu::testing {

inline void runUnprivileged(const std::function<void()>& body)
{
    if (::geteuid() != 0) {
        body();
        return;
    }
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1) << "fork failed";
    if (child == 0) {
        int code = 0;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) {
            std::fprintf(stderr, "could not give up root's rights\n");
            code = 2;
        } else {
            try {
                body();
                code = ::testing::Test::HasFailure() ? 1 : 0;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "exception: %s\n", e.what());
                code = 3;
            }
        }
        std::fflush(nullptr);
        // No exit handlers: the child owns none of the parent's resources.
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(passed) << "the part run as user nobody failed (its messages are above); wait status " << status;
}

}  // namespace zintu::testing
