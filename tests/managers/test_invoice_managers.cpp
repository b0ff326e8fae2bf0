// The customer invoice manager and the project invoice manager: the modes,
// the dates and their refusals, the amount, the calendar, the project an
// added invoice needs, the moves within the project, the invoice text and
// its print, a failed write with the table layer's box.
#include <filesystem>

#include <QCheckBox>
#include <QDate>
#include <QFileDialog>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "manager_fixture.h"
#include "pdf_pages.h"
#include "qt_messages.h"
#include "scratch_directory.h"
#include "pelk/datetime.h"
#include "pelk/numbers.h"
#include "pelk/rings.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/managers/invoice_managers.h"
#include "zintu/operations/memo_lines.h"
#include "zintu/reports/print/report_printer.h"
#include "zintu/shell/forms/calendar_form.h"
#include "zintu/shell/env/pelk_env.h"
#include "zintu/shell/layouts/program_settings.h"

namespace zintu::managers {
namespace {

using platform::BoxKind;
using storage::TProjInvNode;

constexpr const char* invoiceEdit = "ProjInvInvoiceIDEdit";
constexpr const char* issuedEdit = "ProjInvDateIssuedEdit";
constexpr const char* dueEdit = "ProjInvDateDueEdit";
constexpr const char* amountEdit = "ProjInvAmountEdit";
constexpr const char* paidCheck = "ProjInvPaidChkBx";

class RecordingPrinter : public reports::ReportPrinter {
public:
    RecordingPrinter() { reports::setReportPrinter(this); }
    ~RecordingPrinter() override { reports::setReportPrinter(nullptr); }

    bool PrintsCopies(const platform::PageStore&) override { return true; }
    platform::PageMargins UnprintableMargins(const std::string&, platform::PageOrientation) override
    {
        return {0.25, 1.5, 0.25, 0.25};
    }
    bool PrintPages(const platform::PageStore& store, int first, int last, int, int, std::string& error) override
    {
        printed = store;
        runs.push_back({first, last});
        if (fail) error = "The printer could not be started.";
        return !fail;
    }

    bool fail = false;
    platform::PageStore printed;
    std::vector<std::pair<int, int>> runs;
};

class InvoiceTest : public ManagerTest {
protected:
    InvoiceTest()
    {
        direct.run("INSERT INTO ProjInv (ProjID, InvoiceID, DateIssued, DateDue, Amount, Paid) VALUES "
                   "('P1', '0001', '20260105', '20260204', 100, 'N'), "
                   "('P1', '0002', '20260205', '20260307', 1250.5, 'Y'), "
                   "('P2', '0001', '20260110', '20260209', 70, 'N')");
        direct.run("INSERT INTO PIText (ProjID, InvoiceID, LineNumber, Text) VALUES "
                   "('P1', '0002', '0001', 'INVOICE 0002:;Bridge work')");
    }

    std::string invoices()
    {
        std::string text;
        for (const std::string& row : direct.rows(
                 "SELECT ProjID, InvoiceID, DateIssued, DateDue, Amount, Paid FROM ProjInv ORDER BY 1, 2"))
            text += (text.empty() ? "" : " ") + row;
        return text;
    }
    std::string texts()
    {
        std::string text;
        for (const std::string& row :
             direct.rows("SELECT ProjID, InvoiceID, LineNumber, Text FROM PIText ORDER BY 1, 2, 3"))
            text += (text.empty() ? "" : " ") + row;
        return text;
    }
    static storage::RecordRing<TProjInvNode> invoice(const std::string& proj, const std::string& id)
    {
        auto node = storage::Ring<TProjInvNode>::theBase();
        node->Rec.ProjID = proj;
        node->Rec.InvoiceID = id;
        return node;
    }
    // Reads the record the caller hands in as the grids do: the whole row.
    storage::RecordRing<TProjInvNode> stored(const std::string& proj, const std::string& id)
    {
        auto node = invoice(proj, id);
        operations::fetchRecord<schema::TableId::ProjInv>(operations, node.get());
        return node;
    }
    void onInvoiceForm(std::function<void(TBoxInvoiceMgrForm&)> answer)
    {
        dialogs.expectDialog("Customer Invoice Manager", [answer](QDialog& dialog) {
            answer(dynamic_cast<TBoxInvoiceMgrForm&>(dialog));
            return dialog.result();
        });
    }
    void onTextForm(std::function<void(TBoxPrjInvMgrForm&)> answer)
    {
        dialogs.expectDialog("Project Invoice Manager", [answer](QDialog& dialog) {
            answer(dynamic_cast<TBoxPrjInvMgrForm&>(dialog));
            return dialog.result();
        });
    }
    // The error box beside an edit, as the frame places it.
    void expectRefusal(QDialog& form, const char* editName, const std::string& label)
    {
        const QWidget* failing = form.findChild<QWidget*>(editName);
        dialogs.expectError(form.x() + failing->x() - 60, form.y() + failing->y() + 27, "Invalid value: " + label);
    }
};

// What each mode shows and enables and what OK stores: an added invoice goes
// under the caller's project; a copy takes the invoice text with it.
TEST_F(InvoiceTest, ModeTable)
{
    struct Row {
        int mode;
        const char* handedIn;
        const char* typedKey;  // "" keeps it
        bool keyWritable;
        bool movesShown;
        const char* shownKey;
        const char* shownIssued;
        std::string after;
        std::string textAfter;
    };
    const std::string text2 = "P1|0002|0001|INVOICE 0002:;Bridge work";
    const Row table[] = {
        {AddMode, "0002", "0009", true, false, "", "00/00/0000", "P1|0009|00000000|00000000|0.0|N", text2},
        {CopyMode, "0002", "0008", true, false, "0002", "02/05/2026", "P1|0008|20260205|20260307|1250.5|Y",
         text2 + " P1|0008|0001|INVOICE 0002:;Bridge work"},
        {EditMode, "0001", "", false, true, "0001", "01/05/2026", "P1|0001|20260105|20260204|100.0|N", text2},
    };
    for (const Row& row : table) {
        SCOPED_TRACE("mode " + std::to_string(row.mode));
        direct.run("DELETE FROM ProjInv WHERE InvoiceID IN ('0008', '0009')");
        direct.run("DELETE FROM PIText WHERE InvoiceID = '0008'");
        auto node = stored("P1", row.handedIn);
        onInvoiceForm([&](TBoxInvoiceMgrForm& form) {
            screenshot(form, "customer_invoice_manager_" + QString::number(row.mode));
            QLineEdit* key = form.edit(invoiceEdit);
            EXPECT_EQ("P1: Bridge", form.titleData()->text().toStdString());
            EXPECT_EQ(row.keyWritable, !key->isReadOnly());
            EXPECT_EQ(row.movesShown, form.nextButton()->isVisible());
            EXPECT_EQ(row.movesShown, form.pickButton()->isVisible());
            EXPECT_EQ(row.shownKey, key->text().toStdString());
            EXPECT_EQ(row.shownIssued, form.edit(issuedEdit)->text().toStdString());
            if (*row.typedKey != 0) key->setText(row.typedKey);
            form.DAOKButtonClick();
        });
        bool cancelled = true;
        forms->ManageInvoice(node.get(), row.mode, false, true, cancelled);
        EXPECT_FALSE(cancelled);
        const std::string key = *row.typedKey != 0 ? row.typedKey : row.handedIn;
        EXPECT_NE(std::string::npos, invoices().find(row.after)) << invoices();
        EXPECT_EQ(row.textAfter, texts());
        EXPECT_EQ(key, std::string(node->Rec.InvoiceID.view()).substr(0, 4));
    }
}

// A typed amount loses its commas; the stored one shows with two decimals.
TEST_F(InvoiceTest, AmountIsReadWithCommasAndShownWithTwoDecimals)
{
    auto node = stored("P1", "0002");
    onInvoiceForm([](TBoxInvoiceMgrForm& form) {
        EXPECT_EQ("1,250.50", form.edit(amountEdit)->text().toStdString());
        EXPECT_TRUE(form.check(paidCheck)->isChecked());
        form.edit(amountEdit)->setText("2,500.25");
        form.check(paidCheck)->setChecked(false);
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageInvoice(node.get(), EditMode, false, true, cancelled);
    EXPECT_NE(std::string::npos, invoices().find("P1|0002|20260205|20260307|2500.25|N")) << invoices();
}

// A date that is no real date is refused beside its edit; nothing is stored.
// A blank date stays blank.
TEST_F(InvoiceTest, DatesThatAreNoRealDatesAreRefused)
{
    struct Row {
        const char* edit;
        const char* typed;
        const char* refusal;  // nullptr: stored
        std::string after;
    };
    const Row table[] = {
        {issuedEdit, "13012026", "Date Issued", ""},
        {dueEdit, "02302026", "Date Due", ""},
        {issuedEdit, "0105", "Date Issued", ""},
        {issuedEdit, "02292028", nullptr, "P1|0001|20280229|20260204"},
        {dueEdit, "", nullptr, "P1|0001|20260105|"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.typed);
        direct.run("UPDATE ProjInv SET DateIssued = '20260105', DateDue = '20260204' WHERE ProjID = 'P1' AND "
                   "InvoiceID = '0001'");
        auto node = stored("P1", "0001");
        onInvoiceForm([&](TBoxInvoiceMgrForm& form) {
            form.edit(row.edit)->setText(row.typed);
            if (row.refusal != nullptr) expectRefusal(form, row.edit, row.refusal);
            form.DAOKButtonClick();
            if (row.refusal != nullptr) {
                EXPECT_TRUE(form.isVisible());
                form.reject();
            }
        });
        bool cancelled = false;
        forms->ManageInvoice(node.get(), EditMode, false, true, cancelled);
        EXPECT_EQ(row.refusal != nullptr, cancelled);
        if (row.refusal == nullptr)
            EXPECT_NE(std::string::npos, invoices().find(row.after)) << invoices();
        else
            EXPECT_NE(std::string::npos, invoices().find("P1|0001|20260105|20260204")) << invoices();
    }
}

// Add needs the project the invoice belongs to.
TEST_F(InvoiceTest, AddNeedsAnExistingProject)
{
    for (const std::string project : {"........", "P7"}) {
        SCOPED_TRACE(project);
        auto node = invoice(project, "0001");
        onInvoiceForm([&](TBoxInvoiceMgrForm& form) {
            form.edit(invoiceEdit)->setText("0005");
            expectRefusal(form, invoiceEdit, "Proj ID");
            form.DAOKButtonClick();
            form.reject();
        });
        bool cancelled = false;
        forms->ManageInvoice(node.get(), AddMode, true, true, cancelled);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(std::string::npos, invoices().find("0005"));
    }
}

// Prev and Next stay within the project: at either end the record stays and
// the button is disabled; Ctrl+F7 picks without Add from the project's list.
TEST_F(InvoiceTest, MovesStayWithinTheProject)
{
    auto node = stored("P1", "0001");
    launcher.invoiceToPick = "0002";
    onInvoiceForm([&](TBoxInvoiceMgrForm& form) {
        QLineEdit* key = form.edit(invoiceEdit);
        struct Step {
            const char* what;
            std::function<void()> act;
            const char* invoice;
            bool prevEnabled;
            bool nextEnabled;
        };
        const Step steps[] = {
            {"Prev at the start", [&] { form.prevButton()->click(); }, "0001", false, true},
            {"F7", [&] { QTest::keyClick(&form, Qt::Key_F7); }, "0002", true, true},
            {"Next at the end", [&] { form.nextButton()->click(); }, "0002", true, false},
            {"Shift+F7", [&] { QTest::keyClick(&form, Qt::Key_F7, Qt::ShiftModifier); }, "0001", true, true},
            {"Ctrl+F7", [&] { QTest::keyClick(&form, Qt::Key_F7, Qt::ControlModifier); }, "0002", true, true},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            EXPECT_EQ(step.invoice, key->text().toStdString());
            EXPECT_EQ(step.prevEnabled, form.prevButton()->isEnabled());
            EXPECT_EQ(step.nextEnabled, form.nextButton()->isEnabled());
            EXPECT_EQ("P1", std::string(form.Working()->Rec.ProjID.view()).substr(0, 2));
        }
        EXPECT_EQ("1,250.50", form.edit(amountEdit)->text().toStdString());
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageInvoice(node.get(), EditMode, false, true, cancelled);
    EXPECT_EQ(1, launcher.invoicePicks);
    EXPECT_FALSE(launcher.lastAllowAdd);
    EXPECT_EQ("P1/0001", launcher.invoiceContext);
}

// The calendar opens on the edit's date (today when blank); only its OK
// changes the edit.
TEST_F(InvoiceTest, CalendarButtons)
{
    struct Row {
        const char* edit;
        const char* shown;  // the edit's text before
        std::string expectedDate;
        bool ok;
        const char* after;
    };
    const std::string today = pelk::DateStringYYYYMMDD();
    const Row table[] = {
        {issuedEdit, "01/05/2026", "20260105", true, "03/17/2026"},
        {dueEdit, "", today, true, "03/17/2026"},
        {issuedEdit, "01/05/2026", "20260105", false, "01/05/2026"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.edit + std::string(" ") + row.shown);
        auto node = stored("P1", "0001");
        onInvoiceForm([&](TBoxInvoiceMgrForm& form) {
            form.edit(row.edit)->setText(row.shown);
            // The calendar's title names the date it showed last.
            dialogs.expectDialog(shell::PelkCalForm().windowTitle().toStdString(), [&](QDialog& dialog) {
                auto& calendar = dynamic_cast<shell::TPelkCalForm&>(dialog);
                EXPECT_EQ(row.expectedDate, pelk::TDateTimeToPeriod(calendar.SelectedDate));
                calendar.SelectedDate = pelk::PeriodToTDateTime("20260317");
                return row.ok ? QDialog::Accepted : QDialog::Rejected;
            });
            form.calendarButton(row.edit)->click();
            EXPECT_EQ(row.after, form.edit(row.edit)->text().toStdString());
            form.reject();
        });
        bool cancelled = false;
        forms->ManageInvoice(node.get(), EditMode, false, true, cancelled);
    }
}

// The forms follow the environment the run gives them, and without one the
// defaults: the calendar's week ends on that day.
TEST_F(InvoiceTest, CalendarWeekEndsOnTheEnvironmentsDay)
{
    shell::TPelk_Env sundays;
    sundays.WeekEndDay = 1;
    struct Row {
        const shell::TPelk_Env* environment;
        int weekEndDay;
    };
    const Row table[] = {{nullptr, shell::ZintuConfiguration::ConfigWeekEndDay}, {&sundays, 1}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.weekEndDay);
        forms = std::make_unique<ManagerForms>(operations, lookups, row.environment);
        auto node = stored("P1", "0001");
        int shown = 0;
        onInvoiceForm([&](TBoxInvoiceMgrForm& form) {
            dialogs.expectDialog(shell::PelkCalForm().windowTitle().toStdString(), [&](QDialog& dialog) {
                shown = dynamic_cast<shell::TPelkCalForm&>(dialog).WeekEndDay;
                return QDialog::Rejected;
            });
            form.calendarButton(issuedEdit)->click();
            form.reject();
        });
        bool cancelled = false;
        forms->ManageInvoice(node.get(), EditMode, false, true, cancelled);
        EXPECT_EQ(row.weekEndDay, shown);
    }
}

// Not editable: the edits read-only, the calendar buttons and the Paid box
// disabled, OK stores nothing.
TEST_F(InvoiceTest, NotEditableStoresNothing)
{
    const std::string before = invoices();
    auto node = stored("P1", "0001");
    onInvoiceForm([](TBoxInvoiceMgrForm& form) {
        for (const char* name : {invoiceEdit, issuedEdit, dueEdit, amountEdit})
            EXPECT_TRUE(form.edit(name)->isReadOnly()) << name;
        EXPECT_FALSE(form.check(paidCheck)->isEnabled());
        EXPECT_FALSE(form.calendarButton(issuedEdit)->isEnabled());
        EXPECT_FALSE(form.calendarButton(dueEdit)->isEnabled());
        EXPECT_FALSE(form.deleteButton()->isEnabled());
        form.edit(amountEdit)->setText("5");
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageInvoice(node.get(), EditMode, false, false, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(before, invoices());
}

// The Delete button erases the invoice with its text lines.
TEST_F(InvoiceTest, DeleteErasesTheTextLines)
{
    auto node = stored("P1", "0002");
    onInvoiceForm([&](TBoxInvoiceMgrForm& form) {
        const QPushButton* button = form.deleteButton();
        dialogs.expectConfirm(button->x() + form.x() - 80, button->y() + form.y() - 18,
                              "Delete this Project Invoice?", true);
        form.DADeleteButtonClick();
    });
    bool cancelled = true;
    forms->ManageInvoice(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(std::string::npos, invoices().find("P1|0002"));
    EXPECT_EQ("", texts());
}

// A write the database refuses shows the table layer's box, keeps the dialog
// open in its mode and stores nothing.
TEST_F(InvoiceTest, FailedSaveShowsTheBoxAndKeepsTheDialogOpen)
{
    shell::TPelk_Env env;
    storage.setDbErrorReport(&env);
    auto node = stored("P1", "0001");
    onInvoiceForm([&](TBoxInvoiceMgrForm& form) {
        form.edit(invoiceEdit)->setText("0003");
        // Another user holds the database and the person does not wait.
        dialogs.expectConfirm(100, 100, "Another user is writing to the data directory.\r\nWait for them to finish?",
                              false);
        dialogs.expectError(10, 10, testing::boxText(operations::notWaitedBox(operations::retryOK)));
        direct.holdWriteLock();
        form.DAOKButtonClick();
        direct.endHold();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(AddMode, form.Mode());
        EXPECT_FALSE(form.edit(invoiceEdit)->isReadOnly());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageInvoice(node.get(), AddMode, false, true, cancelled);
    storage.setDbErrorReport(nullptr);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(std::string::npos, invoices().find("0003"));
}

// The project invoice manager: the invoice text in a fixed-pitch memo, a
// copy with its text, the text printed line by line as the memo shows it.
TEST_F(InvoiceTest, ProjectInvoiceManagerShowsCopiesAndPrintsTheText)
{
    RecordingPrinter printer;
    auto node = stored("P1", "0002");
    onTextForm([&](TBoxPrjInvMgrForm& form) {
        screenshot(form, "project_invoice_manager");
        EXPECT_EQ("INVOICE 0002\nBridge work", form.memo()->toPlainText().toStdString());
        EXPECT_TRUE(QFontInfo(form.memo()->font()).fixedPitch());
        form.edit(invoiceEdit)->setText("0007");
        form.okButton()->setFocus();
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageProjInv(node.get(), CopyMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("P1|0002|0001|INVOICE 0002:;Bridge work P1|0007|0001|INVOICE 0002:;Bridge work", texts());

    // 150 lines: as many a page as fit between the raised margins.
    auto again = stored("P1", "0007");
    onTextForm([&](TBoxPrjInvMgrForm& form) {
        QString text;
        for (int i = 1; i <= 150; ++i) text += QString("Line %1\n").arg(i);
        form.memo()->setPlainText(text.chopped(1));
        form.printButton()->click();
        form.reject();
    });
    forms->ManageProjInv(again.get(), EditMode, false, false, cancelled);
    ASSERT_EQ(1u, printer.runs.size());
    const platform::PageStore& pages = printer.printed;
    ASSERT_GE(pages.pages.size(), 2u);
    int lines = 0;
    for (const platform::ReportPage& page : pages.pages) lines += static_cast<int>(page.ops.size());
    EXPECT_EQ(150, lines);
    const platform::DrawOp& first = pages.pages[0].ops[0];
    EXPECT_EQ("Line 1", first.text);
    EXPECT_DOUBLE_EQ(1.0, first.x);
    EXPECT_GE(first.y, 1.5);
    EXPECT_EQ("Courier New", first.font.name);
}

// An invoice text as long as billing stores for a big project (1,400 lines,
// over 94,000 characters, stored in 409 lines of 240) is shown and printed
// whole, and OK after an edit stores it whole.
TEST_F(InvoiceTest, ALargeInvoiceTextIsShownPrintedAndStoredWhole)
{
    std::string text;
    for (int i = 1; i <= 1400; ++i) {
        std::string line = "Line " + std::to_string(i) + " ";
        line.resize(i % 2 == 0 ? 68 : 67, static_cast<char>('a' + i % 26));
        text += line + "\r\n";
    }
    ASSERT_GT(text.size(), 94000u);
    // Stored as billing stores it: pieces of 240 characters, "\r\n" as ":;".
    pelk::TextRing pieces = pelk::TheBaseTextRing();
    operations::memoToTextRingQuietly(text, pieces, 240);
    int n = 0;
    for (const auto& piece : pelk::members(pieces.anchor()))
        direct.run("INSERT INTO PIText (ProjID, InvoiceID, LineNumber, Text) VALUES ('P1', '0001', ?1, ?2)",
                   {pelk::Strng0000(++n), std::string(piece.payload.view())});
    // The stored text read back as the table pads its lines.
    const auto storedText = [&] {
        std::string joined;
        for (std::string line :
             direct.rows("SELECT Text FROM PIText WHERE ProjID = 'P1' AND InvoiceID = '0001' ORDER BY LineNumber")) {
            line.resize(240, ' ');
            joined += line;
        }
        while (!joined.empty() && joined.back() == ' ') joined.pop_back();
        std::string memo;
        for (std::size_t i = 0; i < joined.size(); ++i) {
            const bool lineBreak = joined.compare(i, 2, ":;") == 0;
            memo += lineBreak ? "\r\n" : std::string(1, joined[i]);
            if (lineBreak) ++i;
        }
        return memo;
    };
    ASSERT_EQ(text, storedText());
    RecordingPrinter printer;
    auto node = stored("P1", "0001");
    onTextForm([&](TBoxPrjInvMgrForm& form) {
        EXPECT_EQ(1401, form.memo()->document()->blockCount());
        EXPECT_EQ(text.size(), static_cast<std::size_t>(form.memo()->toPlainText().size()) + 1400);
        form.printButton()->click();
        form.memo()->moveCursor(QTextCursor::End);
        QTest::keyClicks(form.memo(), "Paid with thanks");
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
    });
    bool cancelled = true;
    forms->ManageProjInv(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(dialogs.shown().empty());
    std::vector<std::string> printed;
    for (const platform::ReportPage& page : printer.printed.pages)
        for (const platform::DrawOp& op : page.ops) printed.push_back(op.text);
    ASSERT_EQ(1400u, printed.size());
    EXPECT_EQ(text.substr(0, 67), printed.front());
    EXPECT_EQ(text.substr(text.size() - 70, 68), printed.back());
    EXPECT_EQ(text + "Paid with thanks", storedText());
}

// With prints going into a file (Print Setup), printing the invoice text
// asks for the file, offering that one, and replaces an earlier print only
// with the person's word: no invoice is lost to the next print.
TEST_F(InvoiceTest, TheInvoiceTextPrintedIntoAFileReplacesNoEarlierPrintUnasked)
{
    testing::ScratchDirectory files;
    const std::string pdf = files.path() + "invoices.pdf";
    shell::StorePrinterChoice({{}, QString::fromStdString(pdf)});
    const auto expectPrintFile = [&](bool take) {
        dialogs.expectDialog("Print to File", [&, take](QDialog& dialog) {
            auto* chooser = qobject_cast<QFileDialog*>(&dialog);
            EXPECT_NE(nullptr, chooser);
            if (chooser == nullptr) return int(QDialog::Rejected);
            EXPECT_EQ(QStringList{QString::fromStdString(pdf)}, chooser->selectedFiles());
            return int(take ? QDialog::Accepted : QDialog::Rejected);
        });
    };
    // The manager opened, the text printed (what the print shows is
    // expected by `expectPrint`) and the manager closed.
    const auto printText = [&](const QString& text, const std::function<void()>& expectPrint) {
        auto node = stored("P1", "0002");
        onTextForm([&](TBoxPrjInvMgrForm& form) {
            form.memo()->setPlainText(text);
            form.printButton()->click();
            form.reject();
        });
        expectPrint();
        bool cancelled = true;
        forms->ManageProjInv(node.get(), EditMode, false, false, cancelled);
    };
    const auto firstPage = [&] {
        const std::vector<std::string> pages = testing::pdfPageTexts(pdf);
        return pages.empty() ? std::string() : pages.front();
    };

    const std::string printedInto = "The invoice text was printed into " + pdf + ".";
    printText("INVOICE 0002\nBridge work", [&] {
        expectPrintFile(true);
        dialogs.expectInfo(100, 100, printedInto);
    });
    dialogs.verifyDone();
    EXPECT_EQ(1, testing::pdfPageCount(pdf));
    EXPECT_NE(std::string::npos, firstPage().find("Bridge work")) << firstPage();

    // Kept: the next print asks, and No leaves the invoice in the file.
    printText("INVOICE 0003\nTunnel work", [&] {
        expectPrintFile(true);
        dialogs.expectConfirm(100, 100, pdf + " already exists.\r\nReplace it?", false);
    });
    dialogs.verifyDone();
    EXPECT_NE(std::string::npos, firstPage().find("Bridge work")) << firstPage();

    // A cancelled dialog prints nothing; Yes replaces it.
    printText("INVOICE 0003\nTunnel work", [&] { expectPrintFile(false); });
    dialogs.verifyDone();
    EXPECT_NE(std::string::npos, firstPage().find("Bridge work")) << firstPage();
    printText("INVOICE 0003\nTunnel work", [&] {
        expectPrintFile(true);
        dialogs.expectConfirm(100, 100, pdf + " already exists.\r\nReplace it?", true);
        dialogs.expectInfo(100, 100, printedInto);
    });
    dialogs.verifyDone();
    EXPECT_NE(std::string::npos, firstPage().find("Tunnel work")) << firstPage();
    EXPECT_EQ(std::string::npos, firstPage().find("Bridge work"));
}

// A print of the invoice text that cannot start, through Qt's own printer,
// names the one way this window leaves (it has no preview to save from),
// writes nothing on standard error, and the text stays in the window.
TEST_F(InvoiceTest, AnInvoiceTextPrintThatCannotStartNamesPrintSetupAlone)
{
    testing::ScratchDirectory files;
    const std::string folder = files.path() + "a folder.pdf";
    std::filesystem::create_directory(folder);
    const bool printerInstalled =
        !QPrinterInfo::availablePrinters().isEmpty() || !QPrinterInfo::defaultPrinter().isNull();
    struct Case {
        const char* what;
        std::string setupFile;  // empty: no file, the default printer
    };
    const Case cases[] = {{"the Print Setup file cannot be written", folder}, {"no printer", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A machine with a printer would print here.
        if (c.setupFile.empty() && printerInstalled) continue;
        shell::StorePrinterChoice({{}, QString::fromStdString(c.setupFile)});
        auto node = stored("P1", "0002");
        std::vector<std::string> painter;  // Qt's words about its painter
        onTextForm([&](TBoxPrjInvMgrForm& form) {
            form.memo()->setPlainText("INVOICE 0002\nBridge work");
            testing::QtMessages qt;
            form.printButton()->click();
            painter = qt.naming("QPainter");
            EXPECT_EQ("INVOICE 0002\nBridge work", form.memo()->toPlainText().toStdString());
            form.reject();
        });
        if (!c.setupFile.empty()) {
            dialogs.expectFileDialog("Print to File", c.setupFile);
            dialogs.expectConfirm(100, 100, c.setupFile + " already exists.\r\nReplace it?", true);
        }
        dialogs.expectError(100, 100,
                            "The printer could not be started.\r\nChoose an output file in Print Setup, on the main "
                            "window's File menu.");
        bool cancelled = false;
        forms->ManageProjInv(node.get(), EditMode, false, false, cancelled);
        dialogs.verifyDone();
        EXPECT_EQ(std::vector<std::string>{}, painter) << "nothing of the painter on standard error";
    }
    if (printerInstalled) GTEST_SKIP() << "a printer is installed: the print without one is not run";
}

TEST_F(InvoiceTest, HelpTopicsFollowTheFocus)
{
    auto node = stored("P1", "0002");
    onTextForm([](TBoxPrjInvMgrForm& form) {
        form.activateWindow();
        // Ctrl is up (an earlier Ctrl+F7 left it down in the application's state).
        QTest::keyRelease(&form, Qt::Key_Control);
        const std::pair<const char*, const char*> table[] = {
            {invoiceEdit, "Table_ProjInv_InvoiceID"},
            {issuedEdit, "Table_ProjInv_DateIssued"},
            {dueEdit, "Table_ProjInv_DateDue"},
            {amountEdit, "Table_ProjInv_Amount"},
            {paidCheck, "Table_ProjInv_Paid"},
            {"DescMemo", "Window_BxPInv"},
        };
        for (const auto& [name, topic] : table) {
            SCOPED_TRACE(name);
            QWidget* control = form.findChild<QWidget*>(name);
            control->setFocus();
            EXPECT_EQ(topic, form.helpTopic().toStdString())
                << (form.focusWidget() ? form.focusWidget()->objectName().toStdString() : "none");
        }
        form.reject();
    });
    bool cancelled = false;
    forms->ManageProjInv(node.get(), EditMode, false, true, cancelled);
}

}  // namespace
}  // namespace zintu::managers
