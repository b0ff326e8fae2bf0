// The report painter: a page store drawn to a PDF file (checked with
// pdftotext and pdfinfo) and to an image.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "platform/report_canvas/report_canvas.h"
#include "platform/report_canvas/report_painter.h"
#include "tests/support/command_output.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_outcome.h"

using namespace zintu::platform;

namespace {

using zintu::testing::commandOutput;

PageStore twoPages()
{
    ReportCanvas canvas;
    canvas.SetFooter([](ReportCanvas& report) {
        report.GotoSectionBottom();
        report.SetFont("Arial", 9);
        report.PrintRight("Page " + std::string(ReportCanvas::PageNumberPlaceholder) + " of " +
                              std::string(ReportCanvas::PageCountPlaceholder),
                          8.0);
    });
    canvas.SetFont("Arial", 10);
    canvas.SetTab(1.0, TabJustify::Left, 0.8);
    canvas.SetTab(std::nullopt, TabJustify::Right, 0.6, BoxLeft | BoxTop | BoxBottom, 20);
    canvas.PrintLn("\tFirst\t12:45");
    canvas.NewPage();
    canvas.SetFontColor(0x0000ff);
    canvas.PrintLn("\tSecond\t\x80" "5");  // the euro sign of the single-byte texts
    return canvas.Finish();
}

}  // namespace

TEST(ReportPainter, PdfHoldsEveryPageAndItsText)
{
    zintu::testing::ScratchDirectory scratch;
    const std::string path = scratch.path() + "report.pdf";
    std::string error;
    ASSERT_TRUE(WritePageStorePdf(twoPages(), QString::fromStdString(path), &error)) << error;
    const std::string info = commandOutput("pdfinfo '" + path + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
    const std::string text = commandOutput("pdftotext -layout '" + path + "' -");
    EXPECT_NE(text.find("First"), std::string::npos) << text;
    EXPECT_NE(text.find("12:45"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 1 of 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 2 of 2"), std::string::npos) << text;
    EXPECT_NE(text.find("\xE2\x82\xAC" "5"), std::string::npos) << text;
}

TEST(ReportPainter, PdfToAMissingDirectoryFailsWithAText)
{
    zintu::testing::ScratchDirectory scratch;
    std::string error;
    EXPECT_FALSE(WritePageStorePdf(twoPages(), QString::fromStdString(scratch.path() + "none/report.pdf"), &error));
    EXPECT_FALSE(error.empty());
}

// A disk that fills while the PDF is written: the write fails with a text,
// and nothing half written is left under the name: no file where there was
// none, and the file it would have replaced byte for byte as it was.
TEST(ReportPainter, PdfThatCannotBeWrittenWholeLeavesNothingHalfWritten)
{
    const std::string before(4096, 'x');
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "replacing a file" : "a new file");
        zintu::testing::ScratchDirectory scratch;
        const std::filesystem::path path = scratch.path() + "report.pdf";
        if (existed) std::ofstream(path, std::ios::binary) << before;
        std::string error;
        bool written = true;
        {
            const zintu::testing::FileSizeLimit full(1024);
            written = WritePageStorePdf(twoPages(), QString::fromStdString(path.string()), &error);
        }
        EXPECT_FALSE(written);
        EXPECT_NE(error.find("Cannot write " + path.string() + ": not all of it could be written"), std::string::npos)
            << error;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(existed ? std::vector<std::string>{"report.pdf"} : std::vector<std::string>{}, left);
        if (existed) {
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(before, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
}

TEST(ReportPainter, ImageShowsShadeTextAndLines)
{
    const PageStore store = twoPages();
    const double dpi = 100;
    const QImage image = RenderReportPage(store, 0, dpi);
    EXPECT_EQ(image.width(), 850);
    EXPECT_EQ(image.height(), 1100);
    // Inside the shaded cell, away from its text: 20 % grey.
    const QColor shade = image.pixelColor(static_cast<int>(1.85 * dpi), static_cast<int>(0.52 * dpi));
    EXPECT_EQ(shade.red(), 204);
    // The cell's left line is black.
    EXPECT_LT(image.pixelColor(static_cast<int>(1.8 * dpi), static_cast<int>(0.58 * dpi)).red(), 128);
    // Some dark pixels where "First" is written.
    int dark = 0;
    for (int x = 100; x < 140; ++x)
        for (int y = 50; y < 66; ++y)
            if (image.pixelColor(x, y).lightness() < 128) ++dark;
    EXPECT_GT(dark, 10);
    // A page past the last is blank.
    EXPECT_EQ(RenderReportPage(store, 5, dpi).pixelColor(100, 55), QColor(Qt::white));
}

// Hours figures in the right-justified cells of the reports' layouts, two
// cells side by side: at any size an office reaches, each figure stays in
// its own cell, a blank's width at least from the one before it, instead of
// running into it.
TEST(ReportPainter, AFigureWiderThanItsCellStaysInsideIt)
{
    struct Layout {
        const char* name;
        double fontSize;
        double width;
    };
    const Layout layouts[] = {
        {"Project Hours totals", 10, 0.6},
        {"time card totals", 10, 0.5},
        {"Work Hours Log totals", 8, 0.4},
        {"Hours Analysis", 10, 1.5},
    };
    zintu::testing::ScratchDirectory scratch;
    for (const Layout& layout : layouts) {
        for (const char* figure : {"9:00", "168:00", "10000:00", "33349:00", "999999:00"}) {
            SCOPED_TRACE(std::string(layout.name) + " " + figure);
            ReportCanvas canvas;
            canvas.SetFont("Arial", layout.fontSize);
            canvas.SetTab(1.0, TabJustify::Right, layout.width);
            canvas.SetTab(std::nullopt, TabJustify::Right, layout.width);
            canvas.PrintLn(std::string("\t") + figure + "\t" + figure);
            const std::string path = scratch.path() + "figures.pdf";
            std::string error;
            ASSERT_TRUE(WritePageStorePdf(canvas.Finish(), QString::fromStdString(path), &error)) << error;
            const std::vector<zintu::testing::PdfWord> words = zintu::testing::pdfWords(path);
            ASSERT_EQ(2u, words.size());
            const double blank = 0.278 * layout.fontSize;
            for (int cell = 0; cell < 2; ++cell) {
                const zintu::testing::PdfWord& word = words[static_cast<std::size_t>(cell)];
                EXPECT_EQ(figure, word.text);
                const double left = 72 * (1.0 + cell * layout.width);
                const double right = left + 72 * layout.width;
                EXPECT_LE(word.xMax, right + 0.5) << "cell " << cell;
                EXPECT_GE(word.xMin, left + blank - 0.5) << "cell " << cell;
            }
        }
    }
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return zintu::testing::runAllTests();
}
