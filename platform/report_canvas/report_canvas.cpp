/*
 * Records a report as drawing operations instead of painting it, so the resulting PageStore can be
 * logged, compared or painted later. Output calls open a page lazily through page(), which runs
 * the header hook. Tab-separated text goes into the cells of the tab stops, and each cell can get
 * a shade and box lines. Vertical position is kept in y_ and atBottom_, and the canvas never
 * breaks pages by itself: callers check LinesLeft and call NewPage. Finish closes the last page,
 * running its footer, and only then replaces the page-number and page-count placeholders, because
 * the count is not known before that.
 */
#include "platform/report_canvas/report_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace zintu::platform {

namespace {

// Line spacing of the metric-compatible fonts is close to 1.15 em; a fixed
// factor keeps the page breaks independent of the fonts installed.
constexpr double LineSpacing = 1.15;

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

const char* justifyCode(TabJustify justify)
{
    switch (justify) {
    case TabJustify::Left: return "L";
    case TabJustify::Right: return "R";
    case TabJustify::Center: return "C";
    }
    return "?";
}

// For example, bold 10 pt Arial in colour 0xff0000 gives "Arial 10 B #ff0000". %g prints 10.5 as
// "10.5", and the mask drops any bits above the low 24.
std::string fontText(const ReportFont& font)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s %g%s%s #%06x", font.name.c_str(), font.size, font.bold ? " B" : "",
                  font.underline ? " U" : "", static_cast<unsigned>(font.colour & 0xffffff));
    return buffer;
}

}  // namespace

// The first line holds page count, orientation, size, copies and printer; pdfFile does not appear
// in the log. Each operation's fields follow its kind, so a Line logs only its two points.
std::string PageStoreLog(const PageStore& store)
{
    std::string log;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "pages %zu %s %.3gx%.3g copies %d printer \"%s\"\n", store.pages.size(),
                  store.orientation == PageOrientation::Portrait ? "portrait" : "landscape", store.pageWidth,
                  store.pageHeight, store.copies, store.printerName.c_str());
    log += buffer;
    for (std::size_t index = 0; index < store.pages.size(); ++index) {
        std::snprintf(buffer, sizeof buffer, "page %zu\n", index + 1);
        log += buffer;
        for (const DrawOp& op : store.pages[index].ops) {
            switch (op.kind) {
            case DrawOp::Kind::Text:
                std::snprintf(buffer, sizeof buffer, "text %.3f %.3f w%.3f %s ", op.x, op.y, op.width,
                              justifyCode(op.justify));
                log += buffer;
                log += fontText(op.font);
                log += " \"";
                log += op.text;
                log += "\"\n";
                break;
            case DrawOp::Kind::Line:
                std::snprintf(buffer, sizeof buffer, "line %.3f %.3f %.3f %.3f\n", op.x, op.y, op.x2, op.y2);
                log += buffer;
                break;
            case DrawOp::Kind::Shade:
                std::snprintf(buffer, sizeof buffer, "shade %.3f %.3f w%.3f h%.3f %d%%\n", op.x, op.y, op.width,
                              op.height, op.shade);
                log += buffer;
                break;
            }
        }
    }
    return log;
}

// The defaults are 8.5 x 11, so landscape becomes 11 x 8.5 and SectionBottom follows the swapped
// height.
ReportCanvas::ReportCanvas(PageOrientation orientation)
{
    store_.orientation = orientation;
    if (orientation == PageOrientation::Landscape) std::swap(store_.pageWidth, store_.pageHeight);
}

void ReportCanvas::SetMargins(const PageMargins& margins) { margins_ = margins; }

void ReportCanvas::SetUnprintableMargins(const PageMargins& unprintable) { unprintable_ = unprintable; }

// Each side is raised on its own. A left margin of 0.25 with 0.3 unprintable becomes 0.3, while a
// 0.5 margin stays as it is.
void ReportCanvas::RaiseMarginsToUnprintable()
{
    margins_.left = std::max(margins_.left, unprintable_.left);
    margins_.top = std::max(margins_.top, unprintable_.top);
    margins_.right = std::max(margins_.right, unprintable_.right);
    margins_.bottom = std::max(margins_.bottom, unprintable_.bottom);
}

void ReportCanvas::ClearTabs()
{
    tabs_.clear();
    nextTab_ = 0;
}

// The margin is read when the stop is set, so a later SetMargins does not move existing stops.
// With a left margin of 0.5, two stops without a position and widths 2 and 1.5 start at 0.5 and
// 2.5. A shade of 150 is clamped to 100.
void ReportCanvas::SetTab(std::optional<double> position, TabJustify justify, double width, unsigned boxLines,
                          int shadePercent)
{
    const double start = position ? *position
                         : tabs_.empty() ? margins_.left
                                         : tabs_.back().position + tabs_.back().width;
    tabs_.push_back({start, width, justify, boxLines, std::clamp(shadePercent, 0, 100)});
}

void ReportCanvas::SetFont(std::string_view name, double size)
{
    font_.name = name;
    font_.size = size;
}

// Points to inches: 10 pt gives 10 * 1.15 / 72 = 0.1597 inches.
double ReportCanvas::LineHeight() const { return font_.size * LineSpacing / 72.0; }

// This is recomputed from the current font on each call, so changing the font after
// GotoSectionBottom moves the line. For example, a section bottom of 10.5 with 10 pt text puts the
// top at 10.340. The max keeps a font taller than the section from starting above the top margin.
double ReportCanvas::lineTop() const
{
    // At the section bottom the line rests on it in whatever font it is printed.
    return atBottom_ ? std::max(margins_.top, SectionBottom() - LineHeight()) : y_;
}

// The flag blocks re-entry, for example a footer calling NewPage, which would run closePage and
// the footer again. The flag is cleared before rethrowing so later pages still get the hook. The
// font is restored only on a normal return, and tabs and position are not restored.
void ReportCanvas::runHook(const std::function<void(ReportCanvas&)>& hook, bool& running)
{
    if (!hook || running) return;
    const ReportFont kept = font_;
    running = true;
    try {
        hook(*this);
    } catch (...) {
        running = false;
        throw;
    }
    running = false;
    font_ = kept;
}

// pageOpen_ is set before the header runs, so the header's own output calls land on this page
// instead of opening another.
ReportPage& ReportCanvas::page()
{
    if (!pageOpen_) {
        store_.pages.emplace_back();
        pageOpen_ = true;
        y_ = margins_.top;
        atBottom_ = false;
        nextTab_ = 0;
        runHook(header_, inHeader_);
    }
    return store_.pages.back();
}

// An empty part adds no text, but addCell still draws that cell's shade and box lines.
void ReportCanvas::addText(double x, double width, TabJustify justify, std::string_view text)
{
    if (text.empty()) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.x = x;
    op.y = lineTop();
    op.width = width;
    op.height = LineHeight();
    op.justify = justify;
    op.font = font_;
    op.text = text;
    page().ops.push_back(std::move(op));
}

// The shade is pushed before the text and lines, so a painter that follows list order draws text
// and borders over the grey. BoxLeft | BoxBottom (9) draws only those two edges.
void ReportCanvas::addCell(const TabStop& stop, std::string_view text)
{
    ReportPage& target = page();
    const double top = lineTop();
    const double bottom = top + LineHeight();
    const double left = stop.position;
    const double right = stop.position + stop.width;
    if (stop.shade > 0) {
        DrawOp shade;
        shade.kind = DrawOp::Kind::Shade;
        shade.x = left;
        shade.y = top;
        shade.width = stop.width;
        shade.height = bottom - top;
        shade.shade = stop.shade;
        target.ops.push_back(shade);
    }
    addText(left, stop.width, stop.justify, text);
    const auto line = [&](double x1, double y1, double x2, double y2) {
        DrawOp op;
        op.kind = DrawOp::Kind::Line;
        op.x = x1;
        op.y = y1;
        op.x2 = x2;
        op.y2 = y2;
        page().ops.push_back(op);
    };
    if (stop.boxLines & BoxLeft) line(left, top, left, bottom);
    if (stop.boxLines & BoxTop) line(left, top, right, top);
    if (stop.boxLines & BoxRight) line(right, top, right, bottom);
    if (stop.boxLines & BoxBottom) line(left, bottom, right, bottom);
}

// The part before the first tab always goes at the left margin, even when an earlier Print left
// the line open. For "Name\tQty\tPrice" with two stops, Name goes at the margin, Qty in stop 0 and
// Price in stop 1.
void ReportCanvas::Print(std::string_view text)
{
    page();
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const std::size_t tab = text.find('\t', start);
        const std::string_view part = text.substr(start, tab == std::string_view::npos ? text.npos : tab - start);
        if (first) {
            addText(margins_.left, 0, TabJustify::Left, part);
        } else if (nextTab_ < static_cast<int>(tabs_.size())) {
            addCell(tabs_[static_cast<std::size_t>(nextTab_++)], part);
        } else {
            // Past the last stop the text follows the last cell.
            const double x = tabs_.empty() ? margins_.left : tabs_.back().position + tabs_.back().width;
            addText(x, 0, TabJustify::Left, part);
        }
        first = false;
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
}

// This advances from lineTop, so after GotoSectionBottom the next line starts below the section
// bottom. No page break is made here.
void ReportCanvas::NewLine()
{
    page();
    y_ = lineTop() + LineHeight();
    atBottom_ = false;
    nextTab_ = 0;
}

void ReportCanvas::PrintLn(std::string_view text)
{
    Print(text);
    NewLine();
}

void ReportCanvas::PrintLeft(std::string_view text, double x)
{
    page();
    addText(x, 0, TabJustify::Left, text);
}

void ReportCanvas::PrintRight(std::string_view text, double x)
{
    page();
    addText(x, 0, TabJustify::Right, text);
}

void ReportCanvas::PrintCenter(std::string_view text, double x)
{
    page();
    addText(x, 0, TabJustify::Center, text);
}

// When no page is open, lines are counted from the top margin, as a fresh page would start. For
// example, 10 inches of room in 10 pt text gives floor(62.6) = 62 lines.
int ReportCanvas::LinesLeft() const
{
    const double top = pageOpen_ ? lineTop() : margins_.top;
    const double room = SectionBottom() - top;
    if (room <= 0) return 0;
    // A small allowance keeps an exact fit from rounding down.
    return static_cast<int>(std::floor(room / LineHeight() + 1e-9));
}

void ReportCanvas::GotoSectionBottom()
{
    // The page opens first, so a header runs at the section top before the position moves down.
    page();
    atBottom_ = true;
    nextTab_ = 0;
}

void ReportCanvas::closePage()
{
    if (!pageOpen_) return;
    runHook(footer_, inFooter_);
    // Cleared only after the footer, so the footer's output goes on the page being closed.
    pageOpen_ = false;
}

// Opening before closing means a NewPage with nothing printed still leaves a page. Two NewPage
// calls in a row leave a page with only its header and footer.
void ReportCanvas::NewPage()
{
    page();
    closePage();
    page();
}

// Copies the store, so the canvas keeps its pages.
PageStore ReportCanvas::Finish() &
{
    finish();
    return store_;
}

PageStore ReportCanvas::Finish() &&
{
    finish();
    return std::move(store_);
}

// Guarded so a second Finish adds no page. page() makes sure there is at least one page even when
// nothing was printed. Placeholders are replaced after the last footer, so a footer's placeholders
// resolve too: on page 2 of 3, the two placeholders become "2" and "3".
void ReportCanvas::finish()
{
    if (!finished_) {
        page();
        closePage();
        finished_ = true;
        const std::string count = std::to_string(store_.pages.size());
        for (std::size_t index = 0; index < store_.pages.size(); ++index) {
            const std::string number = std::to_string(index + 1);
            for (DrawOp& op : store_.pages[index].ops) {
                replaceAll(op.text, PageNumberPlaceholder, number);
                replaceAll(op.text, PageCountPlaceholder, count);
            }
        }
    }
}

}  // namespace zintu::platform
