// Positioning: navigation, keys, nearest finds and ranges.
#include "table_fixture.h"

namespace {

using zintu::platform::DbError;
using zintu::platform::DbErrorKind;
using zintu::platform::Table;
using zintu::schema::TableId;
using zintu::schema::ViewId;
using namespace zintu::test;

using Keys = std::vector<std::string>;

// Five rows are inserted out of key order, so every test on this fixture sees the view sort them;
// the keys join ProjID, TaskID and DocID with slashes, the form taskDocKey gives back.
class CursorTest : public TableTest {
protected:
    void SetUp() override
    {
        db.createTable(TableId::TaskDoc);
        t.Open();
        insertTaskDocs(t, {"P1/T1/D3", "P2/T1/D1", "P1/T2/D2", "P1/T1/D1", "P3/T5/D0"});
    }
    // Built as a member before SetUp runs, but nothing touches it until SetUp's Open, which comes
    // after createTable.
    Table t{db, ViewId::TaskDoc};
};

// On an empty table every move, a nearest find included, leaves no current row, with Eof and Bof
// both true. Field reads still answer instead of raising: blank-padded text and zero numbers.
TEST_F(TableTest, EmptyTableHasNoCurrentRowWhateverTheMove)
{
    db.createTable(TableId::Proj);
    Table t(db, ViewId::ProjViaSort);
    t.Open();
    // The lambdas capture nothing, so they convert to plain function pointers; "open" does
    // nothing, so the state right after Open is checked as well.
    const std::pair<const char*, void (*)(Table&)> moves[] = {
        {"open", [](Table&) {}},
        {"First", [](Table& x) { x.First(); }},
        {"Last", [](Table& x) { x.Last(); }},
        {"Next", [](Table& x) { x.Next(); }},
        {"Prior", [](Table& x) { x.Prior(); }},
        {"Refresh", [](Table& x) { x.Refresh(); }},
        {"GotoNearest", [](Table& x) { x.SetKey(); x.setFieldText("SortValue", "A"); x.GotoNearest(); }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        move(t);
        EXPECT_FALSE(t.hasRow());
        EXPECT_TRUE(t.Eof());
        EXPECT_TRUE(t.Bof());
        EXPECT_EQ(t.RecordCount(), 0);
        // Text comes back padded to the field's width even with no row: here ProjID is eight
        // blanks.
        EXPECT_EQ(t.fieldText("ProjID"), std::string(8, ' '));
        EXPECT_EQ(t.fieldFloat("BillingRate"), 0.0);
        EXPECT_EQ(t.fieldInteger("PaymentDays"), 0);
    }
    t.SetKey();
    t.setFieldText("SortValue", "A");
    // An exact find on an empty table answers false rather than raising.
    EXPECT_FALSE(t.GotoKey());
}

TEST_F(CursorTest, WalksInKeyOrderBothWaysAndStaysAtTheEnds)
{
    const Keys order = {"P1/T1/D1", "P1/T1/D3", "P1/T2/D2", "P2/T1/D1", "P3/T5/D0"};
    EXPECT_EQ(walkForward(t), order);
    EXPECT_EQ(walkBackward(t), Keys(order.rbegin(), order.rend()));
    EXPECT_EQ(t.RecordCount(), 5);

    t.First();
    EXPECT_TRUE(t.Bof());
    EXPECT_FALSE(t.Eof());
    // Prior on the first row stays there and keeps Bof true; only a Next clears it.
    t.Prior();
    EXPECT_EQ(taskDocKey(t), "P1/T1/D1");
    EXPECT_TRUE(t.Bof());
    t.Next();
    EXPECT_FALSE(t.Bof());
    EXPECT_EQ(taskDocKey(t), "P1/T1/D3");

    // Last already sets Eof while standing on a real row, and a Next past it keeps that row.
    t.Last();
    EXPECT_TRUE(t.Eof());
    t.Next();
    EXPECT_EQ(taskDocKey(t), "P3/T5/D0");
    EXPECT_TRUE(t.Eof());
    t.Prior();
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(taskDocKey(t), "P2/T1/D1");
}

TEST_F(TableTest, TextKeysOrderByByteValueIgnoringTrailingBlanks)
{
    db.createTable(TableId::Cust);
    Table t(db, ViewId::Cust);
    t.Open();
    // Empty first, code 31 before the blank-padded letters, lower case after
    // upper case, bytes above 127 last; "AB" after "A" whatever the padding.
    for (const char* id : {"\xE9t\xE9", "b", "A ", "", "AB", "\x1f", "B", "a", "\x80"}) {
        t.Insert();
        t.setFieldText("CustID", id);
        t.Post();
    }
    Keys keys;
    t.First();
    while (t.hasRow()) {
        keys.push_back(trimmed(t.fieldText("CustID")));
        t.Next();
        // Next on the last row sets Eof but keeps the row, so hasRow stays true; without this
        // break the loop would push the last key forever.
        if (t.Eof()) break;
    }
    EXPECT_EQ(keys, (Keys{"", "\x1f", "A", "AB", "B", "a", "b", "\x80", "\xE9t\xE9"}));

    // "A" with or without trailing blanks is one key.
    t.Insert();
    t.setFieldText("CustID", "A");
    // The duplicate check compares keys with trailing blanks ignored, so "A" collides with the
    // stored "A " and Post raises DuplicateKey.
    try {
        t.Post();
        ADD_FAILURE() << "a key differing only in trailing blanks was stored twice";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::DuplicateKey);
    }
    // Cancel drops the pending insert, so the count stays at the nine rows posted above.
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 9);

    t.SetKey();
    // A search value padded past the stored text still finds "A", which reads back padded to the
    // field's 20 characters. The empty ID is found the same way and reads as 20 blanks.
    t.setFieldText("CustID", "A                   ");
    ASSERT_TRUE(t.GotoKey());
    EXPECT_EQ(t.fieldText("CustID"), "A" + std::string(19, ' '));
    t.SetKey();
    t.setFieldText("CustID", "");
    ASSERT_TRUE(t.GotoKey());
    EXPECT_EQ(t.fieldText("CustID"), std::string(20, ' '));
}

// A nearest find and an exact find for one set of key-buffer writes.
struct KeyCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> fields;  // key buffer writes in order
    const char* nearest;  // the row GotoNearest stands on
    bool exact;           // what GotoKey gives (from a start on P2/T1/D1)
};

// Only the fields set are compared. With P1/T1/D2, which is not stored, the nearest find lands on
// the next row, P1/T1/D3, and the exact find fails. "P1Z" sorts after every blank-padded "P1" and
// so lands on P2/T1/D1. Past every row, the nearest find stays on the last row with Eof false.
TEST_F(CursorTest, NearestAndExactFindsUseTheFieldsSet)
{
    const KeyCase cases[] = {
        {"first field only", {{"ProjID", "P1"}}, "P1/T1/D1", true},
        {"two fields", {{"ProjID", "P1"}, {"TaskID", "T2"}}, "P1/T2/D2", true},
        {"full key not stored", {{"ProjID", "P1"}, {"TaskID", "T1"}, {"DocID", "D2"}}, "P1/T1/D3", false},
        {"full key stored", {{"ProjID", "P1"}, {"TaskID", "T1"}, {"DocID", "D3"}}, "P1/T1/D3", true},
        {"trailing blanks", {{"ProjID", "P1      "}, {"TaskID", "T2  "}}, "P1/T2/D2", true},
        {"low key after the first field", {{"ProjID", "P2"}, {"TaskID", "\x1f"}, {"DocID", "\x1f"}}, "P2/T1/D1", false},
        {"between groups", {{"ProjID", "P1Z"}}, "P2/T1/D1", false},
        {"before every row", {{"ProjID", ""}}, "P1/T1/D1", false},
        {"after every row: the last row", {{"ProjID", "P9"}}, "P3/T5/D0", false},
        {"bytes above 127 sort last", {{"ProjID", "\xC0"}}, "P3/T5/D0", false},
        {"nothing set: the first row", {}, "P1/T1/D1", true},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        t.SetKey();
        for (auto [field, value] : c.fields) t.setFieldText(field, value);
        t.GotoNearest();
        EXPECT_EQ(taskDocKey(t), c.nearest);
        EXPECT_FALSE(t.Eof());

        // Standing on P2/T1/D1 first means a failed GotoKey can be seen not to move the cursor.
        t.SetKey();
        t.setFieldText("ProjID", "P2");
        ASSERT_TRUE(t.GotoKey());
        t.SetKey();
        for (auto [field, value] : c.fields) t.setFieldText(field, value);
        EXPECT_EQ(t.GotoKey(), c.exact);
        if (!c.exact) {
            EXPECT_EQ(taskDocKey(t), "P2/T1/D1");  // a failed find does not move
        }
    }
}

// In the view through DocID the key buffer takes DocID and the primary-key fields that follow it
// in the index. A field outside that index is refused with NoField.
TEST_F(CursorTest, KeyBufferTakesOnlyIndexFieldsAndReadsBack)
{
    Table viaDoc(db, ViewId::TaskDocViaDoc);
    viaDoc.Open();
    viaDoc.SetKey();
    viaDoc.setFieldText("DocID", "D1");
    // Text read from the key buffer is padded like row fields: DocID is 16 wide.
    EXPECT_EQ(viaDoc.fieldText("DocID"), "D1" + std::string(14, ' '));
    EXPECT_EQ(viaDoc.fieldText("ProjID"), std::string(8, ' '));  // unset reads blank
    viaDoc.GotoNearest();
    // D1 is shared by P1/T1/D1 and P2/T1/D1; the primary key settles the tie, so P1 comes first.
    EXPECT_EQ(taskDocKey(viaDoc), "P1/T1/D1");  // DocID first, then the primary key
    viaDoc.SetKey();
    viaDoc.setFieldText("DocID", "D1");
    viaDoc.setFieldText("ProjID", "P2");
    ASSERT_TRUE(viaDoc.GotoKey());
    EXPECT_EQ(taskDocKey(viaDoc), "P2/T1/D1");

    db.createTable(TableId::Proj);
    Table proj(db, ViewId::ProjViaSort);
    proj.Open();
    proj.SetKey();
    try {
        proj.setFieldText("Description", "x");
        ADD_FAILURE() << "a field outside the index went into the key buffer";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::NoField);
    }
}

// The fields written after SetRangeStart and after SetRangeEnd, and the rows the applied range
// must hold, in key order.
struct RangeCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> start;
    std::vector<std::pair<const char*, const char*>> end;
    Keys rows;
};

// Both bounds are inclusive and compare only the fields set. An end of P1/T2 therefore keeps
// P1/T2/D2, whatever its DocID. A bound with nothing set puts no limit on that side, and an end
// below the start leaves no rows.
TEST_F(CursorTest, RangesHoldExactlyTheRowsBetweenTheirSetFields)
{
    const RangeCase cases[] = {
        {"group of one field", {{"ProjID", "P1"}}, {{"ProjID", "P1"}}, {"P1/T1/D1", "P1/T1/D3", "P1/T2/D2"}},
        {"group of two fields", {{"ProjID", "P1"}, {"TaskID", "T1"}}, {{"ProjID", "P1"}, {"TaskID", "T1"}},
         {"P1/T1/D1", "P1/T1/D3"}},
        {"group with trailing blanks", {{"ProjID", "P1  "}}, {{"ProjID", "P1 "}}, {"P1/T1/D1", "P1/T1/D3", "P1/T2/D2"}},
        {"end raised by one in its last character", {{"ProjID", "P1"}, {"TaskID", "T1"}},
         {{"ProjID", "P1"}, {"TaskID", "T2"}}, {"P1/T1/D1", "P1/T1/D3", "P1/T2/D2"}},
        {"inclusive end of the next group", {{"ProjID", "P1"}}, {{"ProjID", "P2"}},
         {"P1/T1/D1", "P1/T1/D3", "P1/T2/D2", "P2/T1/D1"}},
        {"a group with no rows", {{"ProjID", "P0"}}, {{"ProjID", "P0"}}, {}},
        {"end before start", {{"ProjID", "P2"}}, {{"ProjID", "P1"}}, {}},
        {"start only", {{"ProjID", "P2"}}, {}, {"P2/T1/D1", "P3/T5/D0"}},
        {"end only", {}, {{"ProjID", "P1"}}, {"P1/T1/D1", "P1/T1/D3", "P1/T2/D2"}},
        {"full key", {{"ProjID", "P1"}, {"TaskID", "T2"}, {"DocID", "D2"}},
         {{"ProjID", "P1"}, {"TaskID", "T2"}, {"DocID", "D2"}}, {"P1/T2/D2"}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        t.SetRangeStart();
        for (auto [field, value] : c.start) t.setFieldText(field, value);
        t.SetRangeEnd();
        for (auto [field, value] : c.end) t.setFieldText(field, value);
        t.ApplyRange();
        EXPECT_EQ(t.RecordCount(), static_cast<std::int64_t>(c.rows.size()));
        // With no row, taskDocKey gives "-".
        EXPECT_EQ(taskDocKey(t), c.rows.empty() ? "-" : c.rows.front());  // ApplyRange stands on the first row
        EXPECT_EQ(walkForward(t), c.rows);
        EXPECT_EQ(walkBackward(t), Keys(c.rows.rbegin(), c.rows.rend()));
        if (!c.rows.empty()) {
            // Inside a range, the ends behave as the table's ends do: Next on its last row and
            // Prior on its first set Eof or Bof and keep the row.
            t.Last();
            t.Next();
            EXPECT_TRUE(t.Eof());
            EXPECT_EQ(taskDocKey(t), c.rows.back());
            t.First();
            t.Prior();
            EXPECT_TRUE(t.Bof());
            EXPECT_EQ(taskDocKey(t), c.rows.front());
            // A nearest find beyond the range stands on its last row.
            t.SetKey();
            t.setFieldText("ProjID", "P9");
            t.GotoNearest();
            EXPECT_EQ(taskDocKey(t), c.rows.back());
            t.SetKey();
            t.setFieldText("ProjID", "");
            t.GotoNearest();
            EXPECT_EQ(taskDocKey(t), c.rows.front());
        } else {
            EXPECT_TRUE(t.Eof());
            EXPECT_TRUE(t.Bof());
        }
        // Bounds written anew limit nothing before the next ApplyRange.
        t.SetRangeStart();
        t.setFieldText("ProjID", "P9");
        t.SetRangeEnd();
        t.Post();
        EXPECT_EQ(t.RecordCount(), static_cast<std::int64_t>(c.rows.size()));
        EXPECT_EQ(walkForward(t), c.rows);
        // CancelRange lifts the range, and all five rows count again.
        t.CancelRange();
        EXPECT_EQ(t.RecordCount(), 5);
    }
}

// EditRangeStart keeps ProjID P1 from the earlier start and only overwrites TaskID, T9 becoming
// T2. The range P1/T2 to P1 then holds just P1/T2/D2.
TEST_F(CursorTest, EditRangeKeepsEarlierFieldsAndCancelRangeKeepsTheRow)
{
    t.SetRangeStart();
    t.setFieldText("ProjID", "P1");
    t.setFieldText("TaskID", "T9");
    t.SetRangeEnd();
    t.setFieldText("ProjID", "P1");
    t.EditRangeStart();
    t.setFieldText("TaskID", "T2");  // ProjID P1 stays in the start bound
    t.ApplyRange();
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(taskDocKey(t), "P1/T2/D2");
    // SetRangeStart empties the start bound, so the range runs from the first row up to the end
    // bound P1, which makes three rows.
    t.SetRangeStart();  // clears: no lower limit now
    t.ApplyRange();
    EXPECT_EQ(t.RecordCount(), 3);
    t.Last();
    // CancelRange keeps the current row, P1/T2/D2, and a Next then reaches P2/T1/D1, which the
    // range had excluded.
    t.CancelRange();
    EXPECT_EQ(taskDocKey(t), "P1/T2/D2");
    t.Next();
    EXPECT_EQ(taskDocKey(t), "P2/T1/D1");
}

// ActionViaDateTime sorts by DateWorked, then StartTime, then the primary key. On 20240102 that
// gives A2A at 0800 before A1A and A1B at 0900, and a range on the date alone holds those three,
// ending with PersonID B.
TEST_F(TableTest, SecondaryViewsOrderByIndexThenPrimaryKey)
{
    db.createTable(TableId::Action);
    Table primary(db, ViewId::Action);
    Table byDate(db, ViewId::ActionViaDateTime);
    primary.Open();
    // Same date, time, project, task and action: PersonID settles the order.
    const char* rows[][6] = {
        {"P1", "T1", "A1", "B", "20240102", "0900"}, {"P1", "T1", "A1", "A", "20240102", "0900"},
        {"P0", "T9", "A9", "Z", "20240101", "1700"}, {"P2", "T1", "A2", "A", "20240102", "0800"},
        {"P1", "T1", "A3", "A", "20240103", "0000"},
    };
    for (auto& r : rows) {
        primary.Insert();
        primary.setFieldText("ProjID", r[0]);
        primary.setFieldText("TaskID", r[1]);
        primary.setFieldText("ActionID", r[2]);
        primary.setFieldText("PersonID", r[3]);
        primary.setFieldText("DateWorked", r[4]);
        primary.setFieldText("StartTime", r[5]);
        primary.Post();
    }
    byDate.Open();
    Keys order;
    for (byDate.First(); !byDate.Eof(); byDate.Next())
        order.push_back(trimmed(byDate.fieldText("ActionID")) + trimmed(byDate.fieldText("PersonID")));
    EXPECT_EQ(order, (Keys{"A9Z", "A2A", "A1A", "A1B", "A3A"}));

    byDate.SetRangeStart();
    byDate.setFieldText("DateWorked", "20240102");
    byDate.SetRangeEnd();
    byDate.setFieldText("DateWorked", "20240102");
    byDate.ApplyRange();
    EXPECT_EQ(byDate.RecordCount(), 3);
    byDate.Last();
    EXPECT_EQ(trimmed(byDate.fieldText("PersonID")), "B");
}

// Every listed call on a table that is not open raises Closed, RecordCount and Refresh included.
// setActive switches the table on and off.
TEST_F(TableTest, ClosedTableRefusesMoves)
{
    db.createTable(TableId::Cust);
    Table t(db, ViewId::Cust);
    EXPECT_FALSE(t.Active());
    EXPECT_FALSE(t.CanModify());
    const std::pair<const char*, void (*)(Table&)> moves[] = {
        {"First", [](Table& x) { x.First(); }},
        {"Next", [](Table& x) { x.Next(); }},
        {"RecordCount", [](Table& x) { x.RecordCount(); }},
        {"SetKey", [](Table& x) { x.SetKey(); }},
        {"Insert", [](Table& x) { x.Insert(); }},
        {"Refresh", [](Table& x) { x.Refresh(); }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        try {
            move(t);
            ADD_FAILURE() << "no error on a closed table";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbErrorKind::Closed);
        }
    }
    t.setActive(true);
    EXPECT_TRUE(t.Active());
    EXPECT_TRUE(t.CanModify());
    t.setActive(false);
    EXPECT_FALSE(t.Active());
}

}  // namespace
