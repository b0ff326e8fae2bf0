/*
 * Gives each test its own data directory under the system temp directory and helpers to fill and
 * read it. The folder is named by process id, suite and test, and it is cleared before and after
 * each test. Every helper opens its own platform::Database on dir_ and lets it go on return, so
 * each call sees what earlier calls committed. Rows travel as optional strings, with nullopt
 * standing for NULL both in and out.
 */
#pragma once
// A real data directory in the temporary directory and the operations over it.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dravel/operations/operations.h"
#include "platform/table/table.h"
#include "schema/tables.h"
#include "support/scripted_dialogs.h"

namespace zintu::dravel::testing {

namespace fs = std::filesystem;

using Row = std::vector<std::optional<std::string>>;

class DataDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The pid keeps concurrent runs of the same binary apart, and the suite and test names
        // keep tests apart.
        root_ = fs::temp_directory_path() /
                ("zintu-dravel-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        // Clears anything a crashed earlier run with the same pid left before its TearDown.
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The trailing slash lets file names be appended directly, as readFile and writeFile do.
        dir_ = root_.string() + "/";
    }
    void TearDown() override { fs::remove_all(root_); }

    static TTableNode entryFor(schema::TableId id)
    {
        TTableNode entry;
        entry.tableNumber = static_cast<int>(id);
        entry.name = std::string(schema::table(id).name);
        entry.description = std::string(schema::table(id).description);
        return entry;
    }

    // Creates the table as the program does (no question on a new table).
    void create(TableOperations& ops, schema::TableId id)
    {
        TTableNode entry = entryFor(id);
        ops.CreateOrRecreateTable(entry, true);
    }

    void exec(const std::string& sql)
    {
        platform::Database db(dir_, platform::Database::OpenMode::Create);
        char* error = nullptr;
        // SQLite allocates error only on failure. It is copied before sqlite3_free because the
        // assertion prints it afterwards, and the ASSERT returns from exec only, not from the
        // test.
        const int rc = sqlite3_exec(db.connection(), sql.c_str(), nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        ASSERT_EQ(SQLITE_OK, rc) << sql << ": " << message;
    }

    // Inserts a row of texts and floats; nullopt for an empty field.
    void insert(schema::TableId id, const Row& values)
    {
        const auto& table = schema::table(id);
        std::string sql = "INSERT INTO \"" + std::string(table.name) + "\" VALUES (";
        // One placeholder per value, so three values give "VALUES (?, ?, ?)".
        for (std::size_t i = 0; i < values.size(); ++i) sql += i ? ", ?" : "?";
        sql += ")";
        platform::Database db(dir_, platform::Database::OpenMode::Existing);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db.connection(), sql.c_str(), -1, &stmt, nullptr)) << sql;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            if (!values[i])
                sqlite3_bind_null(stmt, n);
            else if (i < table.fields.size() && table.fields[i].kind == schema::FieldKind::Float)
                sqlite3_bind_double(stmt, n, std::stod(*values[i]));
            else
                sqlite3_bind_text(stmt, n, values[i]->data(), static_cast<int>(values[i]->size()), SQLITE_TRANSIENT);
        }
        // EXPECT rather than ASSERT, so finalize still runs on failure.
        EXPECT_EQ(SQLITE_DONE, sqlite3_step(stmt)) << sqlite3_errmsg(db.connection());
        sqlite3_finalize(stmt);
    }

    // Every row of a table in primary-key order, each value as SQLite gives
    // it as text (floats in their shortest exact form), nullopt for NULL.
    std::vector<Row> rows(std::string_view tableName, const std::string& orderBy = "rowid")
    {
        platform::Database db(dir_, platform::Database::OpenMode::Existing);
        // orderBy is pasted in unquoted, so callers pass quoted names such as "\"PersonID\"".
        const std::string sql = "SELECT * FROM \"" + std::string(tableName) + "\" ORDER BY " + orderBy;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db.connection(), sql.c_str(), -1, &stmt, nullptr)) << sql;
        std::vector<Row> out;
        // If prepare failed, stmt is null and an empty vector comes back.
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
                    row.push_back(std::nullopt);
                } else if (sqlite3_column_type(stmt, i) == SQLITE_FLOAT) {
                    char text[40];
                    // %.17g keeps enough digits to round-trip any double: 1.25 prints as "1.25",
                    // 0.1 as "0.10000000000000001".
                    std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(stmt, i));
                    row.push_back(std::string(text));
                } else {
                    // Integers and texts both come back through column_text. The byte count keeps
                    // any embedded NUL bytes.
                    row.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                              static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
                }
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return out;
    }

    std::vector<std::string> columnNames(std::string_view tableName)
    {
        platform::Database db(dir_, platform::Database::OpenMode::Existing);
        const std::string sql = "PRAGMA table_info(\"" + std::string(tableName) + "\")";
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db.connection(), sql.c_str(), -1, &stmt, nullptr));
        std::vector<std::string> out;
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        sqlite3_finalize(stmt);
        return out;
    }

    std::string readFile(const std::string& name) const
    {
        std::ifstream in(dir_ + name, std::ios::binary);
        // Binary mode keeps line endings byte for byte, and a missing file reads as an empty
        // string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeFile(const std::string& name, const std::string& text) const
    {
        // The temporary stream writes and closes at the end of this statement.
        std::ofstream(dir_ + name, std::ios::binary) << text;
    }

    fs::path root_;
    std::string dir_;
};

}  // namespace zintu::dravel::testing
