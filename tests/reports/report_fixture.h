/*
 * Shared setup for the report tests. Office writes seed rows with parameterised SQL straight
 * through a DirectConnection, bypassing the table layer. ReportTest joins that office to lookups,
 * a ReportChoice and a RecordedProgress. A test seeds rows and fills `choice`, then calls run(),
 * which reloads the lookups before RSPrint so that rows seeded since an earlier run are seen. The
 * resulting PageStore is checked directly, or turned into a text log by runLog and compared byte
 * for byte with a golden file by expectGolden.
 */
#pragma once
// What the report tests share: a small seeded office written straight into
// a real data directory, the status, gauge and Cancel a run sees, golden page
// logs (rewritten with ZINTU_UPDATE_GOLDEN=1) and the output of pdftotext.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <gtest/gtest.h>

#include "operations/operations_fixture.h"
#include "platform/report_canvas/report_painter.h"
#include "support/command_output.h"
#include "support/test_outcome.h"
#include "zintu/operations/lookups.h"
#include "zintu/reports/bodies/report_run.h"

namespace zintu::reports {

inline std::string readWhole(const std::string& path)
{
    // A missing file inserts no characters, so the result is an empty string and the golden
    // comparison fails instead of throwing.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using testing::commandOutput;

inline std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // The search resumes one past each match, so overlapping matches count: "aa" occurs twice in
    // "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The footer prints on each page's last line: no other text, box line or
// shade of the page may reach into it.
inline void expectNothingOverTheFooter(const platform::PageStore& store)
{
    for (std::size_t index = 0; index < store.pages.size(); ++index) {
        const std::vector<platform::DrawOp>& ops = store.pages[index].ops;
        double footerTop = -1;
        for (const platform::DrawOp& op : ops)
            if (op.kind == platform::DrawOp::Kind::Text && op.text.rfind("Printed ", 0) == 0) footerTop = op.y;
        ASSERT_GE(footerTop, 0) << "page " << index + 1 << " has its footer";
        for (const platform::DrawOp& op : ops) {
            // The footer's own "Printed " and "Page " texts at or below that line are exempt.
            if (op.kind == platform::DrawOp::Kind::Text &&
                (op.text.rfind("Printed ", 0) == 0 || op.text.rfind("Page ", 0) == 0) && op.y >= footerTop)
                continue;
            // For a line the lower of its two ends counts; for any other op, its top plus its
            // height. 1e-9 absorbs floating-point rounding.
            const double bottom = op.kind == platform::DrawOp::Kind::Line ? std::max(op.y, op.y2) : op.y + op.height;
            EXPECT_LE(bottom, footerTop + 1e-9) << "page " << index + 1 << ": \"" << op.text << "\"";
        }
    }
}

// Status, gauge and Cancel as a run sees them; Cancel after `cancelAfter`
// polls.
class RecordedProgress : public ReportProgress {
public:
    void SetStatus(const std::string& text) override { status = text; }
    void StartGauge(std::int32_t maximum) override { gaugeMax = maximum; }
    void AdvanceGauge() override { ++gauge; }
    void SetGaugePosition(std::int32_t position) override { gauge = position; }
    // -1 never cancels. Otherwise every call counts a poll: with cancelAfter 2 the answers run
    // false, false, true, true and so on.
    bool CancelRequested() override { return cancelAfter >= 0 && polls++ >= cancelAfter; }

    std::string status;
    // -1 shows that StartGauge was never called.
    std::int32_t gaugeMax = -1;
    std::int32_t gauge = 0;
    int cancelAfter = -1;
    int polls = 0;
};

class Office {
public:
    explicit Office(testing::DirectConnection& direct) : direct_(direct) {}

    void person(const std::string& id, const std::string& name, double rate)
    {
        direct_.run("INSERT INTO Person (PersonID, Name, DefaultRate) VALUES (?1, ?2, ?3)",
                    {id, name, "#" + std::to_string(rate)});
    }
    void project(const std::string& id, const std::string& customer, const std::string& description,
                 const std::string& sortValue)
    {
        direct_.run("INSERT INTO Proj (ProjID, CustID, Description, SortValue, BillingRate) "
                    "VALUES (?1, ?2, ?3, ?4, 45)",
                    {id, customer, description, sortValue});
    }
    void task(const std::string& project, const std::string& task, const std::string& description,
              bool workRelated, double rate = 0, const std::string& sortValue = "0")
    {
        // Due date, task type, status and billable flag are fixed; workRelated becomes "Y" or "N".
        direct_.run("INSERT INTO Task (ProjID, TaskID, Description, BillingRate, SortValue, DueDate, TaskTypeID, "
                    "TaskStatID, IsBillable, IsWorkRelated) VALUES (?1, ?2, ?3, ?4, ?5, '00000000', '00', '00', "
                    "'Y', ?6)",
                    {project, task, description, "#" + std::to_string(rate), sortValue, workRelated ? "Y" : "N"});
    }
    // A task of project P1 named "Task".
    void task(const std::string& task, double rate) { this->task("P1", task, "Task", false, rate); }
    // Returns the action's ID.
    std::string action(const std::string& project, const std::string& task, const std::string& person,
                       const std::string& date, const std::string& start, const std::string& stop,
                       const std::string& description, const std::string& hours, const std::string& billed,
                       const std::string& invoice = "", const std::string& actType = "CAD")
    {
        // The ID is the date followed by eight digits: date D gives D10000001 for the first
        // action. IDs are unique per Office and sort by date, then by order of creation.
        const std::string id = date + std::to_string(10000000 + ++serial_);
        direct_.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, ActTypeID, "
                    "StopTime, Description, TotalHours, HoursBilled, Invoice) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                    {project, task, id, person, date, start, actType, stop, description, hours, billed, invoice});
        return id;
    }
    void actionLines(const std::string& project, const std::string& task, const std::string& id,
                     const std::string& person, const std::vector<std::string>& texts)
    {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            char number[24];
            // Line numbers are zero-padded to four digits, 0001, 0002, and so on.
            std::snprintf(number, sizeof number, "%04zu", i + 1);
            direct_.run("INSERT INTO ActDesc (ProjID, TaskID, ActionID, PersonID, LineNumber, Text) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                        {project, task, id, person, number, texts[i]});
        }
    }
    void actionLines(const std::string& task, const std::string& id, const std::string& person,
                     const std::vector<std::string>& texts)
    {
        actionLines("P1", task, id, person, texts);
    }

private:
    testing::DirectConnection& direct_;
    // A single counter across all dates keeps every action's ID distinct.
    int serial_ = 0;
};

// A data directory with its office, the print manager's choices and a run.
class ReportTest : public operations::OperationsTest {
protected:
    Office office{direct};
    operations::Lookups lookups;
    ReportChoice choice;
    RecordedProgress progress;

    // The lookups are unloaded so they do not outlive the fixture.
    ~ReportTest() override { lookups.UnloadLookups(); }

    platform::PageStore run()
    {
        // Unloading, then preloading, lets each run see rows seeded since the previous run.
        lookups.UnloadLookups();
        lookups.PreloadLookups(operations);
        return RSPrint(operations, lookups, choice, progress);
    }

    std::string runLog() { return platform::PageStoreLog(run()); }

    // The golden file `folder`/`name`.txt, compared byte for byte.
    void expectGolden(const std::string& folder, const std::string& name, const std::string& log)
    {
        const std::string path = std::string(ZINTU_GOLDEN_DIR) + "/" + folder + "/" + name + ".txt";
        // With the variable set the file is rewritten first, so the comparison then passes. The
        // temporary stream closes at the end of the statement, flushing before the read.
        if (std::getenv("ZINTU_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << log;
        EXPECT_EQ(log, readWhole(path)) << "golden " << path;
    }

    void expectNoViewInUse()
    {
        EXPECT_EQ(counts(), "");
    }
};

// Runs the tests under a QGuiApplication, offscreen unless told otherwise:
// the report layer measures fonts.
inline int RunReportTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The platform plugin is chosen when QGuiApplication is constructed, so this must come first.
    // A value already set in the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    // The application object stays alive while every test runs.
    return zintu::testing::runAllTests();
}

}  // namespace zintu::reports
