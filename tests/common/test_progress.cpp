// The first progress dialog, and the two dialogs side by side.
#include <string>

#include <gtest/gtest.h>

#include "common/core/progress.h"
#include "common/core/progress2.h"
#include "support/scripted_dialogs.h"

namespace zintu::common {
namespace {

using testing::ScriptedDialogs;

// The scripted first dialog's top-left corner is 201, 301.
constexpr int questionX = 201 + 18;
// Questions are expected 18 to the right of the first dialog's left edge and 54 above its top.
constexpr int questionY = 301 - 54;

// The start position 250 is clamped to the maximum 100, the caption is cut to 50 characters, and
// each step is clamped into 0 to 100 without aborting.
TEST(Progress, TheGaugeStaysWithinZeroAndTheMaximum)
{
    struct Case {
        int position;
        int shown;
    };
    const Case cases[] = {{0, 0}, {40, 40}, {100, 100}, {101, 100}, {5000, 100}, {-1, 0}};
    ScriptedDialogs dialogs;
    ProgressStart(std::string(51, 'x'), 250, 100);
    EXPECT_EQ(std::string(50, 'x'), dialogs.progress(1).caption);
    EXPECT_EQ(100, dialogs.progress(1).position) << "a start past the maximum shows a full gauge";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        bool aborted = false;
        ProgressStep(c.position, aborted);
        EXPECT_EQ(c.shown, dialogs.progress(1).position);
        EXPECT_FALSE(aborted);
    }
    ProgressStop();
    EXPECT_FALSE(dialogs.progress(1).visible);
}

// Cancel at poll 2 is answered No and the run goes on; Cancel at poll 4 is answered Yes, and
// aborted stays true from then on; the press at poll 5 must ask nothing, which verifyDone checks,
// since only two questions are scripted.
TEST(Progress, CancelAnsweredNoThenYesAndASecondCancelAsksNothing)
{
    ScriptedDialogs dialogs;
    dialogs.expectConfirm(questionX, questionY, "Cancel this Process?", false);
    dialogs.expectConfirm(questionX, questionY, "Cancel this Process?", true);
    dialogs.pressCancelAt(1, 2);
    dialogs.pressCancelAt(1, 4);
    dialogs.pressCancelAt(1, 5);  // after Yes: no question

    ProgressStart("Exporting Hours", 0, 10);
    const bool expected[] = {false, false, false, true, true, true};
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        bool aborted = false;
        ProgressStep(step, aborted);
        EXPECT_EQ(expected[step - 1], aborted);
    }
    EXPECT_TRUE(dialogs.progress(1).visible) << "the dialog stays until its caller stops it";
    ProgressStop();
    dialogs.verifyDone();
}

// The second dialog's question is placed from its own corner, 202, 302; both scopes must hide
// their dialogs when the exception unwinds them.
TEST(Progress, TheTwoDialogsKeepTheirOwnStateAndStopOnEveryPath)
{
    ScriptedDialogs dialogs;
    dialogs.expectConfirm(202 + 18, 302 - 54, "Cancel this Process?", true);
    dialogs.pressCancelAt(2, 1);
    try {
        ProgressScope overall("Exporting Projects", 0, 4);
        Progress2Scope table("Task", 0, 2000);
        EXPECT_TRUE(dialogs.progress(1).visible);
        EXPECT_TRUE(dialogs.progress(2).visible);
        bool tableCancelled = false;
        Progress2Step(1, tableCancelled);
        EXPECT_TRUE(tableCancelled);
        bool overallCancelled = false;
        ProgressStep(1, overallCancelled);
        EXPECT_FALSE(overallCancelled) << "a cancel of one dialog is not the other's";
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(dialogs.progress(1).visible);
    EXPECT_FALSE(dialogs.progress(2).visible);
}

}  // namespace
}  // namespace zintu::common
