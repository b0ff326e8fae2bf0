#pragma once
// A printer for tests: installed while it lives, it records each print run
// it is given (pages, copies, the copy's number, the printer named) and
// fails when asked to.
#include <ostream>
#include <string>
#include <vector>

#include "zintu/reports/print/report_printer.h"

namespace zintu::reports {

struct PrintRun {
    int first;
    int last;
    int copies;
    int copyNumber;
    bool operator==(const PrintRun&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PrintRun& run)
{
    return out << "{" << run.first << "-" << run.last << " x" << run.copies << " #" << run.copyNumber << "}";
}

class RecordingPrinter : public ReportPrinter {
public:
    RecordingPrinter() { setReportPrinter(this); }
    ~RecordingPrinter() override { setReportPrinter(nullptr); }

    bool PrintsCopies(const platform::PageStore&) override { return makesCopies; }
    platform::PageMargins UnprintableMargins(const std::string& name, platform::PageOrientation) override
    {
        askedMargins = name;
        return unprintable;
    }
    bool PrintPages(const platform::PageStore& store, int first, int last, int copies, int copyNumber,
                    std::string& error) override
    {
        runs.push_back({first, last, copies, copyNumber});
        printerName = store.printerName;
        pageCount = static_cast<int>(store.pages.size());
        if (fail) error = "The printer could not be started.";
        return !fail;
    }

    bool makesCopies = true;
    bool fail = false;
    platform::PageMargins unprintable{0, 0, 0, 0};
    std::vector<PrintRun> runs;
    std::string askedMargins = "-";  // the printer whose margins were asked for
    std::string printerName = "-";   // the printer the last run named
    int pageCount = 0;               // the pages of the last run's store
};

}  // namespace zintu::reports
