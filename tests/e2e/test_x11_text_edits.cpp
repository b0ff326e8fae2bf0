// Path and search edits of the real program on an X server keep every
// character, and a box that names a file shows it as chosen: a path holding
// characters beyond the stored texts' pasted into Print Setup's "Output
// file" and kept in the setting; such a file chosen through the file
// dialog; "Ω" searched for in the help window.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "office_fixture.h"

namespace zintu::testing {
namespace {

const std::string tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC";  // "東京"
const std::string omega = "\xCE\xA9";                  // "Ω"

class TextEditsOnXServer : public OfficeTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(onOwnXServer());
        // Prints go into a file, so that Print Setup shows its name.
        std::filesystem::create_directories(std::filesystem::path(settings) / "Pelk");
        std::ofstream ini(std::filesystem::path(settings) / "Pelk" / "Zintu.ini", std::ios::binary);
        ini << "[Zintu]\nPrintToFile=" << (root / "first.pdf").string() << "\n";
    }

    std::string settingsText()
    {
        std::ifstream in(std::filesystem::path(settings) / "Pelk" / "Zintu.ini", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // File > Print Setup by the mouse, its "Output file" edit ready.
    static void openPrintSetup(RemoteProgram& zintu)
    {
        ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(zintu));
        ASSERT_TRUE(zintu.clickMenu("File"));
        zintu.waitFor("window", [](const std::string& a) { return a.find("|QMenu") != std::string::npos; });
        ASSERT_TRUE(zintu.clickMenu("Print Setup"));
        ASSERT_EQ("PrinterSetupDialog", RemoteProgram::nameOf(zintu.waitForWindow("PrinterSetupDialog")));
        ASSERT_EQ("1", zintu.waitFor("enabled filename", [](const std::string& a) { return a == "1"; }));
    }

    // OK in Print Setup, and the box it gives: the file now printed to.
    static void expectPrintingTo(RemoteProgram& zintu, const std::string& file)
    {
        ASSERT_TRUE(zintu.clickButton("OK"));
        const std::string box = zintu.waitForBox();
        EXPECT_NE(std::string::npos, box.find("|Now printing reports to the file " + file + ".|")) << box;
        ASSERT_TRUE(zintu.key("Return"));
        ASSERT_TRUE(zintu.waitForMainWindow());
    }

    static std::string printToFileSetting(const std::string& file) { return "PrintToFile=" + file + "\n"; }
};

TEST_F(TextEditsOnXServer, APathPastedIntoTheOutputFileIsKeptAndStoredAsChosen)
{
    const std::string file = (root / ("out/" + tokyo + ".pdf")).string();
    std::filesystem::create_directories(root / "out");
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(openPrintSetup(*zintu));
    ASSERT_TRUE(zintu->click("filename"));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("filename|", 0) == 0; });
    ASSERT_TRUE(zintu->key("Ctrl+a"));
    ASSERT_TRUE(zintu->setClipboard(file));
    ASSERT_TRUE(zintu->key("Ctrl+v"));
    EXPECT_EQ(file, zintu->waitForText("filename", [&](const std::string& t) { return t == file; }));
    EXPECT_EQ("0", zintu->boxes());
    ASSERT_NO_FATAL_FAILURE(expectPrintingTo(*zintu, file));
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
    EXPECT_NE(std::string::npos, settingsText().find(printToFileSetting(file))) << settingsText();
}

TEST_F(TextEditsOnXServer, AFileChosenThroughTheFileDialogIsNamedAsChosen)
{
    const std::string file = (root / (tokyo + ".pdf")).string();
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(openPrintSetup(*zintu));
    ASSERT_TRUE(zintu->click("fileBrowser"));
    ASSERT_NO_FATAL_FAILURE(chooseFile(*zintu, file));
    ASSERT_EQ("PrinterSetupDialog", RemoteProgram::nameOf(zintu->waitForWindow("PrinterSetupDialog")));
    EXPECT_EQ(file, zintu->waitForText("filename", [&](const std::string& t) { return t == file; }));
    ASSERT_NO_FATAL_FAILURE(expectPrintingTo(*zintu, file));
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
    EXPECT_NE(std::string::npos, settingsText().find(printToFileSetting(file))) << settingsText();
}

TEST_F(TextEditsOnXServer, TheHelpWindowSearchesForAnyCharacter)
{
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(*zintu));
    ASSERT_TRUE(zintu->key("F1"));
    ASSERT_EQ("HelpWindow", RemoteProgram::nameOf(zintu->waitForWindow("HelpWindow")));
    ASSERT_TRUE(zintu->click("SearchEdit"));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("SearchEdit|", 0) == 0; });
    ASSERT_TRUE(zintu->type(omega + "mega"));
    EXPECT_EQ(omega + "mega", zintu->waitForText("SearchEdit", [](const std::string& t) { return t == omega + "mega"; }));
    EXPECT_EQ("0", zintu->boxes());
    ASSERT_TRUE(zintu->key("Return"));
    zintu->settle();
    EXPECT_EQ("0", zintu->boxes());
    EXPECT_EQ(omega + "mega", zintu->text("SearchEdit"));
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

}  // namespace
}  // namespace zintu::testing
