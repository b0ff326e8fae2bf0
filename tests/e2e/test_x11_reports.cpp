// Each of the five reports run from File > Print into the preview and saved
// there as a PDF through Qt's real save dialog. On an X server: the
// offscreen platform leaves no window active once a file dialog has
// accepted, so no key or click would reach the preview afterwards.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "command_output.h"
#include "office_fixture.h"

namespace zintu::testing {
namespace {

using ReportsRoad = OfficeTest;

// Whether the file is there and ends with the end-of-file mark of a PDF.
bool wholePdf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t mark = bytes.rfind("%%EOF");
    return mark != std::string::npos && bytes.find_first_not_of("\r\n", mark + 5) == std::string::npos;
}

TEST_F(ReportsRoad, EveryReportGoesIntoThePreviewAndIsSavedAsPdf)
{
    const std::string project = one(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID LIMIT 1");
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(*zintu));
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
        ASSERT_NO_FATAL_FAILURE(chooseFile(*zintu, pdf));
        ASSERT_EQ("RPPreviewForm", RemoteProgram::nameOf(zintu->waitForWindow("RPPreviewForm")));
        EXPECT_EQ("0", zintu->boxes());
        // Written once the dialog has closed; waited for, with a bound, until
        // the file ends as a whole PDF does.
        for (int tries = 0; tries < 1500 && !wholePdf(pdf); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(wholePdf(pdf)) << pdf;
        const std::string text = commandOutput("pdftotext '" + pdf + "' - 2>&1");
        EXPECT_FALSE(text.find_first_not_of(" \n\f") == std::string::npos) << "the PDF holds text";
        if (std::string(report) == "Project Hours") {
            EXPECT_NE(std::string::npos, text.find(project)) << text;
        }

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
