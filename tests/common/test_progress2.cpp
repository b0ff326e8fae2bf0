// The second progress dialog: what it shows, and the Cancel question.
#include <string>

#include <gtest/gtest.h>

#include "common/core/progress2.h"
#include "support/scripted_dialogs.h"

namespace zintu::common {
namespace {

using testing::ScriptedDialogs;

// The scripted dialog's top-left corner is 202, 302: the question sits 18 to
// the right of its left edge and 54 above its top.
constexpr int questionX = 202 + 18;
constexpr int questionY = 302 - 54;

TEST(Progress2, StartShowsTheCaptionCutTo50AndTheGaugeAndStopHidesIt)
{
    ScriptedDialogs dialogs;
    Progress2Start(std::string(60, 'c'), 3, 80);
    const auto& shown = dialogs.progress(2);
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.caption, std::string(50, 'c'));
    EXPECT_EQ(shown.position, 3);
    EXPECT_EQ(shown.maximum, 80);
    EXPECT_FALSE(dialogs.progress(1).visible);

    bool cancelled = false;
    Progress2Step(81, cancelled);
    EXPECT_EQ(dialogs.progress(2).position, 80) << "a position past the maximum shows a full gauge";
    Progress2Step(-5, cancelled);
    EXPECT_EQ(dialogs.progress(2).position, 0);
    EXPECT_FALSE(cancelled);

    Progress2Stop();
    EXPECT_FALSE(dialogs.progress(2).visible);
}

TEST(Progress2, CancelAnsweredYesHoldsUntilTheNextStartAndAsksOnce)
{
    ScriptedDialogs dialogs;
    dialogs.expectConfirm(questionX, questionY, "Cancel this Process?", true);
    dialogs.pressCancelAt(2, 2);
    dialogs.pressCancelAt(2, 3);  // pressed again after Yes: no second question

    Progress2Start("Scrolling...", 0, 10);
    const bool expected[] = {false, true, true, true};
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        bool cancelled = false;
        Progress2Step(step, cancelled);
        EXPECT_EQ(cancelled, expected[step - 1]);
    }
    dialogs.verifyDone();

    // A new start clears the flag.
    Progress2Start("Scrolling...", 0, 10);
    bool cancelled = false;
    Progress2Step(1, cancelled);
    EXPECT_FALSE(cancelled);
    Progress2Stop();
}

TEST(Progress2, CancelAnsweredNoGoesOnAndATrueArgumentStaysTrue)
{
    ScriptedDialogs dialogs;
    dialogs.expectConfirm(questionX, questionY, "Cancel this Process?", false);
    dialogs.expectConfirm(questionX, questionY, "Cancel this Process?", true);
    dialogs.expectConfirm(questionX, questionY, "Cancel this Process?", false);
    // Presses count from each start: the first poll of both runs, the third of the first.
    dialogs.pressCancelAt(2, 1);
    dialogs.pressCancelAt(2, 3);

    Progress2Start("Processing...", 0, 5);
    bool cancelled = false;
    Progress2Step(1, cancelled);
    EXPECT_FALSE(cancelled) << "No leaves the operation running";
    Progress2Step(2, cancelled);
    EXPECT_FALSE(cancelled);
    Progress2Step(3, cancelled);
    EXPECT_TRUE(cancelled);

    Progress2Start("Processing...", 0, 5);
    bool alreadyCancelled = true;  // answered No below
    Progress2Step(1, alreadyCancelled);
    EXPECT_TRUE(alreadyCancelled) << "a true argument stays true whatever the dialog says";
    Progress2Stop();
}

}  // namespace
}  // namespace zintu::common
