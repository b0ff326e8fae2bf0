// The Project Hours report of the largest project of the synthetic office:
// generating its page store and rendering all its pages to PDF, beside
// reading the same rows in the same order by direct SQLite statements.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <QGuiApplication>

#include "bench/action_data.h"
#include "bench/run_times.h"
#include "common/configuration.h"
#include "platform/report_painter.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/lookups.h"
#include "zintu/reports/report_run.h"
#include "zintu/storage/storage.h"

namespace {

using namespace zintu;
using zintu::bench::Row;
using zintu::bench::Statement;

struct Office {
    std::unique_ptr<storage::Storage> storage;
    std::unique_ptr<operations::Operations> operations;
    operations::Lookups lookups;
    reports::ReportChoice choice;
    std::int64_t projectRows = 0;
    sqlite3* connection() { return storage->ShareDatabase->connection().connection(); }

    explicit Office(const std::string& dir)
    {
        common::Configuration configuration;
        configuration.LoadConfiguration({"SHARE=" + dir}, "/nonexistent/zintu");
        storage = std::make_unique<storage::Storage>(configuration);
        storage->InitDatabases();
        operations = std::make_unique<operations::Operations>(*storage);
        lookups.PreloadLookups(*operations);
        Statement largest(connection(), "SELECT ProjID, COUNT(*) FROM Action GROUP BY ProjID ORDER BY 2 DESC LIMIT 1");
        Row row;
        largest.fetch(row, 2);
        storage::ProjRing project = storage::TheBaseProjRing();
        project->Rec.ProjID = row[0];
        {
            operations::ViewUse use(*operations, operations::ViewId::Proj);
            operations::FetchProj(*operations, project.get());
        }
        choice.ReportProject = project->Rec;
        choice.RG = 3;
        choice.ShowBillingRates = true;
        choice.PrintedAt = "09:15 AM 04/01/2025";
        projectRows = std::stoll(row[1]);
    }
    ~Office() { lookups.UnloadLookups(); }
};

Office& officeOf(std::int64_t actions)
{
    static std::map<std::int64_t, std::unique_ptr<Office>> offices;
    auto& office = offices[actions];
    if (!office) office = std::make_unique<Office>(zintu::bench::actionOffice(actions));
    return *office;
}

class NoProgress : public reports::ReportProgress {
public:
    void SetStatus(const std::string&) override {}
    void StartGauge(std::int32_t) override {}
    void AdvanceGauge() override {}
    bool CancelRequested() override { return false; }
};

platform::PageStore generate(Office& office)
{
    NoProgress progress;
    return reports::RSPrint(*office.operations, office.lookups, office.choice, progress);
}

void BM_ProjectHours_Ours(benchmark::State& state)
{
    Office& office = officeOf(state.range(0));
    std::size_t pages = 0;
    for (auto _ : state) pages = generate(office).pages.size();
    state.counters["rows"] = static_cast<double>(office.projectRows);
    state.counters["pages"] = static_cast<double>(pages);
}

// The same rows read directly: the project's actions in date order.
void BM_ProjectHours_Direct(benchmark::State& state)
{
    Office& office = officeOf(state.range(0));
    Statement walk(office.connection(),
                   "SELECT ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, Description, "
                   "TotalHours, HoursBilled FROM Action WHERE ProjID = ?1 "
                   "ORDER BY DateWorked, StartTime, ProjID, TaskID, ActionID");
    const std::string project = office.choice.ReportProject.ProjID.str();
    for (auto _ : state) {
        sqlite3_reset(walk.get());
        walk.bind(1, project);
        Row row;
        std::int64_t kept = 0;
        while (walk.fetch(row, 10))
            if (row[0] == project) ++kept;
        benchmark::DoNotOptimize(kept);
    }
}

void BM_ProjectHoursPdf_Ours(benchmark::State& state)
{
    Office& office = officeOf(state.range(0));
    const platform::PageStore store = generate(office);
    const QString path = QString::fromStdString(zintu::bench::dataRoot() + "/project-hours.pdf");
    for (auto _ : state) platform::WritePageStorePdf(store, path);
    state.counters["pages"] = static_cast<double>(store.pages.size());
}

void BM_ProjectHoursPdf_Direct(benchmark::State& state) { BM_ProjectHours_Direct(state); }

#define ZINTU_REPORT_SIZES ->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)
BENCHMARK(BM_ProjectHours_Ours) ZINTU_REPORT_SIZES;
BENCHMARK(BM_ProjectHours_Direct) ZINTU_REPORT_SIZES;
BENCHMARK(BM_ProjectHoursPdf_Ours) ZINTU_REPORT_SIZES;
BENCHMARK(BM_ProjectHoursPdf_Direct) ZINTU_REPORT_SIZES;

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    zintu::bench::RatioReporter reporter("Project Hours report / direct SQLite walk (ms)", "_Ours/", {"_Direct/"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
