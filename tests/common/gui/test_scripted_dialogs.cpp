/*
 * Tests ScriptedDialogs, which stands in for the dialog seam. Expectations for boxes, questions
 * and dialogs are queued in order, and each one shown is matched against the next and answered as
 * scripted. A box, question or dialog that was not queued, or that comes out of order, raises a
 * non-fatal gtest failure naming what was shown. verifyDone reports expectations that were never
 * met.
 */
#include <QDialog>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "common/core/message_boxes.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "qt_application.h"
#include "scripted_dialogs.h"

namespace zintu::common {
namespace {

using platform::YesNoAll;
using testing::ScriptedDialogs;

TEST(ScriptedDialogs, BoxesQuestionsAndDialogsAreAnsweredInTheirOrder)
{
    ScriptedDialogs script;
    QDialog dialog;
    dialog.setWindowTitle("Enter Password");
    bool shownWhileAnswered = false;
    // Each expect call returns the script, so the whole order is queued in one chain.
    script.expectConfirm(300, 120, "Go on?", true)
        .expectDialog("Enter Password",
                      [&](QDialog& shown) {
                          shownWhileAnswered = shown.isVisible();
                          // A box shown while a dialog's script runs is matched too; it uses the
                          // error expectation queued after the dialog.
                          ErrorBoxAt(335, 100, "Invalid Password");
                          shown.accept();
                          return shown.result();
                      })
        .expectError(335, 100, "Invalid Password")
        .expectYesNoAll(200, 134, "Line one\r\nLine two", YesNoAll::All)
        .expectYesNoAll(200, 134, "Again", YesNoAll::Yes)
        .expectYesNoAll(200, 134, "Once more", YesNoAll::No);

    EXPECT_TRUE(AskYesNoAt(300, 120, "Go on?"));
    EXPECT_EQ(QDialog::Accepted, platform::dialogs().runModal(dialog));
    // The dialog is visible while its script runs and hidden afterwards.
    EXPECT_TRUE(shownWhileAnswered);
    EXPECT_FALSE(dialog.isVisible());
    bool all = false;
    EXPECT_TRUE(AskYesNoAllAt(200, 134, "Line one|Line two", all));
    EXPECT_TRUE(all) << "All sets the flag";
    EXPECT_TRUE(AskYesNoAllAt(200, 134, "Again", all));
    EXPECT_TRUE(all) << "Yes leaves it";
    EXPECT_FALSE(AskYesNoAllAt(200, 134, "Once more", all));
    EXPECT_FALSE(all) << "No clears it";
    EXPECT_EQ(1, script.dialogsShown());
    // The count is five, for the confirm, the error and three Yes/No/All questions; the dialog is
    // counted apart by dialogsShown.
    EXPECT_EQ(5u, script.shown().size());
}

TEST(ScriptedDialogs, AnythingUnexpectedFailsTheTest)
{
    ScriptedDialogs script;
    QDialog dialog;
    dialog.setWindowTitle("About");
    // EXPECT_NONFATAL_FAILURE needs exactly one non-fatal failure whose message contains the given
    // text.
    EXPECT_NONFATAL_FAILURE(InfoBoxAt(1, 2, "Surprise"), "unexpected Info box at 1,2: \"Surprise\"");
    // An unexpected dialog is answered Rejected.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QDialog::Rejected, platform::dialogs().runModal(dialog)),
                            "unexpected dialog \"About\"");
    bool all = true;
    EXPECT_NONFATAL_FAILURE(AskYesNoAllAt(1, 2, "Sure?", all), "unexpected Yes/No/All question");
    // An unexpected question clears the flag.
    EXPECT_FALSE(all);

    script.expectInfo(1, 2, "Expected");
    // The mismatched Info expectation is used up, so verifyDone below reports only the dialog.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QDialog::Rejected, platform::dialogs().runModal(dialog)),
                            "expected Info box \"Expected\", shown dialog \"About\"");
    script.expectDialog("About", [](QDialog& shown) { return shown.result(); });
    EXPECT_NONFATAL_FAILURE(script.verifyDone(), "expected dialog \"About\" never shown");
}

}  // namespace
}  // namespace zintu::common
