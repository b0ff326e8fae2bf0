// Each of the five reports run from File > Print into the preview and saved
// there as a PDF through Qt's real save dialog. On an X server: the
// offscreen platform leaves no window active once a file dialog has
// accepted, so no key or click would reach the preview afterwards.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "command_output.h"
#include "office_fixture.h"

namespace zintu::testing {
namespace {

using ReportsRoad = OfficeTest;

TEST_F(ReportsRoad, EveryReportGoesIntoThePreviewAndIsSavedAsPdf)
{
    const std::string project = one(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID LIMIT 1");
    auto zintu = start();
    ASSERT_TRUE(zintu->clickMenu("File"));
    zintu->waitFor("window", [](const std::string& a) { return a.find("|QMenu") != std::string::npos; });
    ASSERT_TRUE(zintu->clickMenu("Print"));
    ASSERT_EQ("BoxRepMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxRepMgrForm")));

    const char* const reports[] = {"Project Hours", "Time Card by Task", "Time Card by Type", "Work Hours Log",
                                   "Hours Analysis"};
    for (const char* report : reports) {
        SCOPED_TRACE(report);
        ASSERT_TRUE(zintu->clickButton(report));
        if (std::string(report) == "Project Hours") {
            ASSERT_TRUE(zintu->click("ProjIDEdit"));
            zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ProjIDEdit", 0) == 0; });
            ASSERT_TRUE(zintu->key("Ctrl+a"));
            ASSERT_TRUE(zintu->type(project));
            zintu->waitForText("ProjIDEdit", [&](const std::string& t) { return t == project; });
        }
        ASSERT_TRUE(zintu->press("OKButton"));
        const std::string preview = zintu->waitForWindow("RPPreviewForm", std::chrono::seconds(120));
        ASSERT_EQ("RPPreviewForm", RemoteProgram::nameOf(preview)) << zintu->boxes();
        EXPECT_EQ(0u, zintu->text("PageLabel").rfind("Page 1 of ", 0)) << zintu->text("PageLabel");

        const std::string pdf = (root / (std::string(report) + ".pdf")).string();
        ASSERT_TRUE(zintu->click("SBSavePdf"));
        const std::string dialog =
            zintu->waitFor("window", [](const std::string& a) { return a.find("|QFileDialog") != std::string::npos; });
        ASSERT_NE(std::string::npos, dialog.find("|QFileDialog")) << dialog;
        ASSERT_TRUE(zintu->key("Ctrl+a"));
        ASSERT_TRUE(zintu->type(pdf));
        ASSERT_TRUE(zintu->key("Return"));
        ASSERT_EQ("RPPreviewForm", RemoteProgram::nameOf(zintu->waitForWindow("RPPreviewForm")));
        EXPECT_EQ("0", zintu->boxes());
        // Written once the dialog has closed; waited for with a bound.
        for (int tries = 0; tries < 500 && !(std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0);
             ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(std::filesystem::exists(pdf));
        const std::string text = commandOutput("pdftotext '" + pdf + "' - 2>&1");
        EXPECT_FALSE(text.find_first_not_of(" \n\f") == std::string::npos) << "the PDF holds text";
        if (std::string(report) == "Project Hours") EXPECT_NE(std::string::npos, text.find(project)) << text;

        ASSERT_TRUE(zintu->click("CloseButton"));
        ASSERT_EQ("BoxRepMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxRepMgrForm")));
    }
    ASSERT_TRUE(zintu->press("CloseButton"));
    ASSERT_TRUE(zintu->waitForMainWindow());
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

}  // namespace
}  // namespace zintu::testing
