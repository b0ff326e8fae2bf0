// The Customer manager: its record controls, its check and the moves
// through the customers.
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "office_managers_fixture.h"

namespace zintu::managers {
namespace {

// Adds customers through the Customer manager in add mode, one dialog per table row, then edits a
// stored customer and moves from it with F7. Each pass queues a handler with onCustomer before
// ManageCust opens the form, so the handler runs against the live dialog and clicks OK itself.
// Rows with a message expect an error dialog and end cancelled, and only the row without one adds
// a customer. The second part checks that moving to the next record stores the pending edit first.
TEST_F(OfficeManagerTest, CustomerAddEditAndChecks)
{
    // One add attempt: the ID typed, the error expected (empty means the save succeeds) and
    // whether the error sits beside the ID edit or at the fixed point 100,100.
    struct Row {
        const char* id;
        const char* message;  // "" stores
        bool beside;
    };
    const Row table[] = {
        {"", "Invalid value: Customer ID", true},
        {"...", "Invalid value: Customer ID", true},
        {"BETA", "Duplicate ID", false},
        {"GAMMA", "", false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        // The node names ACME, yet add mode still opens with an empty ID edit, as the next check
        // shows.
        auto node = customer("ACME");
        onCustomer([&](TBoxCustMgrForm& form) {
            QLineEdit* key = form.edit("CustCustIDEdit");
            EXPECT_EQ("", key->text().toStdString());
            key->setText(row.id);
            form.edit("CustDescriptionEdit")->setText("Gamma Group");
            // A non-empty message marks a failing row, so the error is queued before the OK click
            // raises it.
            if (*row.message != 0)
                dialogs.expectError(row.beside ? form.x() + key->x() - 60 : 100,
                                    row.beside ? form.y() + key->y() + 27 : 100, row.message);
            form.DAOKButtonClick();
            // A failed OK leaves the dialog open, so the handler closes it, which ManageCust
            // reports as cancelled.
            if (*row.message != 0) form.reject();
        });
        bool cancelled = false;
        forms->ManageCust(node.get(), AddMode, false, true, cancelled);
        EXPECT_EQ(*row.message != 0, cancelled);
    }
    // Only GAMMA is added: the empty ID and "..." fail the check, and BETA is a duplicate.
    EXPECT_EQ("ACME|Acme Harbour Works BETA|Beta Builders GAMMA|Gamma Group",
              rows("SELECT CustID, Description FROM Cust ORDER BY 1"));

    auto node = customer("BETA");
    operations::fetchRecord<schema::TableId::Cust>(operations, node.get());
    onCustomer([&](TBoxCustMgrForm& form) {
        EXPECT_TRUE(form.edit("CustCustIDEdit")->isReadOnly());
        EXPECT_EQ("Beta Builders", form.edit("CustDescriptionEdit")->text().toStdString());
        form.edit("CustDescriptionEdit")->setText("Beta Builders Ltd");
        // Next moves to GAMMA and stores BETA first.
        QTest::keyClick(&form, Qt::Key_F7);
        // F7 has already stored BETA; the OK click then stores GAMMA unchanged.
        EXPECT_EQ("GAMMA", form.edit("CustCustIDEdit")->text().toStdString());
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageCust(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("BETA|Beta Builders Ltd", rows("SELECT CustID, Description FROM Cust WHERE CustID = 'BETA'"));
}

}  // namespace
}  // namespace zintu::managers
