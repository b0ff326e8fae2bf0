// The report layer's page store: tab stops, boxes and shade, lines left and
// page breaks, the footer and the page placeholders, and the text log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/report_canvas/report_canvas.h"

using namespace zintu::platform;

namespace {

// Picks the operations of one kind from one page of the finished store, in stored order; at()
// throws for a page the store lacks.
std::vector<DrawOp> opsOf(const PageStore& store, DrawOp::Kind kind, std::size_t page = 0)
{
    std::vector<DrawOp> found;
    for (const DrawOp& op : store.pages.at(page).ops)
        if (op.kind == kind) found.push_back(op);
    return found;
}

}  // namespace

TEST(ReportCanvas, TextGoesIntoEachStopWithItsJustification)
{
    struct Case {
        TabJustify justify;
        const char* name;
    };
    for (const Case& row : {Case{TabJustify::Left, "left"}, Case{TabJustify::Right, "right"},
                            Case{TabJustify::Center, "center"}}) {
        SCOPED_TRACE(row.name);
        ReportCanvas canvas;
        // The text op keeps the stop's left edge and width for all three justifications: x stays
        // 1.0, and the justification travels with the op instead of moving it.
        canvas.SetTab(1.0, row.justify, 0.8);
        canvas.PrintLn("\t08:30");
        const PageStore store = canvas.Finish();
        const auto texts = opsOf(store, DrawOp::Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "08:30");
        EXPECT_DOUBLE_EQ(texts[0].x, 1.0);
        EXPECT_DOUBLE_EQ(texts[0].width, 0.8);
        EXPECT_EQ(texts[0].justify, row.justify);
    }
}

TEST(ReportCanvas, StopWithoutPositionStartsWhereThePreviousEnds)
{
    ReportCanvas canvas;
    canvas.SetMargins({0.75, 0.5, 0.5, 0.5});
    // Stops without a position follow the one before: the first takes the left margin, 0.75; the
    // second is set at 1.0; the third starts at 1.0 + 0.8 = 1.8 and the fourth at 1.8 + 0.4 = 2.2.
    canvas.SetTab(std::nullopt, TabJustify::Left, 0.25);  // the first: at the left margin
    canvas.SetTab(1.0, TabJustify::Left, 0.8);
    canvas.SetTab(std::nullopt, TabJustify::Right, 0.4);
    canvas.SetTab(std::nullopt, TabJustify::Right, 0.6);
    canvas.PrintLn("\ta\tb\tc\td");
    const auto texts = opsOf(canvas.Finish(), DrawOp::Kind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_DOUBLE_EQ(texts[0].x, 0.75);
    EXPECT_DOUBLE_EQ(texts[1].x, 1.0);
    EXPECT_DOUBLE_EQ(texts[2].x, 1.8);
    EXPECT_DOUBLE_EQ(texts[3].x, 2.2);
}

TEST(ReportCanvas, PrintWithoutLineEndGoesOnWithTheNextStop)
{
    ReportCanvas canvas;
    canvas.SetTab(1.0, TabJustify::Left, 1.0);
    canvas.SetTab(std::nullopt, TabJustify::Right, 1.0);
    canvas.SetFontColor(0x0000ff);
    // Print leaves the line open, so the next tab moves to the second stop, at 1.0 + 1.0 = 2.0, on
    // the same line; each text op keeps the colour set when it was printed.
    canvas.Print("\tblue");
    canvas.SetFontColor(0x000000);
    canvas.PrintLn("\tblack");
    canvas.PrintLn("\tnext line");
    const auto texts = opsOf(canvas.Finish(), DrawOp::Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].font.colour, 0x0000ffu);
    EXPECT_DOUBLE_EQ(texts[1].x, 2.0);
    EXPECT_EQ(texts[1].font.colour, 0x000000u);
    EXPECT_DOUBLE_EQ(texts[1].y, texts[0].y);
    EXPECT_DOUBLE_EQ(texts[2].x, 1.0);
    EXPECT_GT(texts[2].y, texts[1].y);
}

TEST(ReportCanvas, BoxedStopsDrawTheirLinesAndShadeEvenWhenEmpty)
{
    ReportCanvas canvas;
    // The first cell spans 2.0 to 2.6, and the second starts where it ends, spanning 2.6 to 2.8;
    // each cell gets its shade and one line per boxed side, six in all, though the second holds no
    // text.
    canvas.SetTab(2.0, TabJustify::Right, 0.6, BoxLeft | BoxTop | BoxBottom, 20);
    canvas.SetTab(std::nullopt, TabJustify::Right, 0.2, BoxRight | BoxTop | BoxBottom, 20);
    canvas.PrintLn("\t12:45\t");
    const PageStore store = canvas.Finish();
    const auto shades = opsOf(store, DrawOp::Kind::Shade);
    ASSERT_EQ(shades.size(), 2u);
    EXPECT_EQ(shades[0].shade, 20);
    EXPECT_DOUBLE_EQ(shades[1].x, 2.6);
    EXPECT_DOUBLE_EQ(shades[1].width, 0.2);
    const auto lines = opsOf(store, DrawOp::Kind::Line);
    ASSERT_EQ(lines.size(), 6u);
    // The line stands at the default top margin of half an inch, and its boxes reach one line
    // height down.
    const double top = 0.5;
    const double bottom = 0.5 + canvas.LineHeight();
    // First cell: left, top, bottom.
    EXPECT_DOUBLE_EQ(lines[0].x, 2.0);
    EXPECT_DOUBLE_EQ(lines[0].x2, 2.0);
    EXPECT_DOUBLE_EQ(lines[1].y, top);
    EXPECT_DOUBLE_EQ(lines[1].x2, 2.6);
    EXPECT_DOUBLE_EQ(lines[2].y, bottom);
    // Second cell: top, right, bottom.
    EXPECT_DOUBLE_EQ(lines[4].x, 2.8);
    EXPECT_DOUBLE_EQ(lines[4].y2, bottom);
    EXPECT_EQ(opsOf(store, DrawOp::Kind::Text).size(), 1u);
}

TEST(ReportCanvas, LinesLeftCountsDownToAPageBreak)
{
    ReportCanvas canvas;  // Letter portrait, half-inch margins: 10 in of lines
    canvas.SetFont("Arial", 10);
    // The count is 10 in divided by one line height, rounded down: a 10-point line is 10 × 1.15 /
    // 72 ≈ 0.160 in, so full is 62.
    const int full = canvas.LinesLeft();
    EXPECT_EQ(full, static_cast<int>(10.0 / canvas.LineHeight()));
    canvas.PrintLn("one");
    EXPECT_EQ(canvas.LinesLeft(), full - 1);
    int printed = 1;
    // Printing stops with two lines left, so 60 lines are printed, and no page break has come by
    // itself.
    while (canvas.LinesLeft() >= 3) {
        canvas.PrintLn("row");
        ++printed;
    }
    EXPECT_EQ(printed, full - 2);
    EXPECT_EQ(canvas.CurrentPage(), 1);
    canvas.NewPage();
    EXPECT_EQ(canvas.CurrentPage(), 2);
    EXPECT_EQ(canvas.LinesLeft(), full);
    // A larger font leaves fewer lines.
    canvas.SetFont("Arial", 20);
    // At 20 points a line is about 0.319 in, so 10 in hold 31, below 62 / 2 + 1 = 32.
    EXPECT_LT(canvas.LinesLeft(), full / 2 + 1);
}

TEST(ReportCanvas, FooterOnEveryPageWithItsPlaceholdersResolved)
{
    ReportCanvas canvas;
    int footers = 0;
    // The footer runs once per page, three times here, and its placeholders come out as that
    // page's number and the page count.
    canvas.SetFooter([&](ReportCanvas& report) {
        ++footers;
        report.GotoSectionBottom();
        report.SetFont("Arial", 9);
        report.PrintRight("Page " + std::string(ReportCanvas::PageNumberPlaceholder) + " of " +
                              std::string(ReportCanvas::PageCountPlaceholder),
                          8.0);
    });
    canvas.SetFont("Arial", 10);
    canvas.PrintLn("first");
    canvas.NewPage();
    canvas.PrintLn("second");
    canvas.NewPage();
    canvas.PrintLn("third");
    const PageStore store = canvas.Finish();
    EXPECT_EQ(footers, 3);
    ASSERT_EQ(store.pages.size(), 3u);
    for (std::size_t page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const auto texts = opsOf(store, DrawOp::Kind::Text, page);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1].text, "Page " + std::to_string(page + 1) + " of 3");
        EXPECT_EQ(texts[1].justify, TabJustify::Right);
        // The footer line stands one 9-point line above the section bottom: with the default
        // half-inch bottom margin, 10.5 − 0.14375 ≈ 10.356.
        EXPECT_DOUBLE_EQ(texts[1].y, canvas.SectionBottom() - 9 * 1.15 / 72);
        EXPECT_EQ(texts[1].font.size, 9);
        // The footer's font does not leak into the page that follows.
        EXPECT_EQ(texts[0].font.size, 10);
    }
}

TEST(ReportCanvas, AnEmptyRunStillHasOnePage)
{
    ReportCanvas canvas;
    int footers = 0;
    // Finishing a run that printed nothing still gives one page, and the footer runs for it.
    canvas.SetFooter([&](ReportCanvas&) { ++footers; });
    EXPECT_EQ(canvas.Finish().pages.size(), 1u);
    EXPECT_EQ(footers, 1);
}

// The header runs as each page opens: what it prints stands at the top of
// the page, above the page's own lines, and its font does not leak.
TEST(ReportCanvas, HeaderAtTheTopOfEveryPage)
{
    ReportCanvas canvas;
    canvas.SetMargins({1, 1, 1, 1});
    int headers = 0;
    canvas.SetHeader([&](ReportCanvas& report) {
        ++headers;
        report.SetFont("Arial", 8);
        report.PrintLeft("head", 1.0);
        report.NewLine();
    });
    canvas.SetFont("Arial", 10);
    canvas.PrintLeft("first", 1.0);
    canvas.NewPage();
    canvas.PrintLeft("second", 1.0);
    const PageStore store = canvas.Finish();
    EXPECT_EQ(headers, 2);
    ASSERT_EQ(store.pages.size(), 2u);
    for (std::size_t page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        const auto texts = opsOf(store, DrawOp::Kind::Text, page);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, "head");
        // The header's line stands at the 1-inch top margin, and the page's own line follows one
        // 8-point line lower, in the 10-point font set before the header ran.
        EXPECT_DOUBLE_EQ(texts[0].y, 1.0);
        EXPECT_DOUBLE_EQ(texts[1].y, 1.0 + 8 * 1.15 / 72);
        EXPECT_EQ(texts[1].font.size, 10);
    }
}

TEST(ReportCanvas, MarginsRaisedToTheUnprintableOnes)
{
    ReportCanvas canvas;
    canvas.SetMargins({0.5, 0.25, 0.5, 0.1});
    canvas.SetUnprintableMargins({0.25, 0.3, 0.5, 0.4});
    // Each margin becomes the larger of itself and the unprintable one: left 0.5, top 0.3, right
    // 0.5, bottom 0.4; the section bottom is then 11 − 0.4 = 10.6.
    canvas.RaiseMarginsToUnprintable();
    EXPECT_DOUBLE_EQ(canvas.Margins().left, 0.5);
    EXPECT_DOUBLE_EQ(canvas.Margins().top, 0.3);
    EXPECT_DOUBLE_EQ(canvas.Margins().right, 0.5);
    EXPECT_DOUBLE_EQ(canvas.Margins().bottom, 0.4);
    EXPECT_DOUBLE_EQ(canvas.SectionBottom(), 10.6);
}

TEST(ReportCanvas, LandscapeSwapsThePageAndTheLogShowsEveryOperation)
{
    ReportCanvas canvas(PageOrientation::Landscape);
    canvas.SelectPrinter("Office");
    canvas.SetCopies(2);
    canvas.SetTab(4.5, TabJustify::Center, 0, BoxNone);
    canvas.SetTab(std::nullopt, TabJustify::Left, 1.0, BoxTop, 20);
    canvas.SetFont("Arial", 12);
    canvas.SetBold(true);
    canvas.PrintLn("\tTitle\tx");
    canvas.SetBold(false);
    canvas.SetUnderline(true);
    canvas.PrintLeft("left", 1.0);
    const PageStore store = canvas.Finish();
    EXPECT_DOUBLE_EQ(store.pageWidth, 11);
    // The zero-width centred stop sits at 4.5, and the boxed stop starts where it ends; its shade
    // is one 12-point line high, 12 × 1.15 / 72 ≈ 0.192, stored before its text and its top line
    // after, and PrintLeft then lands one line down, at 0.692.
    EXPECT_EQ(PageStoreLog(store),
              "pages 1 landscape 11x8.5 copies 2 printer \"Office\"\n"
              "page 1\n"
              "text 4.500 0.500 w0.000 C Arial 12 B #000000 \"Title\"\n"
              "shade 4.500 0.500 w1.000 h0.192 20%\n"
              "text 4.500 0.500 w1.000 L Arial 12 B #000000 \"x\"\n"
              "line 4.500 0.500 5.500 0.500\n"
              "text 1.000 0.692 w0.000 L Arial 12 U #000000 \"left\"\n");
}
