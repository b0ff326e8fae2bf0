// Boxes held while a write holds the database: they come afterwards, in
// their order, and a question is never asked before them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/core/message_boxes.h"
#include "support/scripted_dialogs.h"

namespace zintu::common {
namespace {

using testing::ScriptedDialogs;

// Collects the shown boxes' texts in display order, so whole sequences can be compared at once.
std::vector<std::string> shownTexts(const ScriptedDialogs& dialogs)
{
    std::vector<std::string> texts;
    for (const testing::ShownBox& box : dialogs.shown()) texts.push_back(box.text);
    return texts;
}

// Holders nest: only the outermost holder's end releases the held boxes, and a "|" in a text is
// shown as a CRLF line break.
TEST(MessageBoxes, BoxesHeldComeWhenTheLastHolderEndsInTheirOrder)
{
    ScriptedDialogs dialogs;
    dialogs.expectError(10, 10, "first");
    dialogs.expectInfo(100, 100, "second\r\nline");
    dialogs.expectInfo(100, 100, "after");
    {
        const BoxesAfterwards outer;
        ErrorBoxAt(10, 10, "first");
        {
            const BoxesAfterwards inner;
            InfoBoxAt(100, 100, "second|line");
        }
        EXPECT_TRUE(dialogs.shown().empty()) << "an inner holder's end shows nothing while an outer one lives";
    }
    EXPECT_EQ((std::vector<std::string>{"first", "second\r\nline"}), shownTexts(dialogs));
    InfoBoxAt(100, 100, "after");
    EXPECT_EQ(3u, dialogs.shown().size()) << "with no holder a box comes at once";
    dialogs.verifyDone();
}

// A question inside a holder first releases the boxes held before it, so two are shown by then,
// while "later" waits for the holder's end.
TEST(MessageBoxes, AQuestionComesAfterTheBoxesHeldBeforeIt)
{
    ScriptedDialogs dialogs;
    dialogs.expectError(10, 10, "refused");
    dialogs.expectConfirm(100, 100, "go on?", true);
    dialogs.expectError(10, 10, "later");
    {
        const BoxesAfterwards held;
        ErrorBoxAt(10, 10, "refused");
        EXPECT_TRUE(AskYesNoAt(100, 100, "go on?"));
        ErrorBoxAt(10, 10, "later");
        EXPECT_EQ(2u, dialogs.shown().size());
    }
    EXPECT_EQ((std::vector<std::string>{"refused", "go on?", "later"}), shownTexts(dialogs));
    dialogs.verifyDone();
}

}  // namespace
}  // namespace zintu::common
