// The row reader (a handle's current row into a node, fixed width) and
// SetFields (a node into a key buffer or a pending row).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/storage_fixture.h"
#include "support/scripted_dialogs.h"
#include "zintu/storage/records.h"
#include "zintu/storage/set_fields.h"
#include "zintu/storage/storage.h"
#include "zintu/storage/table_units.h"

namespace zintu::storage {
namespace {

using testing::DataDirectory;
using testing::DirectConnection;

// Checks two paths between a table handle and a node. Reading the handle's current row fills the
// node's fixed-width fields: texts are padded with blanks or cut to width, numbers are rounded,
// and fields with no column are left as they were. SetFields writes a node into a pending row or
// into a key buffer. The fixture gives each test a fresh data directory, a Storage configured with
// SHARE at it, and a DirectConnection to the same files. Tests seed and inspect rows through that
// connection, behind the storage's back, while the code under test goes through Storage's handles.
class RowReaderTest : public ::testing::Test {
protected:
    DataDirectory data;
    testing::ScriptedDialogs dialogs;
    // Members are built in declaration order, so data already holds its directory when storage's
    // configuration and direct read data.path(); moving data below them would hand an unbuilt path
    // on.
    Storage storage{testing::configurationOf({"SHARE=" + data.path()})};
    DirectConnection direct{data.path()};

    // After SetUp no handle has been opened, which AClosedHandleIsAnError relies on.
    void SetUp() override { storage.InitDatabases(); }
};

TEST_F(RowReaderTest, TextsArePaddedToTheirWidthAndCutToIt)
{
    struct Case {
        std::string stored;  // "#null" for no value
        std::string read;
    };
    // Description is 40 wide. "Acme" gets 36 blanks to reach 40. Empty and null both read as 40
    // blanks. The 48-character text is cut to its first 40, leading blanks are kept, and the five
    // non-ASCII-containing bytes pass through unchanged plus 35 blanks.
    const Case cases[] = {
        {"Acme", "Acme" + std::string(36, ' ')},
        {"", std::string(40, ' ')},
        {"#null", std::string(40, ' ')},
        {std::string(40, 'x'), std::string(40, 'x')},
        {std::string(40, 'x') + "overflow", std::string(40, 'x')},
        {"  leading", "  leading" + std::string(31, ' ')},
        {"\xE9t\xE9 \x80", "\xE9t\xE9 \x80" + std::string(35, ' ')},
    };
    storage.OpenCust();
    CustRing node = TheBaseCustRing();
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.stored + "\"");
        direct.run("DELETE FROM Cust");
        direct.run("INSERT INTO Cust VALUES ('ACME', ?1)", {c.stored});
        // Every iteration leaves exactly one row in Cust, so First() puts the handle on the row
        // just written.
        storage.CustTable->First();
        ReadCustFields(storage.CustTable, node.get());
        // CustID is 20 wide, so "ACME" is followed by 16 blanks.
        EXPECT_EQ(node->Rec.CustID.str(), "ACME" + std::string(16, ' '));
        EXPECT_EQ(node->Rec.Description.str(), c.read);
    }
}

TEST_F(RowReaderTest, PaymentDaysIsTheNearestWholeNumberHalvesToEven)
{
    struct Case {
        const char* stored;
        std::int32_t read;
    };
    // Halves go to the even neighbour: 14.5 gives 14, 15.5 gives 16, -1.5 gives -2 and
    // -2147483648.5 gives -2147483648. A null reads as 0, and both int32 limits come back exactly.
    const Case cases[] = {
        {"#14.5", 14},       {"#15.5", 16},         {"#2.5", 2},          {"#-0.5", 0},
        {"#-1.5", -2},       {"#29.6", 30},         {"#30", 30},          {"#null", 0},
        {"#2147483647.4", 2147483647}, {"#-2147483648.5", -2147483647 - 1},
    };
    storage.OpenProj();
    ProjRing node = TheBaseProjRing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        direct.run("DELETE FROM Proj");
        direct.run("INSERT INTO Proj (ProjID, PaymentDays) VALUES ('P1', ?1)", {c.stored});
        storage.ProjTable->First();
        ReadProjFields(storage.ProjTable, node.get());
        EXPECT_EQ(node->Rec.PaymentDays, c.read);
    }
}

TEST_F(RowReaderTest, PaymentDaysWithoutAWhole32BitNumberIsADatabaseError)
{
    storage.OpenProj();
    ProjRing node = TheBaseProjRing();
    // None of these has a nearest whole number inside int32. 2147483647.5 rounds to even
    // 2147483648, one past the maximum, and 9e999 lies beyond a double's range.
    for (const char* stored : {"3e9", "-3e9", "2147483647.5", "9e999", "-9e999"}) {
        SCOPED_TRACE(stored);
        direct.run("DELETE FROM Proj");
        direct.run(std::string("INSERT INTO Proj (ProjID, PaymentDays) VALUES ('P1', ") + stored + ")");
        storage.ProjTable->First();
        // Presetting 15 lets the check after the throw show that the failing field was left
        // untouched, not zeroed.
        node->Rec.PaymentDays = 15;
        EXPECT_THROW(ReadProjFields(storage.ProjTable, node.get()), platform::DbError);
        // ProjID was filled before PaymentDays failed, so a failed read can leave the node partly
        // updated.
        EXPECT_EQ(node->Rec.ProjID.str(), "P1      ");  // read before the failure
        EXPECT_EQ(node->Rec.PaymentDays, 15);
    }
}

TEST_F(RowReaderTest, AnyViewOfTheTableReadsTheWholeRow)
{
    // Values go in Task's column order: ProjID, TaskID, Description, DueDate, TaskTypeID,
    // TaskStatID, BillingRate, DefaultActTypeID, IsBillable, IsWorkRelated, SortValue.
    direct.run("INSERT INTO Task VALUES ('P1', 'T1', 'Survey', '20261231', '02', '01', 80.5, 'DESIGN', 'Y', 'N', "
               "'0000000000000005')");
    storage.OpenTaskViaToDo();
    storage.TaskViaToDoTable->First();
    TaskRing node = TheBaseTaskRing();
    node->Rec.TotalHours = 7;
    ReadTaskFields(storage.TaskViaToDoTable, node.get());
    EXPECT_EQ(node->Rec.ProjID.str(), "P1      ");
    EXPECT_EQ(node->Rec.TaskID.str(), "T1      ");
    EXPECT_EQ(node->Rec.DueDate.str(), "20261231");
    EXPECT_EQ(node->Rec.TaskTypeID.str(), "02");
    EXPECT_EQ(node->Rec.TaskStatID.str(), "01");
    EXPECT_EQ(node->Rec.DefaultActTypeID.str(), "DESIGN      ");
    EXPECT_EQ(node->Rec.SortValue.str(), "0000000000000005");
    EXPECT_EQ(node->Rec.Description.str(), "Survey" + std::string(34, ' '));
    EXPECT_EQ(node->Rec.BillingRate, 80.5);
    EXPECT_EQ(node->Rec.IsBillable.str(), "Y");
    EXPECT_EQ(node->Rec.IsWorkRelated.str(), "N");
    EXPECT_EQ(node->Rec.TotalHours, 7);  // no column: untouched
}

TEST_F(RowReaderTest, AnEmptyViewReadsAsBlanksAndZeros)
{
    storage.OpenProjViaSort();
    ProjRing node = TheBaseProjRing();
    node->Rec.TotalWorkHours = 3;
    // Nothing was inserted, so the view has no current row. Texts read as blanks at their widths
    // (8, 4, 16) and numbers as 0, while TotalWorkHours keeps its preset 3.
    ReadProjFields(storage.ProjViaSortTable, node.get());
    EXPECT_EQ(node->Rec.ProjID.str(), std::string(8, ' '));
    EXPECT_EQ(node->Rec.PrjClsID.str(), std::string(4, ' '));
    EXPECT_EQ(node->Rec.LastLog.str(), std::string(16, ' '));
    EXPECT_EQ(node->Rec.BillingRate, 0);
    EXPECT_EQ(node->Rec.PaymentDays, 0);
    EXPECT_EQ(node->Rec.TotalWorkHours, 3);
}

TEST_F(RowReaderTest, AClosedHandleIsAnError)
{
    ProjRing node = TheBaseProjRing();
    // ProjTable was never opened; the read throws rather than leaving the node as it was.
    EXPECT_THROW(ReadProjFields(storage.ProjTable, node.get()), platform::DbError);
}

class SetFieldsTest : public RowReaderTest {
protected:
    // Starts from TheBaseProjRing's defaults and sets values that differ from them, so a written
    // row shows which values came from the node. Description's trailing blanks and PO's leading
    // and trailing blanks show how padding is stored.
    static ProjRing project(const char* id, const char* sort)
    {
        ProjRing node = TheBaseProjRing();
        node->Rec.ProjID = id;
        node->Rec.SortValue = sort;
        node->Rec.Description = "Bridge  ";
        node->Rec.CustID = "ACME";
        node->Rec.BillingRate = 99.75;
        node->Rec.PaymentDays = 21;
        node->Rec.PO = "  PO 7   ";
        return node;
    }
};

TEST_F(SetFieldsTest, ARowBeingInsertedGetsEveryColumnThroughAnyView)
{
    struct Case {
        const char* view;
        TableHandle Storage::*handle;
        void (*setFields)(Storage&, const TProjNode*);
    };
    const Case cases[] = {
        {"Proj", &Storage::ProjTable, AccProjSetFields},
        {"ProjViaSort", &Storage::ProjViaSortTable, AccProjViaSortSetFields},
        {"ProjViaCust", &Storage::ProjViaCustTable, AccProjViaCustSetFields},
    };
    storage.OpenProjViaSort();
    storage.OpenProjViaCust();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        direct.run("DELETE FROM Proj");
        // The member pointer picks which Storage handle this case writes through. Insert opens a
        // pending row, setFields fills it, and Post stores it.
        platform::Table& table = (storage.*c.handle).table();
        table.Insert();
        ProjRing node = project("P1", "00000007");
        c.setFields(storage, node.get());
        table.Post();
        // All three views must store the same row in Proj's column order. Unset fields take the
        // defaults 0000 and 00, PaymentDays 21 is stored as 21.0, and trailing blanks are dropped
        // from Bridge and PO while PO's leading blanks stay.
        EXPECT_EQ(direct.rows("SELECT * FROM Proj"),
                  (std::vector<std::string>{"P1|Bridge|0000|ACME|99.75|  PO 7|21.0|00|00||00000007|0000000000000000|"
                                            "0000000000000000"}));
    }
}

TEST_F(SetFieldsTest, TakingAKeyWritesOnlyTheIndexFields)
{
    // The two rows' SortValue order is the reverse of their ProjID order.
    direct.run("INSERT INTO Proj (ProjID, SortValue) VALUES ('P1', '00000002'), ('P2', '00000001')");
    storage.OpenProjViaSort();
    platform::Table& table = storage.ProjViaSortTable.table();
    ProjRing key = project("P1", "00000002");
    table.SetKey();
    // Any other field written into a key buffer would be refused.
    AccProjViaSortSetFields(storage, key.get());
    EXPECT_TRUE(table.GotoKey());
    EXPECT_EQ(table.fieldText("ProjID"), "P1      ");

    table.SetKey();
    ProjRing missing = project("P1", "00000001");
    // P1 with 00000001 matches neither row, since P1 holds 00000002 and P2 holds 00000001. The
    // failed GotoKey therefore shows that both ProjID and SortValue take part in this view's key.
    AccProjViaSortSetFields(storage, missing.get());
    EXPECT_FALSE(table.GotoKey());
}

TEST_F(SetFieldsTest, EveryColumnOfTheTaskDocumentTableIsAKeyField)
{
    storage.OpenTaskDocViaDoc();
    TaskDocRing node = TheBaseTaskDocRing();
    node->Rec.ProjID = "P1";
    node->Rec.TaskID = "T1";
    node->Rec.DocID = "D1";
    storage.TaskDocViaDocTable->Insert();
    AccTaskDocViaDocSetFields(storage, node.get());
    storage.TaskDocViaDocTable->Post();
    storage.TaskDocTable->SetKey();
    // All three TaskDoc columns go into the primary key buffer, and GotoKey finds the row just
    // posted through the Doc view.
    AccTaskDocSetFields(storage, node.get());
    EXPECT_TRUE(storage.TaskDocTable->GotoKey());
    EXPECT_EQ(direct.rows("SELECT * FROM TaskDoc"), (std::vector<std::string>{"P1|T1|D1"}));
}

}  // namespace
}  // namespace zintu::storage
