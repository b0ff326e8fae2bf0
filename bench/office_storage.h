#pragma once
// The main program's storage object over a generated office, for the
// benchmarks of the layers above the table object.
#include <cstdint>
#include <memory>

#include "bench/action_data.h"
#include "common/core/configuration.h"
#include "zintu/storage/storage.h"

namespace zintu::bench {

// Set up as at program start over the office of this many actions; no view
// open yet.
inline std::unique_ptr<storage::Storage> officeStorage(std::int64_t actions)
{
    common::Configuration configuration;
    configuration.LoadConfiguration({"SHARE=" + actionOffice(actions)}, "/nonexistent/zintu");
    auto office = std::make_unique<storage::Storage>(configuration);
    office->InitDatabases();
    return office;
}

}  // namespace zintu::bench
