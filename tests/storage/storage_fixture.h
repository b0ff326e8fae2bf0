#pragma once
// Real data directories for the storage tests: a temporary directory whose
// zintu.db holds all 23 tables, made as the maintenance program makes them,
// and a second connection to look at and hold the database directly.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/core/configuration.h"
#include "platform/table/table.h"
#include "schema/tables.h"

namespace zintu::testing {

class DataDirectory {
public:
    // With create false the directory is left without a database file.
    explicit DataDirectory(bool create = true)
    {
        static int serial = 0;
        // Short: a configured directory is at most 100 characters.
        directory_ = std::filesystem::temp_directory_path() /
                     ("zs-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(directory_);
        std::filesystem::create_directories(directory_);
        if (create)
            std::filesystem::copy_file(templateDatabase(), directory_ / std::string(platform::Database::fileName));
    }
    ~DataDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    DataDirectory(const DataDirectory&) = delete;
    DataDirectory& operator=(const DataDirectory&) = delete;

    // Ends with "/", as a configured directory does.
    std::string path() const { return directory_.string() + "/"; }

private:
    // Made once a run, as the maintenance program makes a data directory;
    // every data directory starts as a copy of it.
    static std::filesystem::path templateDatabase()
    {
        static const std::filesystem::path file = [] {
            const auto directory = std::filesystem::temp_directory_path() / ("zs-" + std::to_string(::getpid()) + "-template");
            std::filesystem::remove_all(directory);
            std::filesystem::create_directories(directory);
            {
                platform::Database database(directory.string() + "/", platform::Database::OpenMode::Create);
                for (const schema::TableDef& table : schema::tables) database.createTable(table.id);
            }
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(
                    std::filesystem::temp_directory_path() / ("zs-" + std::to_string(::getpid()) + "-template"), ignored);
            });
            return directory / std::string(platform::Database::fileName);
        }();
        return file;
    }

    std::filesystem::path directory_;
};

// A second user of a data directory, through SQLite itself.
class DirectConnection {
public:
    explicit DirectConnection(const std::string& directory)
    {
        const std::string file = directory + "zintu.db";
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file;
    }
    ~DirectConnection() { sqlite3_close_v2(db_); }
    DirectConnection(const DirectConnection&) = delete;
    DirectConnection& operator=(const DirectConnection&) = delete;

    // Runs a statement with texts bound to ?1, ?2 ...; a text "#n" binds the
    // number n, "#null" binds NULL.
    void run(std::string_view sql, const std::vector<std::string>& values = {})
    {
        sqlite3_stmt* statement = prepare(sql, values);
        if (!statement) return;
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql;
        sqlite3_finalize(statement);
    }

    // Every row of a query, columns joined by "|", NULL as "<null>".
    std::vector<std::string> rows(std::string_view sql, const std::vector<std::string>& values = {})
    {
        std::vector<std::string> result;
        sqlite3_stmt* statement = prepare(sql, values);
        if (!statement) return result;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                if (c) row += '|';
                if (sqlite3_column_type(statement, c) == SQLITE_NULL)
                    row += "<null>";
                else
                    row += reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            }
            result.push_back(row);
        }
        sqlite3_finalize(statement);
        return result;
    }

    // Holds the database's write lock until endHold, as another program in
    // the middle of a write would.
    void holdWriteLock() { run("BEGIN IMMEDIATE"); }
    // Holds the database so that nobody else can even read it, as another
    // program writing its changes out would.
    void holdExclusiveLock() { run("BEGIN EXCLUSIVE"); }
    void endHold() { run("ROLLBACK"); }

private:
    sqlite3_stmt* prepare(std::string_view sql, const std::vector<std::string>& values)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql;
            return nullptr;
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            const std::string& value = values[i];
            if (value == "#null")
                sqlite3_bind_null(statement, index);
            else if (value.size() > 1 && value[0] == '#')
                sqlite3_bind_double(statement, index, std::stod(value.substr(1)));
            else
                sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        }
        return statement;
    }

    sqlite3* db_ = nullptr;
};

// A configuration as the reader leaves it after these arguments alone.
inline common::Configuration configurationOf(const std::vector<std::string>& arguments)
{
    common::Configuration configuration;
    configuration.LoadConfiguration(arguments, "/nonexistent/zintu");
    return configuration;
}

// The text an error box shows for a message: "|" starts a new line.
inline std::string boxText(std::string text)
{
    std::string shown;
    for (char c : text) {
        if (c == '|')
            shown += "\r\n";
        else
            shown += c;
    }
    return shown;
}

}  // namespace zintu::testing
