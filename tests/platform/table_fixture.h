#pragma once
// A data directory of its own for each test, with helpers that write and read
// TaskDoc rows (three key fields, the simplest table with a composite key).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/table/table.h"

namespace zintu::test {

class TempDirectory {
public:
    TempDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zintu-table-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
        path_ = pattern + "/";
    }
    ~TempDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// "P1/T1/D1": the current TaskDoc row's key, blanks cut; "-" without a row.
inline std::string taskDocKey(const platform::Table& t)
{
    if (!t.hasRow()) return "-";
    return trimmed(t.fieldText("ProjID")) + "/" + trimmed(t.fieldText("TaskID")) + "/" + trimmed(t.fieldText("DocID"));
}

inline void insertTaskDoc(platform::Table& t, std::string_view proj, std::string_view task, std::string_view doc)
{
    t.Insert();
    t.setFieldText("ProjID", proj);
    t.setFieldText("TaskID", task);
    t.setFieldText("DocID", doc);
    t.Post();
}

// Inserts TaskDoc rows given by their keys, "P1/T1/D1".
inline void insertTaskDocs(platform::Table& t, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const std::string k(key);
        insertTaskDoc(t, k.substr(0, 2), k.substr(3, 2), k.substr(6, 2));
    }
}

// Fills the key buffer with a "P1/T1/D1" key (after SetKey or a range call).
inline void setTaskDocKey(platform::Table& t, const std::string& k)
{
    t.setFieldText("ProjID", k.substr(0, 2));
    t.setFieldText("TaskID", k.substr(3, 2));
    t.setFieldText("DocID", k.substr(6, 2));
}

// The kind of the DbError that f raises.
template <typename F>
platform::DbErrorKind errorOf(F&& f)
{
    try {
        f();
    } catch (const platform::DbError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no database error";
    return platform::DbErrorKind::Other;
}

// Every row from First to the end, by Next.
inline std::vector<std::string> walkForward(platform::Table& t)
{
    std::vector<std::string> keys;
    t.First();
    while (t.hasRow()) {
        keys.push_back(taskDocKey(t));
        t.Next();
        if (t.Eof()) break;
    }
    return keys;
}

inline std::vector<std::string> walkBackward(platform::Table& t)
{
    std::vector<std::string> keys;
    t.Last();
    while (t.hasRow()) {
        keys.push_back(taskDocKey(t));
        t.Prior();
        if (t.Bof()) break;
    }
    return keys;
}

// A value as SQLite holds it, read past the table object.
inline std::string storedText(platform::Database& db, const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.connection(), sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
    std::string value = "<none>";
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        value = text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))) : "<null>";
    }
    sqlite3_finalize(stmt);
    return value;
}

class TableTest : public ::testing::Test {
protected:
    TempDirectory dir;
    platform::Database db{dir.path(), platform::Database::OpenMode::Create};
};

}  // namespace zintu::test
