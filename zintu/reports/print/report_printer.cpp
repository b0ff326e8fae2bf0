#include "zintu/reports/print/report_printer.h"

#include <algorithm>

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/qt_text/qt_text.h"
#include "platform/report_canvas/report_painter.h"
#include "zintu/shell/layouts/program_settings.h"

namespace zintu::reports {

namespace {

// A store with the same paper, printer and copies as `store` and no pages.
platform::PageStore withoutPages(const platform::PageStore& store)
{
    platform::PageStore empty;
    empty.orientation = store.orientation;
    empty.pageWidth = store.pageWidth;
    empty.pageHeight = store.pageHeight;
    empty.printerName = store.printerName;
    empty.pdfFile = store.pdfFile;
    empty.copies = store.copies;
    return empty;
}

// Whether the printer has somewhere to print to: a printer of the system,
// or a file that can be written. Without one Qt falls back to a file of no
// name, and a painter started on it fails with a warning of its own.
bool canPrint(QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::NativeFormat) return !printer.printerName().isEmpty();
    const QString file = printer.outputFileName();
    if (file.isEmpty()) return false;
    // The person has already agreed to replace it.
    QFile output(file);
    return output.open(QIODevice::WriteOnly);
}

// Sends every page, copies times, to a printer already set up by the caller
// (its orientation is set from the store).
bool printPageStore(const platform::PageStore& store, QPrinter& printer, std::string* error)
{
    printer.setPageLayout(platform::ReportPageLayout(store));
    printer.setFullPage(true);
    QPainter painter;
    if (!canPrint(printer) || !painter.begin(&printer)) {
        if (error) *error = printerNotStarted;
        return false;
    }
    // Positions are from the paper's edge, so the page is drawn full.
    platform::DrawPageStore(store, printer, painter, store.copies);
    return painter.end();
}

// The printer a store names, when there is one, else the default printer;
// or the PDF file it names.
void choosePrinter(QPrinter& printer, const std::string& name, const std::string& pdfFile)
{
    if (!pdfFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(platform::pathToQt(pdfFile));
        return;
    }
    if (name.empty()) return;
    const QPrinterInfo info = QPrinterInfo::printerInfo(platform::toQt(name));
    if (!info.isNull()) printer.setPrinterName(info.printerName());
}

class QtReportPrinter final : public ReportPrinter {
public:
    bool PrintsCopies(const platform::PageStore& store) override
    {
        // A file takes every copy in its one run.
        if (!store.pdfFile.empty()) return true;
        QPrinter printer(QPrinter::HighResolution);
        choosePrinter(printer, store.printerName, {});
        return printer.supportsMultipleCopies();
    }

    platform::PageMargins UnprintableMargins(const std::string& printerName,
                                             platform::PageOrientation orientation) override
    {
        QPrinter printer(QPrinter::HighResolution);
        choosePrinter(printer, printerName, {});
        if (printer.printerName().isEmpty()) return {0, 0, 0, 0};
        QPageLayout layout = printer.pageLayout();
        layout.setOrientation(orientation == platform::PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                    : QPageLayout::Portrait);
        layout.setUnits(QPageLayout::Inch);
        const QMarginsF margins = layout.minimumMargins();
        return {margins.left(), margins.top(), margins.right(), margins.bottom()};
    }

    bool PrintPages(const platform::PageStore& store, int first, int last, int copies, int copyNumber,
                    std::string& error) override
    {
        (void)copyNumber;
        // The pages of the run only: a list of single pages must not copy
        // the whole report for each of them.
        platform::PageStore range = withoutPages(store);
        const int count = static_cast<int>(store.pages.size());
        for (int page = std::max(first, 1); page <= std::min(last, count); ++page)
            range.pages.push_back(store.pages[static_cast<std::size_t>(page - 1)]);
        if (range.pages.empty()) return true;
        QPrinter printer(QPrinter::HighResolution);
        choosePrinter(printer, store.printerName, store.pdfFile);
        printer.setDocName(QStringLiteral("ReportPrinter Report"));
        printer.setCopyCount(std::max(copies, 1));
        // The copies are the printer's to make and the pages go once; a
        // file holds them one after the other.
        range.copies = store.pdfFile.empty() ? 1 : std::max(copies, 1);
        return printPageStore(range, printer, &error);
    }
};

QtReportPrinter& qtPrinter()
{
    static QtReportPrinter printer;
    return printer;
}

ReportPrinter* installed = nullptr;

}  // namespace

ReportPrinter::~ReportPrinter() = default;

ReportPrinter& reportPrinter() { return installed ? *installed : qtPrinter(); }

void setReportPrinter(ReportPrinter* printer) { installed = printer; }

void SelectPrinter(platform::PageStore& store, const shell::PrinterChoice& choice)
{
    store.printerName = choice.pdfFile.isEmpty() ? platform::fromQt(choice.name) : std::string();
    store.pdfFile = platform::pathFromQt(choice.pdfFile);
}

bool PrintPageRange(ReportPrinter& printer, const platform::PageStore& store, int first, int last,
                    std::string& error)
{
    const int copies = std::max(store.copies, 1);
    if (copies > 1 && !printer.PrintsCopies(store)) {
        for (int copy = 1; copy <= copies; ++copy)
            if (!printer.PrintPages(store, first, last, 1, copy, error)) return false;
        return true;
    }
    return printer.PrintPages(store, first, last, copies, 1, error);
}

bool ListedPagesExist(const platform::PageStore& store, const std::vector<int>& pages)
{
    const int count = static_cast<int>(store.pages.size());
    return std::any_of(pages.begin(), pages.end(), [count](int page) { return page >= 1 && page <= count; });
}

bool PrintPageList(ReportPrinter& printer, const platform::PageStore& store, const std::vector<int>& pages,
                   std::string& error)
{
    if (store.pdfFile.empty()) {
        for (int page : pages)
            if (!PrintPageRange(printer, store, page, page, error)) return false;
        return true;
    }
    platform::PageStore listed = withoutPages(store);
    const int count = static_cast<int>(store.pages.size());
    for (int page : pages)
        if (page >= 1 && page <= count) listed.pages.push_back(store.pages[static_cast<std::size_t>(page - 1)]);
    if (listed.pages.empty()) return true;
    return PrintPageRange(printer, listed, 1, static_cast<int>(listed.pages.size()), error);
}

platform::PageStore TextPageStore(const std::vector<std::string>& lines, const platform::PageMargins& unprintable)
{
    platform::ReportCanvas canvas;
    canvas.SetMargins({1.0, 1.0, 1.0, 1.0});
    canvas.SetUnprintableMargins(unprintable);
    canvas.RaiseMarginsToUnprintable();
    canvas.ClearTabs();
    canvas.SetFont("Courier New", 10);
    canvas.SetTab(1.0, platform::TabJustify::Left, 8.0);
    for (const std::string& line : lines) {
        if (canvas.LinesLeft() < 1) canvas.NewPage();
        canvas.PrintLn("\t" + line);
    }
    return canvas.Finish();
}

bool PrintTextLines(const std::vector<std::string>& lines, const shell::PrinterChoice& choice, std::string& error)
{
    platform::PageStore chosen;
    SelectPrinter(chosen, choice);
    ReportPrinter& printer = reportPrinter();
    platform::PageStore store =
        TextPageStore(lines, printer.UnprintableMargins(chosen.printerName, platform::PageOrientation::Portrait));
    store.printerName = chosen.printerName;
    store.pdfFile = chosen.pdfFile;
    return PrintPageRange(printer, store, 1, static_cast<int>(store.pages.size()), error);
}

}  // namespace zintu::reports
