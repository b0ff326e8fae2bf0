#pragma once
// The statements one SQLite connection runs while a trace lives, with their
// values bound and whether each ran inside a transaction: how often a run
// read a table or looked at its columns, and whether its reads shared a
// lock or each took one of its own.
#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zintu::testing {

class StatementTrace {
public:
    struct Ran {
        std::string sql;
        // Inside a transaction: under the lock the transaction holds, not
        // one of the statement's own.
        bool inTransaction = false;
    };

    explicit StatementTrace(sqlite3* db) : db_(db)
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementTrace::onStatement, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

    // The statements whose text holds `part`.
    std::vector<Ran> matching(std::string_view part) const
    {
        std::vector<Ran> found;
        for (const Ran& ran : statements)
            if (ran.sql.find(part) != std::string::npos) found.push_back(ran);
        return found;
    }
    std::size_t count(std::string_view part) const { return matching(part).size(); }

    std::vector<Ran> statements;

private:
    static int onStatement(unsigned, void* self, void* statement, void* text)
    {
        auto& trace = *static_cast<StatementTrace*>(self);
        // A trigger's statements come as comments: only the statements run.
        if (std::string_view(static_cast<const char*>(text)).rfind("--", 0) == 0) return 0;
        char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        trace.statements.push_back({expanded ? expanded : static_cast<const char*>(text),
                                    sqlite3_get_autocommit(trace.db_) == 0});
        sqlite3_free(expanded);
        return 0;
    }

    sqlite3* db_;
};

}  // namespace zintu::testing
