#pragma once
// A report written to a PDF file without a window, for scripts and tests:
//   zintu SHARE=/data/dir/ --report-pdf=out.pdf --project=P1 [--report=0]
//         [--hours=0..4] [--start=YYYYMMDD] [--end=YYYYMMDD] [--billing-rates]
// The hours choice and dates mean what they mean in the print manager; the
// dates default to the first and the last day of the current month.
#include <iosfwd>
#include <string>
#include <vector>

namespace zintu::reports {

bool HasReportPdfSwitch(const std::vector<std::string>& arguments);

// Runs the report and writes the file; needs a QGuiApplication. Returns the
// process's exit code (0 done, 2 bad arguments, 1 any other failure) and
// writes what went wrong to `errors`.
int RunReportToPdf(const std::vector<std::string>& arguments, const std::string& programFile, std::ostream& errors);

}  // namespace zintu::reports
