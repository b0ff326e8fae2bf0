// The report painter: a page store drawn to a PDF file (checked with
// pdftotext and pdfinfo) and to an image.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <QGuiApplication>

#include "platform/report_canvas/report_canvas.h"
#include "platform/report_canvas/report_painter.h"
#include "tests/support/command_output.h"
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

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return zintu::testing::runAllTests();
}
