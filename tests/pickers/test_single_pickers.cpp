// The customer, document, period and person pickers.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "pickers/picker_fixture.h"
#include "zintu/pickers/single_pickers.h"

namespace zintu::pickers {
namespace {

// Same out-flags as the other picker fixture, written by each picker call and read after it.
class SinglePickersTest : public PickerTest {
protected:
    bool added = false;
    bool nothingPicked = false;
};

TEST_F(SinglePickersTest, PersonAddClosesWithNothingPickedAndPeriodListsItsDescriptions)
{
    direct.run("INSERT INTO Person (PersonID, Name) VALUES ('ANN', 'Ann Smith'), ('BOB', 'Bob Jones')");
    direct.run("INSERT INTO Period (PeriodID, Desc) VALUES ('20260105', 'Week 2')");
    auto person = RingOf<TableId::Person>::theBase();
    auto persons = RingOf<TableId::Person>::theBase();
    dialogs.expectDialog("Select Person from List", [](QDialog& dialog) {
        PageOf<TableId::Person>& page = shownPage<TableId::Person>(dialog);
        EXPECT_EQ("Bob Jones", page.grid().cellText(2, 1).toStdString());
        // The Add button shows when true is passed as the fourth argument. The customer pick
        // passes false and finds it hidden.
        EXPECT_TRUE(page.AddButton->isVisibleTo(&dialog));
        clickRow(page.grid(), 2);
        // Add, even with a row selected, closes the dialog with nothing picked and added left
        // false.
        page.AddButton->click();
        return dialog.result();
    });
    PickPerson(services, person.get(), true, persons.get(), added, nothingPicked);
    EXPECT_TRUE(nothingPicked);
    EXPECT_FALSE(added);

    auto period = RingOf<TableId::Period>::theBase();
    auto periods = RingOf<TableId::Period>::theBase();
    dialogs.expectDialog("Select Accounting Period from List", [](QDialog& dialog) {
        PageOf<TableId::Period>& page = shownPage<TableId::Period>(dialog);
        EXPECT_EQ("Week 2", page.grid().cellText(1, 1).toStdString());
        // OK without a click takes the row the grid opens on, here the only period.
        page.OKButton->click();
        return dialog.result();
    });
    PickPeriod(services, period.get(), true, periods.get(), added, nothingPicked);
    EXPECT_EQ("20260105", std::string(periods->Next()->Rec.PeriodID.view()));
}

TEST_F(SinglePickersTest, CustomerPickerReopensAtTheCustomerLastPickedWithItsWholeKey)
{
    // Thirty keys of 20 characters each, longer than the 14 that typing into the search allows.
    for (int i = 1; i <= 30; ++i) {
        char id[24];
        std::snprintf(id, sizeof id, "CUSTOMER-LONG-ID-%02d", i);  // 20 characters
        // Each id is bound as parameter ?1, one insert per customer.
        direct.run("INSERT INTO Cust (CustID, Description) VALUES (?1, 'Customer')", {id});
    }
    auto customer = RingOf<TableId::Cust>::theBase();
    auto customers = RingOf<TableId::Cust>::theBase();
    // The first pick has no earlier customer to reopen at.
    dialogs.expectDialog("Select Customer from List", [](QDialog& dialog) {
        PageOf<TableId::Cust>& page = shownPage<TableId::Cust>(dialog);
        clickRow(page.grid(), 12);
        page.OKButton->click();
        return dialog.result();
    });
    PickCust(services, customer.get(), false, customers.get(), added, nothingPicked);
    ASSERT_FALSE(nothingPicked);
    // The whole 20-character key comes back in the pick.
    EXPECT_EQ("CUSTOMER-LONG-ID-11", pelk::Short(customers->Next()->Rec.CustID.view()));

    dialogs.expectDialog("Select Customer from List", [](QDialog& dialog) {
        PageOf<TableId::Cust>& page = shownPage<TableId::Cust>(dialog);
        EXPECT_FALSE(page.AddButton->isVisibleTo(&dialog));
        // Reopened, the search holds the last pick's whole key, past the typing limit, and that
        // customer is the top row.
        EXPECT_EQ("CUSTOMER-LONG-ID-11", page.SearchEdit->text().toStdString());
        EXPECT_EQ("CUSTOMER-LONG-ID-11", page.grid().cellText(page.grid().TopRow(), 0).toStdString());
        // Typed, a key takes at most 14 characters.
        page.SearchEdit->clear();
        QTest::keyClicks(page.SearchEdit, "customer-long-id-2");
        // Eighteen lower-case characters typed become upper case and stop at 14.
        EXPECT_EQ("CUSTOMER-LONG-", page.SearchEdit->text().toStdString());
        return QDialog::Rejected;
    });
    PickCust(services, customer.get(), false, customers.get(), added, nothingPicked);
}

TEST_F(SinglePickersTest, DocumentPickerShowsTheFileSpecificationAndAddsThroughItsManager)
{
    direct.run("INSERT INTO DwgDoc (DocID, Description, FileSpec) VALUES ('D1', 'Plan', '/plans/d1.pdf')");
    auto document = RingOf<TableId::DwgDoc>::theBase();
    auto documents = RingOf<TableId::DwgDoc>::theBase();
    // Add calls this manager, which fills the record and inserts its row. Returning true leaves
    // added set, with that record as the pick.
    services.ManageDwgDoc = [this](storage::TDwgDocNode& record) {
        record.Rec.DocID = "D2";
        record.Rec.Description = "New";
        direct.run("INSERT INTO DwgDoc (DocID, Description) VALUES ('D2', 'New')");
        return true;
    };
    dialogs.expectDialog("Select Document from List", [](QDialog& dialog) {
        PageOf<TableId::DwgDoc>& page = shownPage<TableId::DwgDoc>(dialog);
        // Column 2 of the grid shows the FileSpec.
        EXPECT_EQ("/plans/d1.pdf", page.grid().cellText(1, 2).toStdString());
        page.AddButton->click();
        return dialog.result();
    });
    // The record the manager filled is what lands in documents, not a grid row.
    PickDwgDoc(services, document.get(), true, documents.get(), added, nothingPicked);
    EXPECT_TRUE(added);
    EXPECT_EQ("New", pelk::Short(documents->Next()->Rec.Description.view()));
}

}  // namespace
}  // namespace zintu::pickers
