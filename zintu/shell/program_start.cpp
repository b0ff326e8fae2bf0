/*
 * Checks that the data directory is ready: first that zintu.db exists as a regular file, then,
 * after opening the databases, that each table the schema numbers is present. It returns the box
 * text for the first problem found, with advice to run the maintenance program, or an empty
 * string.
 */
#include "zintu/shell/program_start.h"

#include <filesystem>

#include "platform/table.h"
#include "schema/tables.h"
#include "zintu/storage/storage.h"

namespace zintu::shell {

std::string DataDirectoryProblem(storage::Storage& storage)
{
    const std::string directory(storage.ShareDir.view());
    const std::string advice = "|Create the tables with the maintenance program dravel (Create).";
    std::error_code error;
    // The error_code form reports a missing directory or file as false instead of throwing.
    if (!std::filesystem::is_regular_file(std::filesystem::path(directory) / platform::Database::fileName, error))
        return "The data directory " + directory + " has no database (zintu.db)." + advice;
    storage.InitDatabases();
    platform::Database& database = storage.ShareDatabase->connection();
    // Table ids run from 1 to tableCount.
    for (int t = 1; t <= schema::tableCount; ++t) {
        if (!database.tablePresent(static_cast<schema::TableId>(t)))
            return "The data directory " + directory + " lacks some of the program's tables." + advice;
    }
    return {};
}

}  // namespace zintu::shell
