// The plain printing of a fixed-pitch text (the invoice text): pages of as
// many lines as fit between the margins, each line indented to 1.0 in, sent
// to the printer chosen in Print Setup.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <gtest/gtest.h>

#include "reports/recording_printer.h"
#include "support/qt_application.h"
#include "support/scratch_directory.h"
#include "support/temporary_settings.h"
#include "zintu/shell/layouts/layouts.h"

namespace zintu::reports {
namespace {

std::vector<std::string> numberedLines(int count)
{
    std::vector<std::string> lines;
    for (int line = 1; line <= count; ++line) lines.push_back("Line " + std::to_string(line));
    return lines;
}

TEST(TextPrint, FillsEachPageBetweenTheRaisedMargins)
{
    struct Case {
        const char* name;
        platform::PageMargins unprintable;
        double top;
        int linesPerPage;
    };
    // Courier New 10 takes 1.15 x 10 pt a line: 9 in of Letter between
    // margins of 1.0 in hold 56 lines; a top margin raised to 1.5 in, 53.
    const Case cases[] = {
        {"printer margins inside 1.0 in", {0.25, 0.25, 0.25, 0.25}, 1.0, 56},
        {"a printer's top margin of 1.5 in", {0.25, 1.5, 0.25, 0.25}, 1.5, 53},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const platform::PageStore store = TextPageStore(numberedLines(150), row.unprintable);
        const int pages = (150 + row.linesPerPage - 1) / row.linesPerPage;
        ASSERT_EQ(static_cast<std::size_t>(pages), store.pages.size());
        int line = 0;
        for (int page = 0; page < pages; ++page) {
            const std::vector<platform::DrawOp>& ops = store.pages[static_cast<std::size_t>(page)].ops;
            ASSERT_EQ(static_cast<std::size_t>(std::min(row.linesPerPage, 150 - line)), ops.size())
                << "page " << page + 1;
            EXPECT_DOUBLE_EQ(row.top, ops.front().y);
            for (const platform::DrawOp& op : ops) {
                ++line;
                EXPECT_EQ("Line " + std::to_string(line), op.text);
                EXPECT_DOUBLE_EQ(1.0, op.x);
                EXPECT_DOUBLE_EQ(8.0, op.width);
                EXPECT_EQ("Courier New", op.font.name);
                EXPECT_EQ(10, op.font.size);
            }
        }
        EXPECT_EQ(150, line);
    }
}

TEST(TextPrint, GoesStraightToThePrinterOfPrintSetup)
{
    testing::TemporarySettings settings;
    shell::SaveLayoutEnabled = true;
    shell::WriteRegistryText("Zintu", "Zintu", "Printer", "Front Desk");
    shell::SaveLayoutEnabled = false;
    RecordingPrinter printer;
    std::string error;
    EXPECT_TRUE(PrintTextLines(numberedLines(60), shell::StoredPrinterChoice(), error));
    EXPECT_EQ("Front Desk", printer.askedMargins);
    EXPECT_EQ("Front Desk", printer.printerName);
    EXPECT_EQ(2, printer.pageCount);
    EXPECT_EQ((std::vector<PrintRun>{{1, 2, 1, 1}}), printer.runs);
}

// The print to a PDF file chosen in Print Setup wins over a printer's name
// kept from before, and the file holds every page.
TEST(TextPrint, GoesIntoThePdfFileChosenInPrintSetup)
{
    testing::TemporarySettings settings;
    testing::ScratchDirectory files;
    const std::string pdf = files.path() + "invoice.pdf";
    shell::SaveLayoutEnabled = true;
    shell::StorePrinterChoice({"Front Desk", QString::fromStdString(pdf)});
    shell::SaveLayoutEnabled = false;
    std::string error;
    ASSERT_TRUE(PrintTextLines(numberedLines(60), shell::StoredPrinterChoice(), error)) << error;
    std::ifstream in(pdf, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(0u, text.str().rfind("%PDF", 0));
    EXPECT_NE(std::string::npos, text.str().find("/Count 2")) << "two pages";
}

}  // namespace
}  // namespace zintu::reports
