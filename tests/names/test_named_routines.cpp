// Routines and forms known by their given names: the page list's text tests
// and cuts, the report's page head, the two progress dialogs and the version
// read from a program file.
#include <fstream>
#include <string>
#include <vector>

#include <QDialog>
#include <gtest/gtest.h>

#include "common/gui/progress_forms.h"
#include "common/gui/qt_dialogs.h"
#include "platform/report_canvas/report_canvas.h"
#include "qt_application.h"
#include "support/scratch_directory.h"
#include "zintu/reports/print/page_list.h"
#include "zintu/reports/bodies/report_run.h"
#include "zintu/shell/env/configuration.h"

namespace zintu {
namespace {

// Each case states the expected answer of all four text routines for one input, so a new input
// needs all four answers.
TEST(NamedRoutines, PageListTextTestsAndCuts)
{
    struct Case {
        std::string text;
        bool allBlanks;
        bool allDotsOrBlanks;
        std::string leadingTrimmed;
        std::string trailingTrimmed;
    };
    // "  1-3  " loses its two leading blanks to give "1-3  " and its two trailing blanks to give "
    // 1-3". An all-blank input trims from the front to one blank but from the back to nothing, at
    // any length up to 255. The expectations treat "..." as dots-or-blanks but ". ." as neither.
    const std::vector<Case> cases = {
        {"", true, true, "", ""},
        {"   ", true, true, " ", ""},
        {"...", false, true, "...", "..."},
        {". .", false, false, ". .", ". ."},
        {"  1-3  ", false, false, "1-3  ", "  1-3"},
        {std::string(255, ' '), true, true, " ", ""},
    };
    for (const Case& c : cases) {
        // Quoting the input makes blank-only inputs visible in a failure message.
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(c.allBlanks, reports::AllBlanks(c.text));
        EXPECT_EQ(c.allDotsOrBlanks, reports::AllDotsOrBlanks(c.text));
        EXPECT_EQ(c.leadingTrimmed, reports::TrimLeadingBlanks(c.text));
        EXPECT_EQ(c.trailingTrimmed, reports::TrimTrailingBlanks(c.text));
    }
}

// The page head is called on every page and prints nothing there.
TEST(NamedRoutines, RSPrintHeaderPrintsNothing)
{
    // Both reports get the same margins, font and two pages of text. The header callback is their
    // only difference, so equal page logs mean the header printed nothing.
    const auto pages = [](bool withHeader, int& heads) {
        platform::ReportCanvas canvas;
        canvas.SetMargins({1, 1, 1, 1});
        if (withHeader)
            canvas.SetHeader([&heads](platform::ReportCanvas& report) {
                // heads is captured by reference and lives outside the canvas, so it keeps the
                // count after Finish.
                ++heads;
                reports::RSPrintHeader(report);
            });
        canvas.SetFont("Arial", 10);
        canvas.PrintLn("first page");
        canvas.NewPage();
        canvas.PrintLn("second page");
        return platform::PageStoreLog(canvas.Finish());
    };
    int heads = 0;
    int none = 0;
    // none exists only because the lambda needs an int to bind.
    EXPECT_EQ(pages(false, none), pages(true, heads));
    // Two pages give exactly two header calls.
    EXPECT_EQ(2, heads);
}

class ProgressFormsTest : public ::testing::Test {
protected:
    common::QtDialogSeam seam;
    // Members are built in declaration order, so the seam exists before ScopedDialogs installs it
    // and outlives its removal.
    platform::ScopedDialogs installed{seam};
};

TEST_F(ProgressFormsTest, TheOverallAndTheTableProgressAreTheirOwnForms)
{
    seam.progressShow(1, "Exporting", 0, 10);
    seam.progressShow(2, "Exporting Proj", 0, 10);
    // dynamic_cast yields nullptr when dialog 1 or 2 is not of the expected form class. The
    // ASSERTs then stop the test before any dereference.
    auto* overall = dynamic_cast<common::TBoxProgressForm*>(seam.progressDialog(1));
    auto* table = dynamic_cast<common::TBoxProgressForm2*>(seam.progressDialog(2));
    ASSERT_NE(overall, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(QSize(434, 73), overall->size());
    EXPECT_EQ(QSize(433, 63), table->size());
    EXPECT_EQ("TBoxProgressForm", overall->objectName().toStdString());
    EXPECT_EQ("TBoxProgressForm2", table->objectName().toStdString());
    EXPECT_TRUE(overall->isVisible());
    EXPECT_TRUE(table->isVisible());
    // Both forms are hidden in the reverse order of showing, so none stays shown after the test.
    seam.progressHide(2);
    seam.progressHide(1);
}

// The version the build put into this program's file is read back from the
// file; a file without one reads as 0.0.0.0.
TEST(NamedRoutines, ReadFileVersionReadsTheBuildsVersionFromTheFile)
{
    struct Case {
        std::string file;
        std::vector<int> version;
    };
    testing::ScratchDirectory scratch;
    const std::string text = scratch.path() + "plain.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(text) << "no version here\n";
    const std::vector<Case> cases = {
        {"/proc/self/exe", {1, 0, 0, 0}},
        {text, {0, 0, 0, 0}},
        {scratch.path() + "missing", {0, 0, 0, 0}},
        {"/bin/sh", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Starting from -1 proves each of the four outputs is written, even for a missing file.
        std::vector<int> version(4, -1);
        shell::ReadFileVersion(c.file, version[0], version[1], version[2], version[3]);
        EXPECT_EQ(c.version, version);
    }
    // The text gives three of the four parts of the version read from the file.
    EXPECT_EQ("Version 1.0.0", shell::ProgramVersionText());
}

}  // namespace
}  // namespace zintu
