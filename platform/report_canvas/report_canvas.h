#pragma once
// The report layer: a report run writes text lines through tab stops onto
// Letter pages, and every page is recorded as a list of drawing operations
// (the page store). Positions are in inches from the page's top-left corner.
// Nothing here measures text, so a page store is the same on every machine;
// alignment inside a cell is left to the painter (report_painter.h).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zintu::platform {

enum class TabJustify { Left, Right, Center };

// Border lines of a tab stop's cell, combined with |.
enum BoxLine : unsigned { BoxNone = 0, BoxLeft = 1, BoxTop = 2, BoxRight = 4, BoxBottom = 8 };

enum class PageOrientation { Portrait, Landscape };

struct ReportFont {
    std::string name = "Arial";
    double size = 10;
    bool bold = false;
    bool underline = false;
    std::uint32_t colour = 0x000000;  // 0xRRGGBB

    bool operator==(const ReportFont&) const = default;
};

struct PageMargins {
    double left = 0.5;
    double top = 0.5;
    double right = 0.5;
    double bottom = 0.5;
};

// One drawing operation. A Text draws `text` inside the cell from x to
// x + width (a width of 0 anchors it at x) justified as `justify`, on the line
// from y to y + height. A Line goes from x, y to x2, y2. A Shade fills the
// rectangle x, y, width, height with `shade` percent grey.
struct DrawOp {
    enum class Kind { Text, Line, Shade };
    Kind kind = Kind::Text;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double x2 = 0;
    double y2 = 0;
    TabJustify justify = TabJustify::Left;
    int shade = 0;
    ReportFont font;
    std::string text;
};

struct ReportPage {
    std::vector<DrawOp> ops;
};

struct PageStore {
    PageOrientation orientation = PageOrientation::Portrait;
    double pageWidth = 8.5;
    double pageHeight = 11;
    std::string printerName;  // empty: the default printer
    std::string pdfFile;      // not empty: printed into this PDF file, not on a printer
    int copies = 1;
    std::vector<ReportPage> pages;
};

// One line per operation, a "page N" line before each page's operations;
// positions with three decimals. The golden files of the reports are this.
std::string PageStoreLog(const PageStore& store);

class ReportCanvas {
public:
    // Placeholders that a run may print; they are replaced on every page
    // once the run ends and the count is known.
    static constexpr std::string_view PageNumberPlaceholder = "\x01PAGE\x01";
    static constexpr std::string_view PageCountPlaceholder = "\x01PAGES\x01";

    explicit ReportCanvas(PageOrientation orientation = PageOrientation::Portrait);

    // Page margins and the printer's unprintable margins, in inches.
    void SetMargins(const PageMargins& margins);
    const PageMargins& Margins() const { return margins_; }
    void SetUnprintableMargins(const PageMargins& unprintable);
    const PageMargins& UnprintableMargins() const { return unprintable_; }
    // Raises each margin that is smaller than the unprintable margin on its side.
    void RaiseMarginsToUnprintable();

    void SelectPrinter(std::string_view name) { store_.printerName = name; }
    void SetCopies(int copies) { store_.copies = copies < 1 ? 1 : copies; }

    // Called at the head of every page, as the page opens and before its
    // first line, with the print position at the section top.
    void SetHeader(std::function<void(ReportCanvas&)> header) { header_ = std::move(header); }
    // Called at the foot of every page, before the page is closed.
    void SetFooter(std::function<void(ReportCanvas&)> footer) { footer_ = std::move(footer); }

    void ClearTabs();
    // A stop without a position starts where the previous stop ends (the
    // left margin for the first).
    void SetTab(std::optional<double> position, TabJustify justify, double width, unsigned boxLines = BoxNone,
                int shadePercent = 0);

    void SetFont(std::string_view name, double size);
    void SetBold(bool on) { font_.bold = on; }
    void SetUnderline(bool on) { font_.underline = on; }
    void SetFontColor(std::uint32_t rgb) { font_.colour = rgb; }
    const ReportFont& Font() const { return font_; }

    // Text with tabs: each tab moves to the next stop of the line; the text
    // after it goes into that stop's cell. Print keeps the line open, so the
    // next Print goes on with the following stop.
    void Print(std::string_view text);
    void PrintLn(std::string_view text = {});
    void NewLine();
    // Text at a position on the current line, which is not ended.
    void PrintLeft(std::string_view text, double x);
    void PrintRight(std::string_view text, double x);
    void PrintCenter(std::string_view text, double x);

    void NewPage();
    // Whole lines of the current font that still fit above the section bottom.
    int LinesLeft() const;
    double SectionBottom() const { return pageHeight() - margins_.bottom; }
    // Moves the print position so the current line rests on the section
    // bottom, in the font it is printed with.
    void GotoSectionBottom();
    double LineTop() const { return lineTop(); }
    double LineHeight() const;
    int CurrentPage() const { return static_cast<int>(store_.pages.size()); }

    // Closes the last page (with its footer) and resolves the placeholders.
    PageStore Finish() &;
    // The same for a canvas that is done with: its pages are moved out, not copied.
    PageStore Finish() &&;

private:
    void finish();
    struct TabStop {
        double position;
        double width;
        TabJustify justify;
        unsigned boxLines;
        int shade;
    };

    double pageWidth() const { return store_.pageWidth; }
    double pageHeight() const { return store_.pageHeight; }
    double lineTop() const;
    ReportPage& page();
    void closePage();
    void addText(double x, double width, TabJustify justify, std::string_view text);
    void addCell(const TabStop& stop, std::string_view text);
    // Runs the page head or foot, never inside itself, keeping the font it
    // found: what the hook draws does not change the page's text.
    void runHook(const std::function<void(ReportCanvas&)>& hook, bool& running);

    PageStore store_;
    PageMargins margins_;
    PageMargins unprintable_{0, 0, 0, 0};
    std::vector<TabStop> tabs_;
    ReportFont font_;
    std::function<void(ReportCanvas&)> header_;
    std::function<void(ReportCanvas&)> footer_;
    double y_ = 0;
    int nextTab_ = 0;
    bool pageOpen_ = false;
    bool atBottom_ = false;
    bool inHeader_ = false;
    bool inFooter_ = false;
    bool finished_ = false;
};

}  // namespace zintu::platform
