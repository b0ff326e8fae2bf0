#pragma once
// A synthetic office for benchmarks, demos and tests of later layers: persons,
// customers, projects with tasks and descriptions, a few years of actions (time
// entries) with descriptions, project invoices, lookup tables and periods.
// The same seed and sizes always give the same rows.
#include <cstdint>
#include <string>

namespace zintu::platform {
class Database;
}

namespace zintu::tools {

struct OfficeSize {
    std::uint64_t seed = 1;
    int persons = 20;
    int years = 2;
    int lastYear = 2024;         // the office's history ends with this year
    std::int64_t actions = -1;   // total actions; -1: about four a working day per person
    std::string lastDate;        // "YYYYMMDD": no action after this day; empty: none after the last year
};

struct OfficeCounts {
    std::int64_t persons = 0;
    std::int64_t customers = 0;
    std::int64_t projects = 0;
    std::int64_t tasks = 0;
    std::int64_t actions = 0;
    std::int64_t actionDescriptions = 0;
    std::int64_t invoices = 0;
};

// Creates all 23 tables in the database (replacing any that exist) and fills
// them, in one transaction.
OfficeCounts generateOffice(platform::Database& database, const OfficeSize& size);

}  // namespace zintu::tools
