// Moves inside a transaction read ahead; what they show must be exactly what
// the same moves show outside one, whatever happens between them.
#include "table_fixture.h"

namespace {

using zintu::platform::Database;
using zintu::platform::Table;
using zintu::platform::Transaction;
using zintu::schema::TableId;
using zintu::schema::ViewId;
using namespace zintu::test;

std::string repeated(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

class ReadAheadTest : public TableTest {
protected:
    // 3 projects x 10 tasks x 5 documents: more rows than one read-ahead holds.
    void fill()
    {
        db.createTable(TableId::TaskDoc);
        same.Close();
        same.Open();
        Transaction transaction(db);
        for (char p = '1'; p <= '3'; ++p)
            for (char t = '0'; t <= '9'; ++t)
                for (char d = '0'; d <= '4'; ++d)
                    insertTaskDoc(same, std::string("P") + p, std::string("T") + t, std::string("D") + d);
        transaction.commit();
    }

    // Another Table removes the row `steps` after the walker's current one.
    static void removeAhead(Table& t, const std::string& key, int steps)
    {
        t.SetKey();
        setTaskDocKey(t, key);
        t.GotoNearest();
        for (int i = 0; i < steps; ++i) t.Next();
        if (!t.Eof()) t.Delete();
    }

    // Runs the moves of a script and gives what each shows: the key, then
    // "E" at Eof and "B" at Bof.
    //   N Next, P Prior, F First, L Last, R Refresh, D Delete the current row,
    //   W another Table on the same Database removes the row two ahead,
    //   I another Table on the same Database inserts a row after the current,
    //   C the transaction ends, another user removes the row two ahead, and a
    //     new one begins (outside a transaction: only the other user's write),
    //   S as C, and another Table then reads in the new transaction,
    //   c the transaction ends and a new one begins.
    // The transaction is ended and begun past the Database, as plain SQL may.
    std::vector<std::string> run(const std::string& script, const char* rangeProject, bool inTransaction)
    {
        fill();
        walker.Close();
        walker.Open();
        if (*rangeProject) {
            walker.SetRangeStart();
            walker.setFieldText("ProjID", rangeProject);
            walker.SetRangeEnd();
            walker.setFieldText("ProjID", rangeProject);
            walker.ApplyRange();
        }
        theirs.Close();
        theirs.Open();
        if (inTransaction) db.execute("BEGIN");
        std::vector<std::string> shown;
        for (char step : script) {
            switch (step) {
            case 'N': walker.Next(); break;
            case 'P': walker.Prior(); break;
            case 'F': walker.First(); break;
            case 'L': walker.Last(); break;
            case 'R': walker.Refresh(); break;
            case 'D': walker.Delete(); break;
            case 'W': removeAhead(same, taskDocKey(walker), 2); break;
            case 'I':
                insertTaskDoc(same, trimmed(walker.fieldText("ProjID")), trimmed(walker.fieldText("TaskID")), "D7");
                break;
            case 'C':
            case 'S':
                if (inTransaction) rawExec("COMMIT");
                removeAhead(theirs, taskDocKey(walker), 2);
                if (inTransaction) rawExec("BEGIN");
                if (step == 'S') same.First();
                break;
            case 'c':
                if (inTransaction) {
                    rawExec("COMMIT");
                    rawExec("BEGIN");
                }
                break;
            default: ADD_FAILURE() << "unknown step " << step;
            }
            shown.push_back(taskDocKey(walker) + (walker.Eof() ? " E" : "") + (walker.Bof() ? " B" : ""));
        }
        if (inTransaction) db.execute("COMMIT");
        return shown;
    }

    void rawExec(const char* sql) { ASSERT_EQ(sqlite3_exec(db.connection(), sql, nullptr, nullptr, nullptr), SQLITE_OK); }

    Database other{dir.path(), Database::OpenMode::Existing};
    Table walker{db, ViewId::TaskDoc};
    Table same{db, ViewId::TaskDoc};
    Table theirs{other, ViewId::TaskDoc};
};

TEST_F(ReadAheadTest, MovesInsideATransactionShowWhatTheyShowOutside)
{
    struct Case {
        const char* name;
        std::string script;
        const char* rangeProject;
    };
    const Case cases[] = {
        {"forward to the end and on", "F" + repeated('N', 160), ""},
        {"backward to the start and on", "L" + repeated('P', 160), ""},
        {"forward across the range end", repeated('N', 60) + repeated('P', 3) + repeated('N', 5), "P2"},
        {"backward across the range start", "L" + repeated('P', 60) + repeated('N', 3), "P2"},
        {"write through another Table mid-walk", repeated('N', 10) + "W" + repeated('N', 40) + "I" + repeated('N', 30), ""},
        {"write through another Table on the last row of a read", repeated('N', 32) + "W" + repeated('N', 5), ""},
        {"transaction ended with another user's write", repeated('N', 10) + "C" + repeated('N', 40), ""},
        {"transaction ended with another user's write, then a read",
         repeated('N', 10) + "S" + repeated('N', 20) + "S" + repeated('P', 20), ""},
        {"transaction ended, nothing written", repeated('N', 5) + "c" + repeated('N', 40) + "c" + repeated('P', 10), ""},
        {"prior after next", repeated('N', 40) + repeated('P', 10) + "NNN" + repeated('P', 40), ""},
        {"refresh, first and last between moves", "NNNNNRNNNNNFNNNLPPPRPP", ""},
        {"delete mid-walk", repeated('N', 7) + "D" + repeated('N', 5) + "D" + repeated('P', 5), "P1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> outside = run(c.script, c.rangeProject, false);
        const std::vector<std::string> inside = run(c.script, c.rangeProject, true);
        ASSERT_EQ(outside.size(), c.script.size());
        EXPECT_EQ(inside, outside);
    }
}

// A walk reaches, move by move, what the same Next or Prior calls reach, and
// leaves the table where they leave it, inside a transaction or not.
TEST_F(ReadAheadTest, AWalkReachesWhatItsMovesReach)
{
    struct Case {
        const char* name;
        const char* start;
        bool forward;
        int count;
        int stopAt;  // the move after which the walk's caller answers false; 0: never
        const char* rangeProject;
    };
    const Case cases[] = {
        {"forward past the view's end", "P3/T8/D0", true, 20, 0, ""},
        {"backward past the view's start", "P1/T1/D2", false, 20, 0, ""},
        {"forward past the range's end", "P2/T8/D0", true, 30, 0, "P2"},
        {"backward past the range's start", "P2/T1/D0", false, 30, 0, "P2"},
        {"a long walk that ends at its count", "P1/T0/D0", true, 100, 0, ""},
        {"stopped by the caller", "P1/T2/D0", true, 100, 7, ""},
        {"backward, stopped by the caller", "P3/T5/D0", false, 100, 40, ""},
        {"no moves at all", "P2/T0/D0", true, 0, 0, ""},
    };
    fill();
    const auto standOn = [&](const Case& c) {
        walker.Close();
        walker.Open();
        if (*c.rangeProject) {
            walker.SetRangeStart();
            walker.setFieldText("ProjID", c.rangeProject);
            walker.SetRangeEnd();
            walker.setFieldText("ProjID", c.rangeProject);
            walker.ApplyRange();
        }
        walker.SetKey();
        setTaskDocKey(walker, c.start);
        walker.GotoNearest();
    };
    const auto where = [&] { return taskDocKey(walker) + (walker.Eof() ? " E" : "") + (walker.Bof() ? " B" : ""); };
    for (const bool inTransaction : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inTransaction ? " (in a transaction)" : ""));
            if (inTransaction) db.execute("BEGIN");
            standOn(c);
            std::vector<std::string> stepped;
            for (int i = 0; i < c.count; ++i) {
                c.forward ? walker.Next() : walker.Prior();
                const bool found = c.forward ? !walker.Eof() : !walker.Bof();
                stepped.push_back(taskDocKey(walker) + (found ? "" : " end"));
                if (!found || i + 1 == c.stopAt) break;
            }
            const std::string steppedTo = where();

            standOn(c);
            std::vector<std::string> walked;
            const std::int64_t moves =
                walker.Walk(c.forward, c.count, [&](std::span<const std::string_view> keys, bool found) {
                    std::string key;
                    for (const std::string_view k : keys) key += (key.empty() ? "" : "/") + std::string(k);
                    walked.push_back(key + (found ? "" : " end"));
                    return static_cast<int>(walked.size()) != c.stopAt;
                });
            EXPECT_EQ(walked, stepped);
            EXPECT_EQ(moves, static_cast<std::int64_t>(stepped.size()));
            EXPECT_EQ(where(), steppedTo);
            for (sqlite3_stmt* stmt = sqlite3_next_stmt(db.connection(), nullptr); stmt;
                 stmt = sqlite3_next_stmt(db.connection(), stmt))
                EXPECT_FALSE(sqlite3_stmt_busy(stmt)) << sqlite3_sql(stmt);
            if (inTransaction) db.execute("COMMIT");
        }
    }
}

TEST_F(ReadAheadTest, NoStatementStaysOpenBetweenMoves)
{
    fill();
    walker.Close();
    walker.Open();
    db.execute("BEGIN");
    for (int i = 0; i < 3; ++i) {
        walker.Next();
        for (sqlite3_stmt* stmt = sqlite3_next_stmt(db.connection(), nullptr); stmt;
             stmt = sqlite3_next_stmt(db.connection(), stmt))
            EXPECT_FALSE(sqlite3_stmt_busy(stmt)) << sqlite3_sql(stmt);
    }
    db.execute("COMMIT");
    EXPECT_EQ(taskDocKey(walker), "P1/T0/D3");
}

}  // namespace

namespace {

// A walk that needs keys alone reads the view's order fields only; the row is
// read whole again once the walk is done, with Eof and Bof as the walk left them.
TEST_F(TableTest, KeysOnlyReadsTheOrderFieldsAndThenTheWholeRowAgain)
{
    db.createTable(TableId::Proj);
    Table t(db, ViewId::ProjViaSort);
    t.Open();
    for (const char* id : {"P1", "P2", "P3"}) {
        t.Insert();
        t.setFieldText("ProjID", id);
        t.setFieldText("SortValue", std::string("S") + id);
        t.setFieldText("Description", std::string("Project ") + id);
        t.setFieldFloat("BillingRate", 12.5);
        t.Post();
    }
    t.setKeysOnly(true);
    {
        zintu::platform::ReadTransaction reading(db);
        t.First();
        t.Next();
        t.Next();
        t.Next();
    }
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(trimmed(t.fieldText("ProjID")), "P3");
    EXPECT_EQ(trimmed(t.fieldText("SortValue")), "SP3");
    EXPECT_EQ(trimmed(t.fieldText("Description")), "");
    EXPECT_EQ(t.fieldFloat("BillingRate"), 0.0);
    EXPECT_EQ(errorOf([&] { t.Edit(); }), zintu::platform::DbErrorKind::State);
    t.setKeysOnly(false);
    EXPECT_TRUE(t.Eof());
    EXPECT_FALSE(t.Bof());
    EXPECT_EQ(trimmed(t.fieldText("Description")), "Project P3");
    EXPECT_EQ(t.fieldFloat("BillingRate"), 12.5);
    t.Edit();
    t.setFieldText("Description", "Changed");
    t.Post();
    EXPECT_EQ(storedText(db, "SELECT Description || '|' || BillingRate FROM Proj WHERE ProjID = 'P3'"), "Changed|12.5");
}

}  // namespace
