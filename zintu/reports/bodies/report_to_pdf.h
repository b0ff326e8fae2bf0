#pragma once
// A report written to a PDF file without a window, for scripts and tests:
//   zintu SHARE=/data/dir/ [USER=ID] --report-pdf=out.pdf [--report=0..4]
//         [--project=P1] [--hours=0..4] [--start=YYYYMMDD] [--end=YYYYMMDD]
//         [--billing-rates] [--all-tasks]
// The report (0 Project Hours, 1 Time Card by Task, 2 Time Card by Type,
// 3 Work Hours Log, 4 Hours Analysis), the hours choice, dates and options
// mean what they mean in the print manager (--all-tasks: "Work Related Only"
// unchecked); Project Hours needs a project. The dates default to the first
// day of the current month and today; the time cards, the log and the
// analysis are the USER= person's, else the system record's default person's.
#include <iosfwd>
#include <string>
#include <vector>

namespace zintu::reports {

bool HasReportPdfSwitch(const std::vector<std::string>& arguments);

// Runs the report and writes the file; needs a QGuiApplication. Returns the
// process's exit code (0 done, 2 bad arguments, 1 any other failure) and
// writes what went wrong to `errors`; no file is left half written. Run
// without a platform::OtherUserWait installed, it asks nobody: a read held
// up by another user fails once it has waited its few seconds.
int RunReportToPdf(const std::vector<std::string>& arguments, const std::string& programFile, std::ostream& errors);

}  // namespace zintu::reports
