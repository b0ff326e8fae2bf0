// Each of the five reports run from File > Print into the preview and saved
// there as a PDF through Qt's real save dialog; a print without a printer;
// a typed page list printed
// into the Print Setup file through the real file dialog and question. On
// an X server: the
// offscreen platform leaves no window active once a file dialog has
// accepted, so no key or click would reach the preview afterwards.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "command_output.h"
#include "office_fixture.h"
#include "pdf_pages.h"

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

// File > Print by the mouse, once the main window is the active one.
void openReportManager(RemoteProgram& zintu)
{
    ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(zintu));
    ASSERT_TRUE(zintu.clickMenu("File"));
    zintu.waitFor("window", [](const std::string& a) { return a.find("|QMenu") != std::string::npos; });
    ASSERT_TRUE(zintu.clickMenu("Print"));
    ASSERT_EQ("BoxRepMgrForm", RemoteProgram::nameOf(zintu.waitForWindow("BoxRepMgrForm")));
}

TEST_F(ReportsRoad, EveryReportGoesIntoThePreviewAndIsSavedAsPdf)
{
    const std::string project = one(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID LIMIT 1");
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(openReportManager(*zintu));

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
        // Written, the box names the file; Enter closes it.
        const std::string saved = zintu->waitForBox();
        EXPECT_NE(std::string::npos, saved.find("The report was saved as " + pdf + ".")) << saved;
        ASSERT_TRUE(wholePdf(pdf)) << pdf;
        ASSERT_TRUE(zintu->key("Return"));
        ASSERT_EQ("RPPreviewForm", RemoteProgram::nameOf(zintu->waitForWindow("RPPreviewForm")));
        EXPECT_EQ("0", zintu->boxes());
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

// Print on a machine without a printer, and none chosen in Print Setup:
// the box names the ways that work, and the preview stays for them. Qt's
// painter writes nothing on standard error.
TEST_F(ReportsRoad, APrintWithoutAPrinterNamesTheWaysThatWork)
{
    // A machine with a printer would print here.
    if (!commandOutput("lpstat -a 2>/dev/null").empty()) GTEST_SKIP() << "a printer is installed: a print would go out";
    RemoteProgram::Options options;
    options.errorsFile = (root / "errors.txt").string();
    auto zintu = start({}, options);
    ASSERT_NO_FATAL_FAILURE(openReportManager(*zintu));
    ASSERT_TRUE(zintu->clickButton("Work Hours Log"));
    ASSERT_TRUE(zintu->press("OKButton"));
    ASSERT_EQ("RPPreviewForm", RemoteProgram::nameOf(zintu->waitForWindow("RPPreviewForm", std::chrono::seconds(120))))
        << zintu->boxes();
    ASSERT_TRUE(zintu->click("SBPrint"));
    const std::string box = zintu->waitForBox();
    EXPECT_NE(std::string::npos, box.find("The printer could not be started.")) << box;
    EXPECT_NE(std::string::npos, box.find("Choose an output file in Print Setup, or use Save PDF in the preview."))
        << box;
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_EQ("RPPreviewForm", RemoteProgram::nameOf(zintu->waitForWindow("RPPreviewForm")));
    EXPECT_EQ("0", zintu->boxes());
    ASSERT_TRUE(zintu->click("CloseButton"));
    ASSERT_EQ("BoxRepMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxRepMgrForm")));
    ASSERT_TRUE(zintu->press("CloseButton"));
    ASSERT_TRUE(zintu->waitForMainWindow());
    ASSERT_EQ("ok", zintu->ask("close"));
    const RemoteProgram::Ending ending = zintu->end();
    EXPECT_EQ(0, ending.code);
    EXPECT_EQ(std::string::npos, ending.errors.find("QPainter")) << ending.errors;
}

// Prints go into a file (Print Setup) that holds an earlier print. The
// preview's Print asks for the file, offering that one; keeping the earlier
// print (No) leaves the preview open, and the list "1-2" printed into another
// file gives one file of both pages.
TEST_F(ReportsRoad, APageListPrintedIntoAFileKeepsEveryPageAndNoEarlierPrint)
{
    const std::string project =
        one(database, "SELECT ProjID FROM Action GROUP BY ProjID ORDER BY count(*) DESC, ProjID LIMIT 1");
    const std::string setupFile = (root / "setup.pdf").string();
    const std::string other = (root / "pages.pdf").string();
    {
        std::ofstream earlier(setupFile, std::ios::binary);
        earlier << "an earlier print";
        std::filesystem::create_directories(std::filesystem::path(settings) / "Pelk");
        std::ofstream ini(std::filesystem::path(settings) / "Pelk" / "Zintu.ini", std::ios::binary);
        ini << "[Zintu]\nPrintToFile=" << setupFile << "\n";
    }
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(openReportManager(*zintu));
    ASSERT_TRUE(zintu->clickButton("Project Hours"));
    ASSERT_TRUE(zintu->click("ProjIDEdit"));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ProjIDEdit", 0) == 0; });
    ASSERT_TRUE(zintu->key("Ctrl+a"));
    ASSERT_TRUE(zintu->type(project));
    zintu->waitForText("ProjIDEdit", [&](const std::string& t) { return t == project; });
    ASSERT_TRUE(zintu->clickButton("All Hours in Project"));
    ASSERT_TRUE(zintu->press("OKButton"));
    ASSERT_EQ("RPPreviewForm", RemoteProgram::nameOf(zintu->waitForWindow("RPPreviewForm", std::chrono::seconds(120))));
    const std::string pages = zintu->text("PageLabel");
    ASSERT_EQ(0u, pages.rfind("Page 1 of ", 0)) << pages;
    const int count = std::stoi(pages.substr(10));
    ASSERT_GE(count, 2) << "the project's report has two pages at least";

    ASSERT_TRUE(zintu->click("AllPagesChkBx"));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("FirstPageEdit", 0) == 0; });
    ASSERT_TRUE(zintu->key("Ctrl+a"));
    ASSERT_TRUE(zintu->type("1-2"));
    zintu->waitForText("FirstPageEdit", [](const std::string& t) { return t == "1-2"; });

    // The file dialog offers the Print Setup file; Enter takes it, and the
    // question whether to replace the earlier print is answered No.
    ASSERT_TRUE(zintu->click("SBPrint"));
    const std::string dialog =
        zintu->waitFor("window", [](const std::string& a) { return a.find("|QFileDialog") != std::string::npos; });
    ASSERT_NE(std::string::npos, dialog.find("|Print to File|")) << dialog;
    EXPECT_EQ("setup.pdf", zintu->waitForText("fileNameEdit", [](const std::string& t) { return t == "setup.pdf"; }));
    ASSERT_TRUE(zintu->key("Return"));
    const std::string question = zintu->waitForBox();
    EXPECT_NE(std::string::npos, question.find(setupFile + " already exists.\\nReplace it?")) << question;
    ASSERT_TRUE(zintu->key("Escape"));
    ASSERT_EQ("RPPreviewForm", RemoteProgram::nameOf(zintu->waitForWindow("RPPreviewForm")));
    EXPECT_EQ("0", zintu->boxes());

    // Printed into another file: both pages, one file, named in a box.
    ASSERT_TRUE(zintu->click("SBPrint"));
    ASSERT_NO_FATAL_FAILURE(chooseFile(*zintu, other));
    const std::string printed = zintu->waitForBox();
    EXPECT_NE(std::string::npos, printed.find("The report was printed into " + other + ".")) << printed;
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_EQ("BoxRepMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxRepMgrForm")));
    for (int tries = 0; tries < 1500 && !wholePdf(other); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(wholePdf(other)) << other;
    EXPECT_EQ(2, pdfPageCount(other));
    const std::vector<std::string> texts = pdfPageTexts(other);
    ASSERT_EQ(2u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find("Project Hours Report: Project " + project)) << texts[0];
    for (int page = 1; page <= 2; ++page) {
        const std::string& text = texts[static_cast<std::size_t>(page - 1)];
        EXPECT_NE(std::string::npos, text.find("Page " + std::to_string(page) + " of " + std::to_string(count)))
            << text;
    }
    std::ifstream kept(setupFile, std::ios::binary);
    EXPECT_EQ("an earlier print", std::string(std::istreambuf_iterator<char>(kept), {}));

    ASSERT_TRUE(zintu->press("CloseButton"));
    ASSERT_TRUE(zintu->waitForMainWindow());
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// The invoice text's Print in the project invoice manager a billing opens,
// by the mouse: without a printer the box names Print Setup alone (this
// window has no preview to save from); into the Print Setup file, the box
// names the file, which holds the whole text.
TEST_F(ReportsRoad, AnInvoiceTextPrintNamesPrintSetupOrTheFileItWentInto)
{
    if (!commandOutput("lpstat -a 2>/dev/null").empty()) GTEST_SKIP() << "a printer is installed: a print would go out";
    const std::string setupFile = (root / "invoice.pdf").string();
    for (const bool intoFile : {false, true}) {
        SCOPED_TRACE(intoFile ? "into the Print Setup file" : "without a printer");
        if (intoFile) {
            std::filesystem::create_directories(std::filesystem::path(settings) / "Pelk");
            std::ofstream ini(std::filesystem::path(settings) / "Pelk" / "Zintu.ini", std::ios::binary);
            ini << "[Zintu]\nPrintToFile=" << setupFile << "\n";
        }
        RemoteProgram::Options options;
        options.errorsFile = (root / "errors.txt").string();
        auto zintu = start({}, options);
        ASSERT_NO_FATAL_FAILURE(openFirstProject(*zintu));
        ASSERT_NO_FATAL_FAILURE(openTheBillingsCalendar(*zintu));
        ASSERT_TRUE(zintu->click("OKButton"));
        ASSERT_EQ("BoxPrjInvMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxPrjInvMgrForm")));

        ASSERT_TRUE(zintu->click("PrintButton"));
        if (intoFile) {
            // The file dialog offers the Print Setup file; Enter takes it.
            zintu->waitFor("window", [](const std::string& a) { return a.find("|QFileDialog") != std::string::npos; });
            zintu->waitForText("fileNameEdit", [](const std::string& t) { return t == "invoice.pdf"; });
            ASSERT_TRUE(zintu->key("Return"));
        }
        const std::string box = zintu->waitForBox();
        if (intoFile) {
            EXPECT_NE(std::string::npos, box.find("The invoice text was printed into " + setupFile + ".")) << box;
            EXPECT_TRUE(wholePdf(setupFile)) << setupFile;
        } else {
            EXPECT_NE(std::string::npos, box.find("The printer could not be started.\\nChoose an output file in "
                                                  "Print Setup, on the main window's File menu."))
                << box;
            EXPECT_EQ(std::string::npos, box.find("Save PDF")) << box;
        }
        ASSERT_TRUE(zintu->key("Return"));
        ASSERT_EQ("BoxPrjInvMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxPrjInvMgrForm")));
        EXPECT_EQ("0", zintu->boxes());
        ASSERT_TRUE(zintu->press("OKButton"));
        ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
        ASSERT_TRUE(zintu->press("CancelButton"));
        ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
        ASSERT_EQ("ok", zintu->ask("close"));
        const RemoteProgram::Ending ending = zintu->end();
        EXPECT_EQ(0, ending.code);
        EXPECT_EQ(std::string::npos, ending.errors.find("QPainter")) << ending.errors;
    }
}

}  // namespace
}  // namespace zintu::testing
