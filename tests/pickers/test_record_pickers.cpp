// The action, task document and project invoice pickers.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "pickers/picker_fixture.h"
#include "support/screenshot.h"
#include "support/statement_trace.h"
#include "zintu/pickers/record_pickers.h"

namespace zintu::pickers {
namespace {

// Shared fixture for these picker tests. added and nothingPicked are the out-flags each picker
// call writes, and they are reused across the several calls inside one test.
class RecordPickersTest : public PickerTest {
protected:
    bool added = false;
    bool nothingPicked = false;
};

TEST_F(RecordPickersTest, ADayWithoutActionsReadsRecOneOfOneAndTheNextFindSearchesTheLastAction)
{
    // The Period row names only the first day, while both actions fall on the day after. So the
    // first pick has a title but no action rows.
    direct.run("INSERT INTO Period (PeriodID, Desc) VALUES ('20260105', 'Monday')");
    direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, Description) VALUES "
               "('P1', 'T1', '2026010609000000', 'ANN', '20260106', '0900', 'Design'),"
               "('P1', 'T1', '2026010610000000', 'ANN', '20260106', '1000', 'Review')");
    // action carries the key the picker searches by, its DateWorked, set below. The picks come
    // back in actions and are read through its Next.
    auto action = RingOf<TableId::Action>::theBase();
    auto actions = RingOf<TableId::Action>::theBase();
    action->Rec.DateWorked = "20260105";
    dialogs.expectDialog("Select Action from List", [](QDialog& dialog) {
        PageOf<TableId::Action>& page = shownPage<TableId::Action>(dialog);
        EXPECT_EQ("20260105: Monday", page.TitleData[0]->text().toStdString());
        // With no actions the location still reads one record and one selection, yet OK on it
        // reports nothing picked.
        EXPECT_EQ("Rec 1 of 1 with 1 selected", page.LocationLabel->text().toStdString());
        page.OKButton->click();
        return dialog.result();
    });
    PickActionViaDateTime(services, action.get(), true, actions.get(), added, nothingPicked);
    EXPECT_TRUE(nothingPicked);

    action->Rec.DateWorked = "20260106";
    dialogs.expectDialog("Select Action from List", [](QDialog& dialog) {
        PageOf<TableId::Action>& page = shownPage<TableId::Action>(dialog);
        // Seven columns, with the Description in column 6, as the third pick reads.
        EXPECT_EQ(7, page.grid().View->model()->columnCount());
        // Grid rows hold data from 1, so row 2 is the later action, Review.
        clickRow(page.grid(), 2);
        page.OKButton->click();
        return dialog.result();
    });
    PickActionViaDateTime(services, action.get(), true, actions.get(), added, nothingPicked);
    EXPECT_EQ("Review", pelk::Short(actions->Next()->Rec.Description.view()));

    // Reopened with the same day, the picker starts its search at the ActionID of the last action
    // picked and shows that row at the top. Rejecting then ends the test.
    dialogs.expectDialog("Select Action from List", [](QDialog& dialog) {
        PageOf<TableId::Action>& page = shownPage<TableId::Action>(dialog);
        EXPECT_EQ("2026010610000000", page.SearchEdit->text().toStdString());
        EXPECT_EQ("Review", page.grid().cellText(page.grid().TopRow(), 6).toStdString());
        return QDialog::Rejected;
    });
    PickActionViaDateTime(services, action.get(), true, actions.get(), added, nothingPicked);
}

// The title's join and the picks' joins read the parents through handles
// held for them: each parent table is opened (its columns looked at) once
// for the whole pick, not again for the title and for the picks.
TEST_F(RecordPickersTest, APickOpensEachParentTableOnce)
{
    direct.run("INSERT INTO Period (PeriodID, Desc) VALUES ('20260106', 'Tuesday')");
    direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, Description) VALUES "
               "('P1', 'T1', '2026010609000000', 'ANN', '20260106', '0900', 'Design'),"
               "('P1', 'T1', '2026010610000000', 'ANN', '20260106', '1000', 'Review')");
    auto action = RingOf<TableId::Action>::theBase();
    auto actions = RingOf<TableId::Action>::theBase();
    action->Rec.DateWorked = "20260106";
    // Records every statement run on the shared connection from here on, so the column looks made
    // by the pick below can be counted.
    testing::StatementTrace trace(storage.ShareDatabase->connection().connection());
    dialogs.expectDialog("Select Action from List", [](QDialog& dialog) {
        PageOf<TableId::Action>& page = shownPage<TableId::Action>(dialog);
        EXPECT_EQ("20260106: Tuesday", page.TitleData[0]->text().toStdString());
        clickRow(page.grid(), 1);
        // Control-click adds the second row to the selection instead of replacing the first.
        clickRow(page.grid(), 2, Qt::ControlModifier);
        testing::screenshot(dialog, "TPickActionForm");
        page.OKButton->click();
        return dialog.result();
    });
    PickActionViaDateTime(services, action.get(), true, actions.get(), added, nothingPicked);
    // Both selected rows come back as picks, each with the Period description filled in by the
    // join.
    ASSERT_EQ(2, RingOf<TableId::Action>::count(actions.get()));
    for (const storage::TActionNode& pick : storage::membersOf(actions.get()))
        EXPECT_EQ("Tuesday", pelk::Short(pick.PeriodRec.Desc.view()));
    for (const std::string table : {"Proj", "Task", "Person", "Period", "ActType"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(1u, trace.count("pragma_table_info('" + table + "')"));
    }
}

TEST_F(RecordPickersTest, TaskDocumentsAndProjectInvoicesOfOneParent)
{
    direct.run("INSERT INTO DwgDoc (DocID, Description) VALUES ('D1', 'Plan')");
    // Two references under P1/T1, one of them to D9, which has no DwgDoc row. The P1/T2 row falls
    // outside the parent set below.
    direct.run("INSERT INTO TaskDoc (ProjID, TaskID, DocID) VALUES ('P1', 'T1', 'D1'), ('P1', 'T1', 'D9'),"
               "('P1', 'T2', 'D1')");
    auto reference = RingOf<TableId::TaskDoc>::theBase();
    auto references = RingOf<TableId::TaskDoc>::theBase();
    reference->Rec.ProjID = "P1";
    reference->Rec.TaskID = "T1";
    dialogs.expectDialog("Select Task Document Reference from List", [](QDialog& dialog) {
        PageOf<TableId::TaskDoc>& page = shownPage<TableId::TaskDoc>(dialog);
        EXPECT_EQ("Plan", page.grid().cellText(1, 1).toStdString());
        EXPECT_EQ("", page.grid().cellText(2, 1).toStdString());  // D9 has no document row
        clickRow(page.grid(), 2);
        // The second row was clicked first, yet the picks come back D1 then D9: in grid order, not
        // click order.
        clickRow(page.grid(), 1, Qt::ControlModifier);
        page.OKButton->click();
        return dialog.result();
    });
    PickTaskDoc(services, reference.get(), true, references.get(), added, nothingPicked);
    std::vector<std::string> docs;
    for (auto& node : storage::membersOf(references.get())) docs.push_back(pelk::Short(node.Rec.DocID.view()));
    EXPECT_EQ((std::vector<std::string>{"D1", "D9"}), docs);

    // Gives P1 the project row that the title reads its description from.
    addProject("P1", "1", "00");
    // Two invoices of P1 and one of P2. Only P1's are listed, so the location counts two.
    direct.run("INSERT INTO ProjInv (ProjID, InvoiceID) VALUES ('P1', '0001'), ('P1', '0002'), ('P2', '0001')");
    auto invoice = RingOf<TableId::ProjInv>::theBase();
    auto invoices = RingOf<TableId::ProjInv>::theBase();
    invoice->Rec.ProjID = "P1";
    dialogs.expectDialog("Select Project Invoice from List", [](QDialog& dialog) {
        PageOf<TableId::ProjInv>& page = shownPage<TableId::ProjInv>(dialog);
        EXPECT_EQ("P1: Project P1", page.TitleData[0]->text().toStdString());
        EXPECT_EQ("Rec 1 of 2 with 1 selected", page.LocationLabel->text().toStdString());
        return QDialog::Rejected;
    });
    PickProjInv(services, invoice.get(), false, invoices.get(), added, nothingPicked);
}

// Each page's top panel has its designed height and holds its controls
// whole.
TEST_F(RecordPickersTest, EachPagesTopPanelHasItsHeight)
{
    TPickActionForm actions(services);
    TPickTaskDocForm documents(services);
    TPickProjInvForm invoices(services);
    struct Case {
        TPickForm* form;
        PickPanels* page;
        int height;
    };
    // Each page's expected Panel1 height in pixels, page by page for the three forms.
    const Case cases[] = {
        {&actions, &actions.page(0), 69},   {&actions, &actions.page(1), 84},     {&actions, &actions.page(2), 84},
        {&documents, &documents.page(0), 69}, {&documents, &documents.page(1), 84},
        {&invoices, &invoices.page(0), 68}, {&invoices, &invoices.page(1), 69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page->objectName().toStdString());
        c.form->NB->setCurrentWidget(c.page);
        // The form is shown and its events processed, so the layout has set the panel's height
        // before it is read.
        c.form->show();
        QApplication::processEvents();
        EXPECT_EQ(c.height, c.page->Panel1->height());
        for (QWidget* control : c.page->Panel1->findChildren<QWidget*>())
            EXPECT_LE(control->geometry().bottom(), c.page->Panel1->height() - 1) << control->objectName().toStdString();
        // Hidden again so the next case shows its form afresh.
        c.form->hide();
    }
    // Back to page 0 of the invoice form for the screenshot.
    invoices.NB->setCurrentIndex(0);
    invoices.show();
    QApplication::processEvents();
    testing::screenshot(invoices, "invoice_picker_by_customer");
}

}  // namespace
}  // namespace zintu::pickers
