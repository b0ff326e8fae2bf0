/*
 * Runs one report with no window: the switches fill a ReportChoice, any argument not starting with
 * "--" goes to the configuration load, and storage is opened only once every switch has checked
 * out. The chosen project, the current person and the system record's description are fetched into
 * the choice. RSPrint then lays the report out with a progress that never cancels, and the
 * finished page store is written as a PDF. HasReportPdfSwitch only tells whether the switch is
 * present; RunReportToPdf does the rest and returns the exit code.
 */
#include "zintu/reports/bodies/report_to_pdf.h"

#include <exception>
#include <ostream>

#include <QString>

#include "common/core/configuration.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/datetime.h"
#include "pelk/strings.h"
#include "platform/report_canvas/report_painter.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/identifiers.h"
#include "zintu/operations/lookups.h"
#include "zintu/reports/bodies/report_run.h"
#include "zintu/shell/env/configuration.h"
#include "zintu/shell/start/program_start.h"
#include "zintu/storage/storage.h"

namespace zintu::reports {

namespace {

// Both the presence test and the parser look for this prefix; what follows it is the output path.
constexpr std::string_view PdfSwitch = "--report-pdf=";

// compare clips the length to the text's size, so a text shorter than the prefix compares unequal
// instead of matching part of it.
bool startsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool isDate(const std::string& text)
{
    // Eight characters, all digits: a text with dashes or seven digits fails, and month and day
    // values are not checked.
    return text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
}

// No window to show: the status goes nowhere and nothing cancels.
class SilentProgress : public ReportProgress {
public:
    void SetStatus(const std::string&) override {}
    void StartGauge(std::int32_t) override {}
    void AdvanceGauge() override {}
    // Never true, so WalkActionsByDate always runs to its last date and no report is marked
    // cancelled.
    bool CancelRequested() override { return false; }
};

}  // namespace

bool HasReportPdfSwitch(const std::vector<std::string>& arguments)
{
    // The switch may stand anywhere among the arguments; the first match ends the scan.
    for (const std::string& argument : arguments)
        if (startsWith(argument, PdfSwitch)) return true;
    return false;
}

int RunReportToPdf(const std::vector<std::string>& arguments, const std::string& programFile, std::ostream& errors)
{
    std::string output;
    ReportChoice choice;
    std::string project;
    const std::string today = pelk::DateStringYYYYMMDD();
    // Today's "YYYYMMDD" text with its day replaced by "01" gives the first of the current month.
    choice.StartDate = today.substr(0, 6) + "01";
    choice.EndDate = today;
    std::vector<std::string> configurationArguments;
    for (const std::string& argument : arguments) {
        // The text after the switch name, e.g. "--project=P1" gives "P1".
        const auto value = [&](std::string_view name) { return argument.substr(name.size()); };
        if (startsWith(argument, PdfSwitch)) output = value(PdfSwitch);
        else if (startsWith(argument, "--project=")) project = value("--project=");
        else if (startsWith(argument, "--report=")) choice.SelectReportRG = std::atoi(value("--report=").c_str());
        else if (startsWith(argument, "--hours=")) choice.RG = std::atoi(value("--hours=").c_str());
        else if (startsWith(argument, "--start=")) choice.StartDate = value("--start=");
        else if (startsWith(argument, "--end=")) choice.EndDate = value("--end=");
        else if (argument == "--billing-rates") choice.ShowBillingRates = true;
        else if (argument == "--all-tasks") choice.WorkRelatedOnly = false;
        else if (startsWith(argument, "--")) {
            errors << "Unknown switch: " << argument << "\n";
            return 2;
        } else configurationArguments.push_back(argument);
    }
    // Only Project Hours names a project.
    const bool needsProject = choice.SelectReportRG == 0;
    // Every range is checked before storage opens: the report index below ReportCount, the hours
    // choice 0 to 4, and both dates eight digits.
    if (output.empty() || (needsProject && project.empty()) || choice.SelectReportRG < 0 ||
        choice.SelectReportRG >= ReportCount || choice.RG < 0 || choice.RG > 4 || !isDate(choice.StartDate) ||
        !isDate(choice.EndDate)) {
        errors << "Usage: zintu SHARE=dir/ [USER=ID] --report-pdf=file.pdf [--report=0..4] [--project=ID] "
                  "[--hours=0..4] [--start=YYYYMMDD] [--end=YYYYMMDD] [--billing-rates] [--all-tasks]\n";
        return 2;
    }
    // Everything that opens storage or prints is inside the try, so any std::exception becomes its
    // message and exit code 1.
    try {
        shell::ZintuConfiguration configuration;
        configuration.LoadConfiguration(configurationArguments, programFile);
        storage::Storage storage(configuration);
        operations::Operations operations(storage);
        const common::BoxText problem = shell::DataDirectoryProblem(storage);
        if (!problem.text().empty()) {
            errors << shell::StartText(problem) << "\n";
            return 1;
        }
        operations::Lookups lookups;
        lookups.PreloadLookups(operations);
        {
            operations::ViewUse use(operations, operations::ViewId::Proj);
            storage::ProjRing node = storage::TheBaseProjRing();
            node->Rec.ProjID = project;
            // An unknown project is its defaults, as in the window.
            operations::FetchProj(operations, node.get());
            choice.ReportProject = node->Rec;
        }
        {
            operations::ViewUse use(operations, operations::ViewId::Person);
            storage::PersonRing node = storage::TheBasePersonRing();
            // CurrentPersonID consults the lookups, so PreloadLookups has to run before this.
            node->Rec.PersonID = operations::CurrentPersonID(configuration.ConfigUserID().view(), lookups);
            operations::FetchPerson(operations, node.get());
            choice.ReportPerson = node->Rec;
        }
        // With no system record loaded, SysRecCbo keeps its default and the title line built from
        // it prints as such.
        if (lookups.SystemRecord) choice.SysRecCbo = lookups.SystemRecord->Rec.Description.str();
        choice.PrintedAt = pelk::ShortTimeString() + " " + pelk::DateString();
        SilentProgress progress;
        // The whole report is laid out in memory first; the file is written only afterwards.
        const platform::PageStore store = RSPrint(operations, lookups, choice, progress);
        lookups.UnloadLookups();
        storage.CloseAllTables();
        std::string error;
        // A failed write puts its error text on the stream and gives exit code 1.
        if (!platform::WritePageStorePdf(store, platform::pathToQt(output), &error)) {
            errors << error << "\n";
            return 1;
        }
    } catch (const std::exception& failure) {
        errors << failure.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace zintu::reports
