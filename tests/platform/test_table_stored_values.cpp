// Rows another program wrote, with key values the table object never writes
// itself: wider than their field, NULL, with trailing blanks, or blobs. Every move
// makes progress over them and shows them in the index's order, the one that
// SQLite gives the same rows; no move returns the row it stands on.
#include <algorithm>
#include <functional>

#include "table_fixture.h"

namespace {

using zintu::platform::Database;
using zintu::platform::Table;
using zintu::platform::Transaction;
using zintu::schema::TableId;
using zintu::schema::ViewId;
using namespace zintu::test;

// Every loop below stops after this many rows, so that a walk that would
// never end fails instead.
constexpr int rowBound = 50;

// One set of rows written behind the table's back. `view` is the view the Table opens, `orderBy`
// is the SQL ORDER BY that must give the same order as that view's index, and `rows` is a VALUES
// list spliced verbatim into an INSERT.
struct Shape {
    const char* name;
    ViewId view;
    const char* orderBy;  // the view's order, for SQLite to give the rows in
    // Task rows: ProjID, TaskID, Description (the row's label), SortValue,
    // DueDate, TaskStatID, TaskTypeID.
    const char* rows;
};

// Within each shape every Description is a distinct letter, so a label names exactly one row and
// an order can be compared as a plain list of letters.
const Shape shapes[] = {
    {"keys wider than their field", ViewId::Task, "ProjID, TaskID",
     "('P1', '00000001', 'a', '', '', '', ''), ('P1', '000000019', 'b', '', '', '', ''), "
     "('P1', '0000000199', 'c', '', '', '', ''), ('P1', '00000002', 'd', '', '', '', ''), "
     "('P2', '00000001', 'e', '', '', '', ''), ('P0', '000000019', 'f', '', '', '', '')"},
    {"sort values wider than their field", ViewId::TaskViaSort,
     "ProjID, SortValue, DueDate, TaskStatID, TaskTypeID, TaskID",
     "('P1', 'T1', 'a', 'SSSSSSSSSSSSSSSS', '', '', ''), ('P1', 'T2', 'b', 'SSSSSSSSSSSSSSSSX', '', '', ''), "
     "('P1', 'T0', 'c', 'SSSSSSSSSSSSSSSSX', '', '', ''), ('P1', 'T3', 'd', 'SSSSSSSSSSSSSSSS', '', '', ''), "
     "('P2', 'T1', 'e', 'SSSSSSSSSSSSSSSSX', '', '', '')"},
    {"NULL sort fields beside blank ones", ViewId::TaskViaSort,
     "ProjID, SortValue, DueDate, TaskStatID, TaskTypeID, TaskID",
     "('P1', 'T1', 'a', NULL, NULL, NULL, NULL), ('P1', 'T0', 'b', '', '', '', ''), "
     "('P1', 'T2', 'c', '', '', '', ''), ('P1', 'T3', 'd', NULL, NULL, NULL, NULL), "
     "('P1', 'T4', 'e', '', NULL, '', NULL), ('P2', 'T0', 'f', '', '', '', ''), "
     "('P0', 'T9', 'g', NULL, NULL, NULL, NULL), (NULL, 'T5', 'h', '', '', '', ''), "
     "('P1', 'T5', 'i', 'S', NULL, '', '')"},
    {"NULL keys beside blank ones", ViewId::Task, "ProjID, TaskID",
     "(NULL, 'T1', 'a', '', '', '', ''), ('', 'T0', 'b', '', '', '', ''), ('', 'T2', 'c', '', '', '', ''), "
     "('P1', 'T1', 'd', '', '', '', ''), (NULL, 'T0', 'e', '', '', '', ''), ('P1', NULL, 'f', '', '', '', ''), "
     "('P1', '', 'g', '', '', '', '')"},
    {"trailing blanks", ViewId::TaskViaSort, "ProjID, SortValue, DueDate, TaskStatID, TaskTypeID, TaskID",
     "('P1', 'T1   ', 'a', 'S  ', '', '', ''), ('P1', 'T2', 'b', 'S', '', '', ''), "
     "('P1 ', 'T3 ', 'c', '', ' ', '', ''), ('P2', 'T1          ', 'd', '', '', '', ''), "
     "('P1', 'T0', 'e', 'S ', '', '', '')"},
    {"blobs beside texts", ViewId::Task, "ProjID, TaskID",
     "('P1', X'5431', 'a', '', '', '', ''), ('P1', 'T1', 'b', '', '', '', ''), ('P1', X'5430', 'c', '', '', '', ''), "
     "('P1', 'T2', 'd', '', '', '', ''), (X'5031', 'T0', 'e', '', '', '', ''), ('P2', 'T0', 'f', '', '', '', '')"},
};

// write and sqliteOrder build the expected order from SQLite itself. stepOn and walkOn collect the
// order the Table actually moves in.
class StoredValuesTest : public TableTest {
protected:
    // Writes the rows past the table object, on a connection of their own,
    // as another program would.
    void write(const Shape& shape)
    {
        // The table is created first, before the second connection opens the file.
        db.createTable(TableId::Task);
        sqlite3* other = nullptr;
        // A separate connection writes the rows, so none of the Table's own write handling touches
        // them. That is how values wider than their field, NULLs, trailing blanks and blobs get
        // in.
        ASSERT_EQ(sqlite3_open(db.path().c_str(), &other), SQLITE_OK);
        const std::string sql = std::string("INSERT INTO Task (ProjID, TaskID, Description, SortValue, DueDate, "
                                            "TaskStatID, TaskTypeID) VALUES ") + shape.rows;
        char* error = nullptr;
        // All rows go in with one statement. On failure SQLite's message is streamed into the
        // expectation's failure text; `error` stays null on success, hence the guard.
        EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // sqlite3_free accepts a null pointer, so it is called unconditionally.
        sqlite3_free(error);
        // The statement ran in autocommit mode, so once this connection closes the rows are
        // visible through db.connection().
        sqlite3_close(other);
    }

    // The labels in the order SQLite gives the rows, optionally of project P1
    // alone.
    std::vector<std::string> sqliteOrder(const Shape& shape, bool p1Only)
    {
        std::vector<std::string> labels;
        // p1Only mirrors rangeOverP1 with SQLite's `=`. A 'P1 ' with a trailing blank, a NULL and
        // a blob are all outside, because a blob never equals a text in SQLite.
        const std::string sql = std::string("SELECT Description FROM Task") + (p1Only ? " WHERE ProjID = 'P1'" : "") +
                                " ORDER BY " + shape.orderBy;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db.connection(), sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
        // Description is never NULL in any shape, so the column text pointer is never null here.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            labels.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return labels;
    }

    // "-" marks "no current row". trimmed removes the blank padding that fieldText adds to a read.
    static std::string label(const Table& t) { return t.hasRow() ? trimmed(t.fieldText("Description")) : "-"; }

    // Both bounds are ProjID P1. After SetRangeStart and after SetRangeEnd, setFieldText fills
    // that bound, and ApplyRange then takes both.
    static void rangeOverP1(Table& t)
    {
        t.SetRangeStart();
        t.setFieldText("ProjID", "P1");
        t.SetRangeEnd();
        t.setFieldText("ProjID", "P1");
        t.ApplyRange();
    }

    // From where the table stands, Next (or Prior) until Eof (Bof), at most
    // rowBound rows.
    static std::vector<std::string> stepOn(Table& t, bool forward)
    {
        std::vector<std::string> labels;
        // The rowBound cap turns a move that keeps returning the same row into a failed comparison
        // instead of an endless loop.
        while (t.hasRow() && static_cast<int>(labels.size()) < rowBound) {
            labels.push_back(label(t));
            forward ? t.Next() : t.Prior();
            // A move past the end sets Eof (or Bof) and leaves the last row current. Without this
            // break that row would be recorded twice.
            if (forward ? t.Eof() : t.Bof()) break;
        }
        return labels;
    }

    static std::vector<std::string> walkOn(Table& t, bool forward)
    {
        // The starting row is recorded by hand: only the rows Walk reaches after it go through the
        // callback.
        std::vector<std::string> labels{label(t)};
        t.Walk(forward, rowBound, [&](std::span<const std::string_view>, bool found) {
            if (found) labels.push_back(label(t));
            return found;
        });
        return labels;
    }
};

TEST_F(StoredValuesTest, EveryMoveMakesProgressInTheIndexOrder)
{
    // p1Only selects the expected subset and enables the RecordCount check. reverse turns SQLite's
    // ascending order around for the backward moves.
    struct Operation {
        const char* name;
        bool p1Only;   // the rows of project P1 alone
        bool reverse;  // the rows last to first
        std::function<std::vector<std::string>(Table&, Database&)> run;
    };
    const Operation operations[] = {
        {"Next", false, false, [](Table& t, Database&) { t.First(); return stepOn(t, true); }},
        {"Prior", false, true, [](Table& t, Database&) { t.Last(); return stepOn(t, false); }},
        {"Next inside a transaction", false, false,
         [](Table& t, Database& db) {
             // The transaction lasts for the whole walk and ends when the lambda returns.
             Transaction transaction(db);
             t.First();
             return stepOn(t, true);
         }},
        {"Prior inside a transaction", false, true,
         [](Table& t, Database& db) {
             Transaction transaction(db);
             t.Last();
             return stepOn(t, false);
         }},
        {"Walk forward", false, false,
         [](Table& t, Database& db) {
             Transaction transaction(db);
             t.First();
             return walkOn(t, true);
         }},
        {"Walk backward", false, true,
         [](Table& t, Database& db) {
             Transaction transaction(db);
             t.Last();
             return walkOn(t, false);
         }},
        {"Walk forward outside a transaction", false, false,
         [](Table& t, Database&) { t.First(); return walkOn(t, true); }},
        {"Next within a range", true, false, [](Table& t, Database&) { rangeOverP1(t); return stepOn(t, true); }},
        {"Prior within a range", true, true,
         [](Table& t, Database&) {
             rangeOverP1(t);
             t.Last();
             return stepOn(t, false);
         }},
        {"Walk within a range", true, false,
         [](Table& t, Database& db) {
             Transaction transaction(db);
             // There is no First here or in the Next range case: the expected list assumes
             // ApplyRange leaves the table on the range's first row.
             rangeOverP1(t);
             return walkOn(t, true);
         }},
        {"Refresh before each Next", false, false,
         [](Table& t, Database&) {
             std::vector<std::string> labels;
             t.First();
             while (t.hasRow() && static_cast<int>(labels.size()) < rowBound) {
                 labels.push_back(label(t));
                 // Refresh re-reads the current row from the file. Next must still continue from
                 // it even though the stored key differs from the text the table reads.
                 t.Refresh();
                 t.Next();
                 if (t.Eof()) break;
             }
             return labels;
         }},
        {"Refresh before each Prior", false, true,
         [](Table& t, Database&) {
             std::vector<std::string> labels;
             t.Last();
             while (t.hasRow() && static_cast<int>(labels.size()) < rowBound) {
                 labels.push_back(label(t));
                 t.Refresh();
                 t.Prior();
                 if (t.Bof()) break;
             }
             return labels;
         }},
        {"Delete each row in turn", false, false,
         [](Table& t, Database&) {
             // Each Delete stands on the row after the deleted one's key.
             std::vector<std::string> labels;
             t.First();
             while (t.hasRow() && static_cast<int>(labels.size()) < rowBound) {
                 labels.push_back(label(t));
                 // Deleting from the front leaves the next row current. Deleting the last one
                 // leaves no row, so hasRow ends the loop.
                 t.Delete();
             }
             return labels;
         }},
    };
    for (const Shape& shape : shapes) {
        for (const Operation& op : operations) {
            SCOPED_TRACE(std::string(shape.name) + ", " + op.name);
            // The rows are rewritten for every operation, since the Delete case removes them all.
            write(shape);
            std::vector<std::string> expected = sqliteOrder(shape, op.p1Only);
            if (op.reverse) std::reverse(expected.begin(), expected.end());
            // A fresh Table per case, so no position or range carries over from the previous
            // operation.
            Table t(db, shape.view);
            t.Open();
            try {
                EXPECT_EQ(op.run(t, db), expected);
            } catch (const zintu::platform::DbError& e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            if (op.p1Only) {
                // The count must honour the range. For example, the first shape has four P1 rows
                // (a, b, c, d), so 4 is expected.
                EXPECT_EQ(t.RecordCount(), static_cast<std::int64_t>(expected.size()));
            }
        }
    }
}

// A find by the key a row reads as, and the moves from where it stands: the
// next row is the one after it in the index's order, and so is the previous.
TEST_F(StoredValuesTest, MovesFromAFoundRowGoToItsNeighbours)
{
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        write(shape);
        const std::vector<std::string> order = sqliteOrder(shape, false);
        Table t(db, shape.view);
        t.Open();
        const zintu::schema::IndexDef& index = t.index();
        // The keys are collected as the Table reads them, cut and padded, not as stored.
        std::vector<std::vector<std::string>> keys;
        t.First();
        for (int i = 0; t.hasRow() && i < rowBound; ++i) {
            std::vector<std::string> key;
            for (int k = 0; k < index.fieldCount; ++k) key.push_back(t.fieldText(index.fields[k]));
            keys.push_back(key);
            t.Next();
            if (t.Eof()) break;
        }
        // If the walk missed or repeated rows, the neighbour checks below would be meaningless, so
        // the shape is abandoned.
        if (keys.size() != order.size()) {
            ADD_FAILURE() << keys.size() << " rows walked, " << order.size() << " stored";
            continue;
        }
        for (const std::vector<std::string>& key : keys) {
            for (const bool forward : {true, false}) {
                t.SetKey();
                for (int k = 0; k < index.fieldCount; ++k) t.setFieldText(index.fields[k], key[static_cast<std::size_t>(k)]);
                // Two rows can read as the same key: in the first shape, 00000001 and 000000019
                // both read as 00000001. So the row found need not be the one the key came from,
                // and only its neighbours are checked.
                t.GotoNearest();
                const std::string found = label(t);
                // Labels are unique within a shape, so the label pins the found row's place in
                // SQLite's order.
                const auto at = std::find(order.begin(), order.end(), found);
                if (at == order.end()) {
                    ADD_FAILURE() << "no row found";
                    continue;
                }
                forward ? t.Next() : t.Prior();
                const bool atEnd = forward ? at + 1 == order.end() : at == order.begin();
                if (atEnd) {
                    EXPECT_TRUE(forward ? t.Eof() : t.Bof()) << found;
                    // At an end the move sets the flag but stays on the same row.
                    EXPECT_EQ(label(t), found);
                } else {
                    EXPECT_EQ(label(t), forward ? *(at + 1) : *(at - 1)) << found;
                }
            }
        }
    }
}

// Post and Delete reach the row as stored, not the one its key, read cut to
// its field's width, would name.
TEST_F(StoredValuesTest, WritesReachTheRowAsStored)
{
    write(shapes[0]);
    Table t(db, ViewId::Task);
    t.Open();
    t.First();
    // In index order the first shape runs f (P0), a, b, c, d, e, so First and two Nexts reach b.
    t.Next();
    t.Next();
    ASSERT_EQ(label(t), "b");  // P1/000000019, read as P1/00000001
    t.Edit();
    t.setFieldText("Description", "changed");
    t.Post();
    // Only 000000019 changed, even though it reads the same as 00000001.
    EXPECT_EQ(storedText(db, "SELECT group_concat(TaskID || '=' || Description, ' ') FROM "
                             "(SELECT * FROM Task WHERE ProjID = 'P1' ORDER BY TaskID)"),
              "00000001=a 000000019=changed 0000000199=c 00000002=d");
    t.Delete();
    // The deleted row's successor in index order becomes current.
    EXPECT_EQ(label(t), "c");
    EXPECT_EQ(storedText(db, "SELECT group_concat(Description, ' ') FROM "
                             "(SELECT * FROM Task WHERE ProjID = 'P1' ORDER BY TaskID)"),
              "a c d");

    // A row whose key field is NULL.
    write(shapes[3]);
    Table keys(db, ViewId::Task);
    keys.Open();
    keys.First();
    // SQLite sorts NULL before any text, so this shape's index order begins e (NULL/T0), a
    // (NULL/T1), and First lands on e.
    ASSERT_EQ(label(keys), "e");  // NULL/T0
    keys.Edit();
    keys.setFieldText("Description", "changed");
    keys.Post();
    // The row must be matched with IS NULL, since `= NULL` never matches in SQL.
    EXPECT_EQ(storedText(db, "SELECT Description FROM Task WHERE ProjID IS NULL AND TaskID = 'T0'"), "changed");
    keys.Delete();
    EXPECT_EQ(label(keys), "a");
    // Of the two NULL-project rows, a and e, only a remains.
    EXPECT_EQ(storedText(db, "SELECT count(*) FROM Task WHERE ProjID IS NULL"), "1");
}

}  // namespace
