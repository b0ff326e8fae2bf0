// The help window: topics opened by name, the contents, the search, and a
// page for every topic the program names.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "support/qt_application.h"
#include "support/wait_bound.h"
#include "zintu/shell/help/help_window.h"

namespace zintu::shell {
namespace {

TEST(HelpWindow, OpensTheMainWindowAndAFieldByName)
{
    HelpWindow window;
    // showTopic records the name as the current topic; the title checked comes from the page the
    // browser loaded.
    window.showTopic("Window_Main");
    EXPECT_EQ("Window_Main", window.currentTopic().toStdString());
    EXPECT_EQ("Main Window", window.browser()->documentTitle().toStdString());
    EXPECT_TRUE(window.browser()->toPlainText().contains("Actions lists the time entries of one day"));

    window.showTopic("Table_Task_IsBillable");
    EXPECT_EQ("Task: Is Billable", window.browser()->documentTitle().toStdString());
    EXPECT_TRUE(window.browser()->toPlainText().contains("billed hours of its actions are 0000"));

    // Its link leads to the window the field belongs to, and Back returns.
    window.browser()->setSource(QUrl("qrc:/help/pages/Window_BxTask.html"));
    EXPECT_EQ("Task Manager", window.browser()->documentTitle().toStdString());
    window.browser()->backward();
    EXPECT_EQ("Table_Task_IsBillable", window.currentTopic().toStdString());
}

TEST(HelpWindow, ContentsListsEveryTopicAndAnUnknownTopicSaysSo)
{
    HelpWindow window;
    EXPECT_EQ("Contents", window.currentTopic().toStdString()) << "a new window opens on the contents";
    const QString html = window.browser()->toHtml();
    // Every listed topic except Contents itself needs a link on the contents page.
    for (const QString& topic : HelpTopics()) {
        if (topic == "Contents") continue;
        SCOPED_TRACE(topic.toStdString());
        EXPECT_TRUE(html.contains("pages/" + topic + ".html"));
    }

    // An unknown name gets a page that quotes the name back.
    window.showTopic("Window_NoSuchForm");
    EXPECT_TRUE(window.browser()->toPlainText().contains("There is no help on \"Window_NoSuchForm\"."));
}

TEST(HelpWindow, SearchFindsThePagesHoldingEveryWord)
{
    struct Case {
        const char* words;
        std::vector<std::string> some;  // among the results
        std::size_t count;              // 0: any number
    };
    // Words match regardless of case and spacing, and a page must hold every word. "purchase
    // order" finds exactly one page, and an empty query finds none.
    const Case cases[] = {
        {"billable", {"Table_Task_IsBillable", "Window_BxAction"}, 0},
        {"BILLABLE  yellow", {"Window_BxAction"}, 0},
        {"purchase order", {"Table_Proj_PO"}, 1},
        {"xylophone", {}, 0},
        {"", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        const QStringList found = SearchHelp(c.words);
        for (const std::string& topic : c.some) EXPECT_TRUE(found.contains(QString::fromStdString(topic))) << topic;
        // A count of 0 leaves the number of results unchecked, and an empty list of expected
        // topics demands no results at all.
        if (c.count) {
            EXPECT_EQ(c.count, static_cast<std::size_t>(found.size()));
        }
        if (c.some.empty()) {
            EXPECT_TRUE(found.isEmpty());
        }
    }

    // In the window: "Search ()" opens the contents with the field ready,
    // and the words list their pages as links.
    HelpWindow window;
    window.show();
    window.showTopic("Window_Main");
    // startSearch moves to the contents even from another topic. Return in the field runs the
    // search and makes "Search" the current topic.
    window.startSearch();
    EXPECT_EQ("Contents", window.currentTopic().toStdString());
    QTest::keyClicks(window.searchEdit(), "purchase order");
    QTest::keyClick(window.searchEdit(), Qt::Key_Return);
    EXPECT_EQ("Search", window.currentTopic().toStdString());
    EXPECT_TRUE(window.browser()->toHtml().contains("pages/Table_Proj_PO.html"));
    // search() is called directly here, and the message quotes the words as typed, & included.
    window.search("xylophone & drums");
    EXPECT_TRUE(window.browser()->toPlainText().contains("No page holds \"xylophone & drums\"."));
}

TEST(HelpWindow, OneProgramWindowServesEveryRequest)
{
    // ShowHelpTopic and ShowHelpSearch both act on the one window that ProgramHelp returns; each
    // test that uses that window ends with CloseProgramHelp.
    ShowHelpTopic("Window_PickProjForm");
    HelpWindow& window = ProgramHelp();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ("Select Project from List", window.browser()->documentTitle().toStdString());
    ShowHelpSearch();
    EXPECT_EQ(&window, &ProgramHelp());
    EXPECT_EQ("Contents", window.currentTopic().toStdString());
    CloseProgramHelp();
}

TEST(HelpWindow, F1InAModalDialogGivesAWindowThatDialogDoesNotBlock)
{
    QDialog manager;
    QWindow* transient = nullptr;
    // The zero-delay timer fires inside manager.exec(), so the help is asked for while the dialog
    // is modal; accept then ends exec, and the checks run after it.
    QTimer::singleShot(0, [&] {
        ShowHelpTopic("Window_BxProj");
        transient = ProgramHelp().windowHandle()->transientParent();
        manager.accept();
    });
    manager.exec();
    // The help window's transient parent is the window of the dialog that was modal when help was
    // asked for.
    EXPECT_EQ(manager.windowHandle(), transient);
    CloseProgramHelp();
}

TEST(HelpWindow, EscapeClosesItWhereverTheFocusIs)
{
    HelpWindow& window = ProgramHelp();
    // Each pass shows the window again and waits for it to become active, because Escape in the
    // previous pass hid it.
    for (QWidget* focus : {static_cast<QWidget*>(window.browser()), static_cast<QWidget*>(window.searchEdit())}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        ShowHelpTopic("Window_Main");
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testing::willHappenWithinMs));
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    }
    CloseProgramHelp();
}

// Opened by F1 in a modal dialog, the help window closes on Escape and the
// dialog stays open.
TEST(HelpWindow, EscapeClosesItOverAModalDialog)
{
    QDialog picker;
    bool helpShown = false;
    bool helpHidden = false;
    QTimer::singleShot(0, [&] {
        ShowHelpTopic("Window_PickProjForm");
        HelpWindow& window = ProgramHelp();
        helpShown = QTest::qWaitForWindowActive(&window, testing::willHappenWithinMs);
        // The test does not set the focus; it takes whatever widget the application gave it and
        // checks that widget for null before sending the key.
        QWidget* focus = QApplication::focusWidget();
        EXPECT_NE(nullptr, focus);
        if (focus != nullptr) QTest::keyClick(focus, Qt::Key_Escape);
        // The flags are read only after exec returns; reject ends the picker's event loop.
        helpHidden = !window.isVisible();
        EXPECT_TRUE(picker.isVisible()) << "the dialog stays";
        picker.reject();
    });
    picker.exec();
    EXPECT_TRUE(helpShown);
    EXPECT_TRUE(helpHidden);
    CloseProgramHelp();
}

// Every topic a window of the program names, as a literal in its source,
// has its page; windows built later are checked as they come.
TEST(HelpWindow, EveryTopicTheProgramNamesHasItsPage)
{
    // Group 1 is the topic without its quotes. Only the .cpp and .h files under zintu in
    // ZINTU_SOURCE_DIR are read.
    const std::regex named("\"((Window|Table)_[A-Za-z0-9_]+)\"");
    std::set<std::string> topics;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(ZINTU_SOURCE_DIR) + "/zintu")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), named), end; it != end; ++it) topics.insert((*it)[1]);
    }
    for (const std::string& topic : topics) {
        SCOPED_TRACE(topic);
        EXPECT_TRUE(HelpTopicExists(QString::fromStdString(topic)));
    }

    // And every topic of the list has its page, with a title.
    const QStringList listed = HelpTopics();
    EXPECT_GE(listed.size(), 70);
    EXPECT_TRUE(listed.contains("Contents"));
    EXPECT_TRUE(listed.contains("Window_Main"));
    for (const QString& topic : listed) {
        SCOPED_TRACE(topic.toStdString());
        // Each listed topic needs at least one page resource, and that page must hold an h1 equal
        // to the topic's title, escaped for HTML and taken as UTF-8, so a title with & still
        // matches its page source.
        QFile page(":/help/pages/" + topic + ".html");
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        EXPECT_TRUE(page.readAll().contains("<h1>" + HelpTopicTitle(topic).toHtmlEscaped().toUtf8() + "</h1>"));
    }
}

}  // namespace
}  // namespace zintu::shell
