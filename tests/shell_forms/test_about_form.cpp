/*
 * Tests the about form, both as a modal dialog and as a splash screen, through the labels it shows
 * for the program, its file, the data and the user, along with the RightsText and fileDateText
 * helpers. The fixture points the configuration's share at a fixed path and gives the environment
 * a user and a log file. ScriptedDialogs stands in for the person: when a dialog with the expected
 * title is run through platform::dialogs(), it calls back so the test can read the open form and
 * close it. The splash test shows the form with the gauge instead of the button and expects the
 * same labels, refreshed each time the form is shown.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include "common/gui/about_form.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "qt_application.h"
#include "scripted_dialogs.h"
#include "zintu/shell/forms/about_form.h"
#include "zintu/shell/env/configuration.h"
#include "zintu/shell/env/pelk_env.h"

namespace zintu::shell {
namespace {

// The defaulted == lets a single comparison check all eight labels.
struct Labels {
    std::string product, version, executable, fileDate, driver, database, logFile, userInfo;
    bool operator==(const Labels&) const = default;
};

Labels labelsOf(const TAboutForm& about)
{
    return {about.ProductNameLabel->text().toStdString(), about.VersionLabel->text().toStdString(),
            about.ExecutableLabel->text().toStdString(),  about.FileDateLabel->text().toStdString(),
            about.DriverLabel->text().toStdString(),      about.DatabaseLabel->text().toStdString(),
            about.LogFileLabel->text().toStdString(),     about.UserInfoLabel->text().toStdString()};
}

class AboutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        configuration.setShareDir("/data/office/");
        env.IniUserID = "Alice";
        env.LogFile = "/data/office/Zintu.log";
    }

    ZintuConfiguration configuration;
    TPelk_Env env;
    testing::ScriptedDialogs person;
};

TEST_F(AboutTest, ModalAboutShowsTheProgramTheDataAndTheUser)
{
    TAboutForm about(configuration, &env);
    EXPECT_EQ(QSize(557, 251), about.size());
    Labels shown;
    // The callback reads the labels while the dialog is open, then clicks OK and returns the
    // result, which is why runModal gives Accepted.
    person.expectDialog("About Pelk Work Management Program", [&](QDialog& dialog) {
        auto& form = static_cast<TAboutForm&>(dialog);
        EXPECT_TRUE(form.OKButton->isVisible());
        EXPECT_FALSE(form.Gauge->isVisible());
        shown = labelsOf(form);
        form.OKButton->click();
        return dialog.result();
    });
    EXPECT_EQ(QDialog::Accepted, platform::dialogs().runModal(about));

    EXPECT_EQ("Pelk Work Management Program", shown.product);
    EXPECT_EQ(ProgramVersionText(), shown.version);
    EXPECT_EQ(QCoreApplication::applicationFilePath().toStdString(), shown.executable);
    EXPECT_EQ(common::fileDateText(shown.executable), shown.fileDate);
    // The 20 characters are the date, two blanks and the time.
    EXPECT_EQ(20u, shown.fileDate.size()) << shown.fileDate;  // MM/DD/YYYY  HH:MM AM
    EXPECT_EQ("STANDARD", shown.driver);
    EXPECT_EQ("/data/office/", shown.database);
    EXPECT_EQ("/data/office/Zintu.log", shown.logFile);
    // The user ID is followed by RightsText for the environment's rights.
    EXPECT_EQ("Alice SRWD", shown.userInfo);
    EXPECT_EQ("OK   ", about.OKButton->text().toStdString());
}

TEST_F(AboutTest, TheSplashShowsTheSameLabelsAndEveryShowingRefreshesThem)
{
    TAboutForm about(configuration, &env);
    about.OKButton->hide();
    about.Gauge->show();
    about.show();
    const Labels splash = labelsOf(about);
    about.hide();
    about.Gauge->hide();
    about.OKButton->show();

    Labels modal;
    person.expectDialog("About Pelk Work Management Program", [&](QDialog& dialog) {
        modal = labelsOf(static_cast<TAboutForm&>(dialog));
        return QDialog::Rejected;
    });
    platform::dialogs().runModal(about);
    EXPECT_EQ(splash, modal);

    // Changing the user and showing the form again must update the label without building a new
    // form.
    env.IniUserID = "Bob";
    about.show();
    EXPECT_EQ("Bob SRWD", about.UserInfoLabel->text().toStdString());
    about.hide();
}

TEST(RightsText, FollowsTheRights)
{
    // R is always present. The first flag adds W and the second adds D, while S appears in these
    // cases only when all three are set.
    EXPECT_EQ(" SRWD", RightsText(true, true, true));
    EXPECT_EQ(" RWD", RightsText(true, true, false));
    EXPECT_EQ(" RW", RightsText(true, false, true));
    EXPECT_EQ(" R", RightsText(false, false, false));
}

TEST(FileDateText, DateTwoBlanksAndTimeOrNothing)
{
    // A missing file gives an empty string. Otherwise the text has '/' at index 2, two blanks at
    // 10 and 11, and ':' at 14.
    EXPECT_EQ("", common::fileDateText("/no/such/file"));
    const std::string text = common::fileDateText(QCoreApplication::applicationFilePath().toStdString());
    ASSERT_EQ(20u, text.size());
    EXPECT_EQ('/', text[2]);
    EXPECT_EQ("  ", text.substr(10, 2));
    EXPECT_EQ(':', text[14]);
}

}  // namespace
}  // namespace zintu::shell
