#pragma once
// Where printed pages go: the printer a page store names (else the default
// one). The program prints through Qt; a test installs a printer that only
// records the runs it is given. Also the plain printing of a text, page
// after page, that the invoice text uses.
#include <string>
#include <vector>

#include "platform/report_canvas/report_canvas.h"
#include "zintu/shell/layouts/program_settings.h"

namespace zintu::reports {

// The error of a print that could not start (no printer, a file that cannot
// be written): each window adds the ways that work from there.
inline constexpr const char* printerNotStarted = "The printer could not be started.";

class ReportPrinter {
public:
    virtual ~ReportPrinter();

    // Whether the store's printer makes several copies of a run by itself.
    virtual bool PrintsCopies(const platform::PageStore& store) = 0;
    // The printer's unprintable margins, in inches, for the orientation.
    virtual platform::PageMargins UnprintableMargins(const std::string& printerName,
                                                     platform::PageOrientation orientation) = 0;
    // One print run of pages first to last (counting from 1; pages the store
    // does not have are not printed), `copies` copies made by the printer.
    // `copyNumber` numbers the run among copies printed one run each (1 when
    // the printer makes them). False with an error text when it failed.
    virtual bool PrintPages(const platform::PageStore& store, int first, int last, int copies, int copyNumber,
                            std::string& error) = 0;
};

// The printer in force: the installed one, else the one through Qt.
ReportPrinter& reportPrinter();
// Installs a printer (not owned); nullptr restores the one through Qt.
void setReportPrinter(ReportPrinter* printer);

// Names the chosen printer in the store: the one its pages go to.
void SelectPrinter(platform::PageStore& store, const shell::PrinterChoice& choice);

// Prints pages first to last of the store, store.copies times: when the
// printer makes copies itself in one run, else in one run per copy, each
// numbered as its copy.
bool PrintPageRange(ReportPrinter& printer, const platform::PageStore& store, int first, int last,
                    std::string& error);

// Prints the pages of a typed list, in its order: on a printer each page is
// a print run of its own; into a file they all go in one run, one after the
// other, since every run would make the file anew.
bool PrintPageList(ReportPrinter& printer, const platform::PageStore& store, const std::vector<int>& pages,
                   std::string& error);
// Whether the list names a page the store has.
bool ListedPagesExist(const platform::PageStore& store, const std::vector<int>& pages);

// A fixed-pitch text as pages: Courier New 10 through one left stop at
// 1.0 in, 8.0 in wide, a line of the text a line of the page and a new page
// when no line is left; margins of 1.0 in, each raised to the printer's
// unprintable margin. No title, header or footer.
platform::PageStore TextPageStore(const std::vector<std::string>& lines, const platform::PageMargins& unprintable);

// Prints the text so to the printer or file `choice` names (the one chosen
// in Print Setup, its file as the person confirmed it). False with an error
// text when printing failed.
bool PrintTextLines(const std::vector<std::string>& lines, const shell::PrinterChoice& choice, std::string& error);

}  // namespace zintu::reports
