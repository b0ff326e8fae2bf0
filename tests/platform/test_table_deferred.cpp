// The table object waits with the query of Open, ApplyRange, CancelRange,
// Refresh and Delete until a call needs the position. Random scripts of calls
// run twice on equal data: once as they are, once with the position read after
// every call, which runs each query at once. Every answer must agree.
#include <random>
#include <sstream>

#include "table_fixture.h"

namespace {

using zintu::platform::Database;
using zintu::platform::DbError;
using zintu::platform::Table;
using zintu::schema::TableId;
using zintu::schema::ViewId;
using namespace zintu::test;

// Small pools of values, so random keys often hit stored rows and repeat: 3 × 2 × 3 gives 18
// possible keys.
const char* const projects[] = {"P1", "P2", "P3"};
const char* const tasks[] = {"T1", "T2"};
const char* const documents[] = {"D1", "D2", "D3"};

// One user's data directory and table; eager reads the position after every call.
struct User {
    // Members are built in declaration order, not the order of this list, so db exists when table
    // is built from it.
    User(ViewId view, bool eager) : table(db, view), eager(eager)
    {
        // Scratch data: no need to wait for the disk at every commit.
        db.execute("PRAGMA synchronous = OFF");
        db.execute("PRAGMA journal_mode = MEMORY");
        db.createTable(TableId::TaskDoc);
    }

    // Declared first, so the directory exists before db opens it and outlives it.
    TempDirectory dir;
    Database db{dir.path(), Database::OpenMode::Create};
    Table table;
    bool eager;
};

// A seeded mt19937 gives the same draws for the same seed, so each script can be replayed call for
// call.
class Script {
public:
    explicit Script(unsigned seed) : random_(seed) {}

    // A uniform draw from 0 to n-1; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // Writes the first 0 to 3 index fields, in the view's index order.
    std::string keyFields(Table& t, int count, unsigned salt)
    {
        std::string said;
        const zintu::schema::IndexDef& index = t.index();
        // Stops at the index's field count even when count asks for more.
        for (int k = 0; k < count && k < index.fieldCount; ++k) {
            const std::string_view name = t.table().fields[static_cast<std::size_t>(index.fields[k])].name;
            const char* value = name == "ProjID"   ? projects[(salt >> (4 * k)) % 3]
                                : name == "TaskID" ? tasks[(salt >> (4 * k)) % 2]
                                                   : documents[(salt >> (4 * k)) % 3];
            t.setFieldText(name, value);
            said += std::string(" ") + value;
        }
        return said;
    }

private:
    std::mt19937 random_;
};

// One call of a script, by its number and arguments; what it answers.
std::string perform(User& run, int call, int count, unsigned salt)
{
    Table& t = run.table;
    std::ostringstream out;
    try {
        switch (call) {
        case 0: out << "Open"; t.Open(); break;
        case 1: out << "Close"; t.Close(); break;
        case 2: out << "Refresh"; t.Refresh(); break;
        case 3: {
            t.SetKey();
            Script s(salt);
            // Since C++17 the operands of << are evaluated left to right, so keyFields writes the
            // key buffer before GotoKey runs.
            out << "SetKey" << s.keyFields(t, count, salt) << " GotoKey " << t.GotoKey();
            break;
        }
        case 4: {
            t.SetKey();
            Script s(salt);
            out << "SetKey" << s.keyFields(t, count, salt) << " GotoNearest";
            t.GotoNearest();
            break;
        }
        case 5: case 6: case 7: case 8: {
            const char* names[] = {"SetRangeStart", "SetRangeEnd", "EditRangeStart", "EditRangeEnd"};
            if (call == 5) t.SetRangeStart();
            if (call == 6) t.SetRangeEnd();
            if (call == 7) t.EditRangeStart();
            if (call == 8) t.EditRangeEnd();
            Script s(salt);
            out << names[call - 5] << s.keyFields(t, count, salt);
            break;
        }
        case 9: out << "ApplyRange"; t.ApplyRange(); break;
        case 10: out << "CancelRange"; t.CancelRange(); break;
        case 11: out << "First"; t.First(); break;
        case 12: out << "Last"; t.Last(); break;
        case 13: out << "Next"; t.Next(); break;
        case 14: out << "Prior"; t.Prior(); break;
        case 15: out << "Eof " << t.Eof(); break;
        case 16: out << "Bof " << t.Bof(); break;
        case 17: out << "row " << taskDocKey(t); break;
        case 18: out << "RecordCount " << t.RecordCount(); break;
        case 19:
            out << "Insert";
            t.Insert();
            // Salt bits pick the key, so repeated salts post duplicate keys and raise.
            t.setFieldText("ProjID", projects[salt % 3]);
            t.setFieldText("TaskID", tasks[(salt >> 4) % 2]);
            t.setFieldText("DocID", documents[(salt >> 8) % 3]);
            t.Post();
            break;
        case 20:
            out << "Edit";
            t.Edit();
            t.setFieldText("DocID", documents[salt % 3]);
            t.Post();
            break;
        case 21: out << "Delete"; t.Delete(); break;
        case 22: out << "Cancel"; t.Cancel(); break;
        case 23: t.database().execute(salt % 2 ? "BEGIN" : "COMMIT"); out << (salt % 2 ? "BEGIN" : "COMMIT"); break;
        }
    } catch (const DbError& e) {
        out << " raised " << static_cast<int>(e.kind());
    }
    // Reading hasRow forces any query still waiting to run now; it is skipped on a closed table,
    // where it would raise.
    if (run.eager && t.Active()) t.hasRow();
    return out.str();
}

// Refresh right after ApplyRange must leave the deferred table with the same Bof, Eof and row as
// the eager one.
TEST(DeferredQueryTest, RefreshAfterApplyRangeGivesTheEagerEofAndBof)
{
    for (bool eager : {false, true}) {
        SCOPED_TRACE(eager ? "position read in between" : "deferred");
        User run(ViewId::TaskDoc, eager);
        run.table.Open();
        insertTaskDocs(run.table, {"P1/T1/D1", "P1/T2/D2", "P2/T1/D1"});
        run.table.SetRangeStart();
        run.table.setFieldText("ProjID", "P1");
        run.table.SetRangeEnd();
        run.table.setFieldText("ProjID", "P1");
        perform(run, 9, 0, 0);  // ApplyRange
        perform(run, 2, 0, 0);  // Refresh
        EXPECT_FALSE(run.table.Bof());
        EXPECT_FALSE(run.table.Eof());
        EXPECT_EQ(taskDocKey(run.table), "P1/T1/D1");
    }
}

TEST(DeferredQueryTest, RandomScriptsAnswerAsWhenEveryQueryRanAtOnce)
{
    const int scripts = 400;
    const int calls = 60;
    // One pair of users per view, their table made anew for each script.
    User deferredByKey(ViewId::TaskDoc, false), eagerByKey(ViewId::TaskDoc, true);
    User deferredByDoc(ViewId::TaskDocViaDoc, false), eagerByDoc(ViewId::TaskDocViaDoc, true);
    for (int n = 0; n < scripts; ++n) {
        Script script(static_cast<unsigned>(n) + 1);
        // Each script runs on the primary-key view or on the view through DocID, half and half on
        // average.
        const bool byKey = script.pick(2) != 0;
        User& deferred = byKey ? deferredByKey : deferredByDoc;
        User& eager = byKey ? eagerByKey : eagerByDoc;
        // Equal rows in both.
        const int rows = script.pick(8);
        std::vector<unsigned> salts;
        for (int r = 0; r < rows; ++r) salts.push_back(static_cast<unsigned>(script.pick(1 << 12)));
        // Both users get the same rows. Any transaction a BEGIN left open is rolled back first,
        // and each table is closed afterwards, so a script starts closed.
        for (User* user : {&deferred, &eager}) {
            user->table.Close();
            if (!sqlite3_get_autocommit(user->db.connection())) user->db.execute("ROLLBACK");
            user->db.createTable(TableId::TaskDoc);
            user->table.Open();
            for (unsigned salt : salts) perform(*user, 19, 0, salt);
            user->table.Close();
        }
        std::string log;
        for (int c = 0; c < calls; ++c) {
            // Moves and answers often, opening and writing now and then.
            static const int weights[] = {2, 1, 6, 4, 3, 3, 3, 1, 1, 5, 4, 3, 3, 5, 5, 5, 5, 5, 3, 2, 2, 2, 2, 1};
            int total = 0;
            for (int w : weights) total += w;
            int roll = script.pick(total);
            int call = 0;
            while (roll >= weights[call]) roll -= weights[call++];
            const int count = script.pick(4);
            const unsigned salt = static_cast<unsigned>(script.pick(1 << 12));
            // Both runs get the same call, count and salt, so any difference comes from deferring.
            const std::string a = perform(deferred, call, count, salt);
            const std::string b = perform(eager, call, count, salt);
            log += b + "\n";
            // A failing script stops at its first difference, and the outer check ends the test
            // there, so the log shows a single script.
            if (a != b) {
                ADD_FAILURE() << "script " << n << " differs at call " << c << ":\n deferred: " << a
                              << "\n eager:    " << b << "\nscript so far:\n" << log;
                break;
            }
        }
        if (HasFailure()) break;
    }
}

}  // namespace
