/*
 * Fills the About window with the program's fixed texts, plus a driver name and the database it
 * uses, chosen by the configuration's driver mode: an alias for SQL, none for files, or else the
 * shared data directory. The constructor adds the two value rows, and FormShow sets their texts.
 */
#include "dravel/window/about_form.h"

#include <QLabel>

#include "platform/qt_text/qt_text.h"
#include "pelk/text.h"

namespace zintu::dravel {

namespace {

// Also true for an empty alias, so an unset alias shows as "Untitled" rather than as a blank name.
bool allDotsOrBlanks(std::string_view text)
{
    for (char c : text)
        if (c != '.' && c != ' ') return false;
    return true;
}

}  // namespace

// The configuration is held by reference, so FormShow reads the data directory as it stands when
// called, even after the path was changed.
TAboutForm::TAboutForm(const common::Configuration& configuration, QWidget* parent)
    : AboutFrame("About Zintu Project Management System, Data Utility Program", QSize(445, 159), parent),
      configuration_(configuration)
{
    DriverLabel = addValueRow("Driver:", "DriverLabel");
    DatabaseLabel = addValueRow("Database:", "DatabaseLabel");
}

void TAboutForm::FormShow()
{
    showProgram("Zintu Project Management System");
    VersionLabel->setText("32 Bit, Version 1.0.0");
    NoticeLabel->setText("Table maintenance and recovery");

    switch (configuration_.DriverMode()) {
    case 1: {
        DriverLabel->setText("SQL");
        const std::string_view alias = configuration_.BDEAlias().view();
        if (allDotsOrBlanks(alias)) {
            DatabaseLabel->setText("Untitled");
        } else {
            const pelk::Text<33> shown = "BDEAliasName=" + std::string(alias);
            DatabaseLabel->setText(platform::toQt(shown.view()));
        }
        break;
    }
    case 2:
        DriverLabel->setText("FILE");
        DatabaseLabel->setText("N/A");
        break;
    // Any mode but 1 or 2, 0 included, lands here and shows the data directory as a path.
    default:
        DriverLabel->setText("STANDARD");
        DatabaseLabel->setText(platform::pathToQt(configuration_.ShareDir().view()));
        break;
    }
}

}  // namespace zintu::dravel
