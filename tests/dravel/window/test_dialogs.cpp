/*
 * Checks the password form's title, fixed height and control positions, which are centred by half
 * of any width beyond 201. It then runs the form modally through scripted dialogs and checks
 * several things: text left in the edit is cleared when the form shows, typing is cut to eight
 * characters and upper-cased, and Return with the stored password accepts the form and leaves
 * Granted() true.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "window_fixture.h"

namespace zintu::dravel {
namespace {

TEST(PasswordForm, OpensEmptyAtItsPlaceAndTakesEightCharactersInUpperCase)
{
    QTemporaryDir settings;
    MaintenancePassword password(settings.path().toStdString() + "/Zintu.ini");
    ASSERT_TRUE(password.set(kPassword));
    TPasswordForm form(password);
    EXPECT_EQ("Enter Password", form.windowTitle());
    // Wider than designed where the title needs it (the X test reads the
    // title bar); the designed controls keep their places about the middle.
    EXPECT_EQ(98, form.height());
    ASSERT_GE(form.width(), 201);
    // A form 221 wide gives a shift of 10, so the label's left edge sits at 78.
    const int shift = (form.width() - 201) / 2;
    EXPECT_EQ(QRect(shift + 68, 4, 80, 20), form.Label1->geometry());
    EXPECT_EQ(QRect(shift + 73, 28, 55, 24), form.PasswordEdit->geometry());
    EXPECT_EQ(QRect(shift + 6, 64, 89, 29), form.CancelButton->geometry());
    EXPECT_EQ(QRect(shift + 104, 64, 89, 29), form.OKButton->geometry());
    EXPECT_EQ("Password", form.Label1->text());
    EXPECT_EQ("Cancel", form.CancelButton->text());
    EXPECT_EQ("OK", form.OKButton->text());

    // Text is put in before the form runs, so the empty check inside the script shows the form
    // clears the edit on opening.
    form.PasswordEdit->setText("LEFTOVER");
    testing::ScriptedDialogs person;
    person.expectDialog("Enter Password", [&](QDialog& dialog) {
        EXPECT_EQ(QPoint(412, 80), dialog.pos());
        EXPECT_TRUE(form.PasswordEdit->text().isEmpty());
        QTest::keyClicks(form.PasswordEdit, "abcd efghij");
        // Eleven characters are typed, space included; only the first eight are kept.
        EXPECT_EQ("ABCD EFG", form.PasswordEdit->text()) << "at most 8, typed letters upper-cased";
        form.PasswordEdit->clear();
        QTest::keyClicks(form.PasswordEdit, "abcdefgh");
        EXPECT_EQ(kPassword, form.PasswordEdit->text());
        screenshot(form, "password");
        QTest::keyClick(form.PasswordEdit, Qt::Key_Return);
        // Return is handled before the script returns, so result() already holds the outcome that
        // runModal passes back below.
        return dialog.result();
    });
    EXPECT_EQ(QDialog::Accepted, platform::dialogs().runModal(form));
    EXPECT_TRUE(form.Granted());
}

}  // namespace
}  // namespace zintu::dravel
