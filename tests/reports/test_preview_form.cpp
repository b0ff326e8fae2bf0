// The report preview: zoom steps, page edits and keys, help topics, and the
// print runs of all pages or of a typed list against a printer that only
// records them; saving as PDF.
#include <filesystem>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "pdf_pages.h"
#include "qt_application.h"
#include "qt_messages.h"
#include "reports/recording_printer.h"
#include "reports/report_fixture.h"
#include "scratch_directory.h"
#include "scripted_dialogs.h"
#include "zintu/reports/windows/preview_form.h"
#include "zintu/shell/help/help_window.h"

namespace zintu::reports {
namespace {

using testing::pdfPageCount;
using testing::pdfPageTexts;

// Pages with a line naming each.
platform::PageStore pagesOf(int count, int copies = 1)
{
    // Builds a report of `count` pages through the canvas, each holding one tabbed line "This is
    // page N", so later checks can find each page's text in the preview, in the printer's runs or
    // in a saved PDF.
    platform::ReportCanvas canvas;
    // The copy count travels with the finished store; the copies tests pass 3 here and expect
    // either one run carrying 3 copies or three runs numbered one to three.
    canvas.SetCopies(copies);
    canvas.SetTab(1.0, platform::TabJustify::Left, 4.0);
    for (int page = 1; page <= count; ++page) {
        // A new page is started only between pages, so `count` gives exactly `count` pages and no
        // empty page comes first.
        if (page > 1) canvas.NewPage();
        canvas.PrintLn("\tThis is page " + std::to_string(page));
    }
    // Finish hands back the page store that each preview form below is built from.
    return canvas.Finish();
}

// ScriptedDialogs answers and checks the message boxes and file dialogs a test expects;
// RecordingPrinter keeps each print call in `runs` and lets a test set `fail` or `makesCopies`.
class PreviewTest : public ::testing::Test {
protected:
    testing::ScriptedDialogs dialogs;
    RecordingPrinter printer;

    // Shows the form, makes it the active window and lets Qt process pending events, so focus,
    // visibility and layout sizes are settled before a test reads them.
    void show(TRPPreviewForm& form)
    {
        form.show();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
    }
};

TEST_F(PreviewTest, OpensOnTheFirstPageAtPageWidth)
{
    TRPPreviewForm form(pagesOf(3));
    show(form);
    EXPECT_EQ("Report Preview", form.windowTitle().toStdString());
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(1, form.CurrentPage());
    EXPECT_EQ("Page 1 of 3", form.PageLabel->text().toStdString());
    EXPECT_EQ("1", form.PageEdit->text().toStdString());
    // The preview opens at the page-width zoom, and the zoom edit shows that same value with one
    // decimal.
    EXPECT_DOUBLE_EQ(form.PageWidthZoom(), form.Zoom());
    EXPECT_EQ(QString::number(form.Zoom(), 'f', 1), form.ZoomEdit->text());
    EXPECT_EQ(form.PageEdit, form.focusWidget()) << "the page edit ends with the focus";
    EXPECT_TRUE(form.AllPagesChkBx->isChecked());
    // While All Pages is checked, the page list edit and its label stay hidden.
    EXPECT_FALSE(form.FirstPageEdit->isVisible());
    EXPECT_FALSE(form.Label3->isVisible());
}

TEST_F(PreviewTest, ZoomStepsAndEdits)
{
    TRPPreviewForm form(pagesOf(1));
    show(form);
    // SetZoom(100) gives a known base: each zoom-in click adds 10 and each zoom-out takes 10, as
    // 100 to 110 and then twice down to 90 shows.
    form.SetZoom(100);
    EXPECT_EQ("100.0", form.ZoomEdit->text().toStdString());
    const QSize atHundred = form.FilePreview1->size();
    form.SBZoomIn->click();
    EXPECT_EQ("110.0", form.ZoomEdit->text().toStdString());
    EXPECT_GT(form.FilePreview1->width(), atHundred.width());
    form.SBZoomOut->click();
    form.SBZoomOut->click();
    EXPECT_EQ("90.0", form.ZoomEdit->text().toStdString());

    struct Typed {
        const char* text;
        const char* shown;
    };
    // Typed zooms: a number is shown rounded to one decimal (72.25 shows 72.3), text that is no
    // number or is empty keeps the last value, and 1000 and 2 are held to 400 and 10.
    const Typed typed[] = {
        {"150", "150.0"}, {"72.25", "72.3"}, {"abc", "72.3"}, {"", "72.3"}, {"1000", "400.0"}, {"2", "10.0"},
    };
    for (const Typed& row : typed) {
        SCOPED_TRACE(row.text);
        form.ZoomEdit->setFocus();
        form.ZoomEdit->setText(row.text);
        QTest::keyClick(form.ZoomEdit, Qt::Key_Return);
        EXPECT_EQ(row.shown, form.ZoomEdit->text().toStdString());
        EXPECT_EQ(form.ZoomEdit, form.focusWidget()) << "Enter keeps the focus in the edit";
    }

    form.SBZoomPage->click();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(form.WholePageZoom(), form.Zoom());
    // One pixel is allowed for rounding when the whole-page zoom fits the page into the viewport.
    EXPECT_LE(form.FilePreview1->height(), form.ScrollBox1->viewport()->height() + 1) << "the whole page shows";
    form.SBZoomPageWidth->click();
    EXPECT_DOUBLE_EQ(form.PageWidthZoom(), form.Zoom());
}

TEST_F(PreviewTest, PagesByButtonsEditAndKeys)
{
    TRPPreviewForm form(pagesOf(4));
    show(form);
    form.SBNextPage->click();
    EXPECT_EQ("Page 2 of 4", form.PageLabel->text().toStdString());
    EXPECT_EQ("2", form.PageEdit->text().toStdString());
    form.SBPrevPage->click();
    form.SBPrevPage->click();
    // A second Previous on the first page leaves it there.
    EXPECT_EQ(1, form.CurrentPage()) << "no page before the first";

    form.PageEdit->setFocus();
    form.PageEdit->setText("3");
    QTest::keyClick(form.PageEdit, Qt::Key_Enter);
    EXPECT_EQ(3, form.CurrentPage());
    EXPECT_EQ(form.PageEdit, form.focusWidget());
    // Pages past the last, zero, text and an empty edit are refused: the current page stays 3 and
    // the edit is set back to "3".
    for (const char* outside : {"9", "0", "x", ""}) {
        SCOPED_TRACE(outside);
        form.PageEdit->setText(outside);
        QTest::keyClick(form.PageEdit, Qt::Key_Return);
        EXPECT_EQ(3, form.CurrentPage());
        EXPECT_EQ("3", form.PageEdit->text().toStdString());
    }

    // Page Down and Page Up act although the focus is in the page edit; Page Down on the last page
    // keeps it there.
    QTest::keyClick(form.PageEdit, Qt::Key_PageDown);
    EXPECT_EQ("Page 4 of 4", form.PageLabel->text().toStdString());
    QTest::keyClick(form.PageEdit, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(4, form.CurrentPage());
    QTest::keyClick(form.PageEdit, Qt::Key_PageUp, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(3, form.CurrentPage()) << "Page Up acts with any modifiers";
}

TEST_F(PreviewTest, KeysScrollThePage)
{
    TRPPreviewForm form(pagesOf(1));
    show(form);
    // At 300 percent the page overflows both ways, so both scroll bars have a range; the asserts
    // make sure of it before any key is tried.
    form.SetZoom(300);
    QApplication::processEvents();
    QScrollBar* down = form.ScrollBox1->verticalScrollBar();
    QScrollBar* across = form.ScrollBox1->horizontalScrollBar();
    ASSERT_GT(down->maximum(), 0);
    ASSERT_GT(across->maximum(), across->singleStep());

    // End and Home jump to the ends of the vertical bar, Up and Down move one single step, and Up
    // at the top stays at 0.
    QTest::keyClick(form.PageEdit, Qt::Key_End);
    EXPECT_EQ(down->maximum(), down->value());
    QTest::keyClick(form.PageEdit, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(down->maximum() - down->singleStep(), down->value());
    QTest::keyClick(form.PageEdit, Qt::Key_Home);
    EXPECT_EQ(0, down->value());
    QTest::keyClick(form.PageEdit, Qt::Key_Up);
    EXPECT_EQ(0, down->value()) << "not below 0";
    QTest::keyClick(form.PageEdit, Qt::Key_Down);
    EXPECT_EQ(down->singleStep(), down->value());
    // Shift+Home is left to the line edit, so the vertical position is unchanged.
    QTest::keyClick(form.PageEdit, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(down->singleStep(), down->value()) << "Shift+Home is the edit's";

    // Right and Left alone move the edit's cursor; with Ctrl they scroll across by one single
    // step, and with Ctrl+Shift by the scroll box's width, held to the bar's maximum.
    form.PageEdit->setText("1");
    form.PageEdit->setCursorPosition(0);
    QTest::keyClick(form.PageEdit, Qt::Key_Right);
    EXPECT_EQ(0, across->value()) << "Right alone is the edit's";
    EXPECT_EQ(1, form.PageEdit->cursorPosition());
    QTest::keyClick(form.PageEdit, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(across->singleStep(), across->value());
    QTest::keyClick(form.PageEdit, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(0, across->value());
    QTest::keyClick(form.PageEdit, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(std::min(form.ScrollBox1->width(), across->maximum()), across->value());
    QTest::keyClick(form.PageEdit, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(0, across->value());
}

TEST_F(PreviewTest, HelpTopicByFocus)
{
    TRPPreviewForm form(pagesOf(1));
    show(form);
    // The zoom and page edits have topics of their own; any other control falls back to the
    // window's topic, and every topic returned must exist in the help.
    EXPECT_EQ("Window_Bx_PrtPv_ZoomEdit", form.HelpTopicFor(form.ZoomEdit).toStdString());
    EXPECT_EQ("Window_Bx_PrtPv_PageEdit", form.HelpTopicFor(form.PageEdit).toStdString());
    EXPECT_EQ("Window_Bx_PrtPv", form.HelpTopicFor(form.CloseButton).toStdString());
    for (const QString& topic : {form.HelpTopicFor(form.ZoomEdit), form.HelpTopicFor(form.PageEdit),
                                 form.HelpTopicFor(nullptr)})
        EXPECT_TRUE(shell::HelpTopicExists(topic)) << topic.toStdString();

    // F1 opens the help on the topic of the control that has the focus.
    QTest::keyClick(form.ZoomEdit, Qt::Key_F1);
    EXPECT_EQ("Window_Bx_PrtPv_ZoomEdit", shell::ProgramHelp().currentTopic().toStdString());
    QTest::keyClick(form.PageEdit, Qt::Key_F1);
    EXPECT_EQ("Window_Bx_PrtPv_PageEdit", shell::ProgramHelp().currentTopic().toStdString());
    // Closes the help so its window does not outlast this test.
    shell::CloseProgramHelp();
}

TEST_F(PreviewTest, UncheckingAllPagesOffersTheShownPage)
{
    TRPPreviewForm form(pagesOf(5));
    show(form);
    // Unchecking All Pages fills the list edit with the shown page, reveals it with its label and
    // gives it the focus; checking again hides both.
    form.ShowPage(3);
    form.AllPagesChkBx->click();
    EXPECT_EQ("3", form.FirstPageEdit->text().toStdString());
    EXPECT_TRUE(form.FirstPageEdit->isVisible());
    EXPECT_TRUE(form.Label3->isVisible());
    EXPECT_EQ(form.FirstPageEdit, form.focusWidget());
    form.AllPagesChkBx->click();
    EXPECT_FALSE(form.FirstPageEdit->isVisible());
    EXPECT_FALSE(form.Label3->isVisible());
}

TEST_F(PreviewTest, PrintsAllPagesInOneRunAndCloses)
{
    TRPPreviewForm form(pagesOf(5));
    show(form);
    // Each PrintRun compares as first page, last page, copies and copy number, the order
    // PrintPages takes them in the Watching printer below.
    form.SBPrint->click();
    EXPECT_EQ((std::vector<PrintRun>{{1, 9999, 1, 1}}), printer.runs);
    // After a print that works the form is hidden and its result is Accepted.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(QDialog::Accepted, form.result());
}

TEST_F(PreviewTest, PrintsEachListedPageAsItsOwnRun)
{
    struct Case {
        const char* list;
        std::vector<PrintRun> runs;
    };
    // Each listed page is a run of its own in the list's order, duplicates included; "1 2" reads
    // as page 12, as in the page list parser, and "3x" prints the 3 that was understood.
    const std::vector<Case> cases = {
        {"10-8", {{10, 10, 1, 1}, {9, 9, 1, 1}, {8, 8, 1, 1}}},
        {"2,2", {{2, 2, 1, 1}, {2, 2, 1, 1}}},
        {"1 2", {{12, 12, 1, 1}}},
        {"3x", {{3, 3, 1, 1}}},  // what was understood is printed
        {"   ", {}},             // nothing, and the preview still closes
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.list);
        // Cleared so that each case compares only the runs of its own print.
        printer.runs.clear();
        // Twelve pages, so "10-8" and page 12 are all within the report.
        TRPPreviewForm form(pagesOf(12));
        show(form);
        form.AllPagesChkBx->click();
        form.FirstPageEdit->setText(row.list);
        form.SBPrint->click();
        EXPECT_EQ(row.runs, printer.runs);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(PreviewTest, CopiesThePrinterCannotMakeArePrintedOneRunEach)
{
    // When the printer cannot make copies, the whole run is repeated once per copy with a copy
    // count of 1 and copy numbers 1 to 3; when it can, one run carries all 3 copies.
    printer.makesCopies = false;
    TRPPreviewForm form(pagesOf(2, 3));
    show(form);
    form.SBPrint->click();
    EXPECT_EQ((std::vector<PrintRun>{{1, 9999, 1, 1}, {1, 9999, 1, 2}, {1, 9999, 1, 3}}), printer.runs);

    printer.runs.clear();
    printer.makesCopies = true;
    TRPPreviewForm again(pagesOf(2, 3));
    show(again);
    again.SBPrint->click();
    EXPECT_EQ((std::vector<PrintRun>{{1, 9999, 3, 1}}), printer.runs);
}

TEST_F(PreviewTest, PrintingIsOnlyWhereTheReportAllowsIt)
{
    // The second argument false turns printing off: Print records no run yet still closes the
    // preview.
    TRPPreviewForm form(pagesOf(2), false);
    show(form);
    form.SBPrint->click();
    EXPECT_TRUE(printer.runs.empty());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PreviewTest, AFailedPrintIsShownAndThePreviewStays)
{
    // With `fail` set the printer reports failure; this error box is expected, and the preview
    // must stay open with its controls enabled again.
    printer.fail = true;
    dialogs.expectError(100, 100,
                        "The printer could not be started.\r\nChoose an output file in Print Setup, or use Save PDF "
                        "in the preview.");
    TRPPreviewForm form(pagesOf(2));
    show(form);
    form.SBPrint->click();
    EXPECT_TRUE(form.isVisible());
    for (QWidget* control : std::initializer_list<QWidget*>{form.SBPrint, form.CloseButton, form.SBZoomIn,
                                                            form.PageEdit, form.ZoomEdit, form.AllPagesChkBx})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
}

TEST_F(PreviewTest, ControlsAreDisabledWhilePrinting)
{
    // At the moment PrintPages is called, collects the name of every enabled tool button, line
    // edit, push button and check box of the form, then records the run as usual; an empty list
    // shows all were disabled during the print.
    class Watching : public RecordingPrinter {
    public:
        TRPPreviewForm* form = nullptr;
        std::vector<std::string> enabled;
        bool PrintPages(const platform::PageStore& store, int first, int last, int copies, int copyNumber,
                        std::string& error) override
        {
            for (QWidget* control : form->findChildren<QWidget*>())
                if (control->isEnabled() && (qobject_cast<QToolButton*>(control) || qobject_cast<QLineEdit*>(control) ||
                                             qobject_cast<QPushButton*>(control) || qobject_cast<QCheckBox*>(control)))
                    enabled.push_back(control->objectName().toStdString());
            return RecordingPrinter::PrintPages(store, first, last, copies, copyNumber, error);
        }
    } watching;
    TRPPreviewForm form(pagesOf(2));
    // Set before the click, since PrintPages reads the form through this pointer.
    watching.form = &form;
    show(form);
    form.SBPrint->click();
    EXPECT_EQ(std::vector<std::string>{}, watching.enabled);
    EXPECT_EQ(1u, watching.runs.size());
}

// Saved, the box names the file as the file system holds it.
TEST_F(PreviewTest, SavesTheReportAsPdf)
{
    testing::ScratchDirectory scratch;
    // The name holds non-ASCII UTF-8 characters and spaces, so the saved file and the box's text
    // must carry them unchanged.
    const std::string file = scratch.path() + "report \xc3\xbc \xe5\xa0\xb1\xe5\x91\x8a.pdf";
    dialogs.expectFileDialog("Save As", file);
    dialogs.expectInfo(100, 100, "The report was saved as " + file + ".");
    TRPPreviewForm form(pagesOf(3));
    show(form);
    form.SBSavePdf->click();
    // Fails if any expected dialog was not shown.
    dialogs.verifyDone();
    ASSERT_FALSE(dialogs.shown().empty());
    // The last box shown must name the file exactly as it was chosen.
    EXPECT_EQ(std::vector<std::string>{file}, dialogs.shown().back().names);
    ASSERT_TRUE(std::filesystem::exists(file));
    // pdftotext reads the saved text back to standard output; the path is quoted because it holds
    // spaces.
    const std::string text = commandOutput("pdftotext -layout '" + file + "' -");
    for (const char* line : {"This is page 1", "This is page 2", "This is page 3"})
        EXPECT_NE(std::string::npos, text.find(line)) << line;
    // pdftotext ends each page with a form feed, so the count of form feeds is the page count.
    EXPECT_EQ(3u, occurrences(text, "\f")) << "a form feed ends each of the three pages";
    EXPECT_TRUE(form.isVisible()) << "saving leaves the preview open";
}

TEST_F(PreviewTest, ReplacingAFileIsAsked)
{
    testing::ScratchDirectory scratch;
    const std::string file = scratch.path() + "report.pdf";
    // A file already stands at the name: declining the replace leaves "kept", and accepting writes
    // a PDF, whose content begins with "%PDF".
    scratch.write("report.pdf", "kept");
    TRPPreviewForm form(pagesOf(1));
    show(form);
    dialogs.expectFileDialog("Save As", file);
    dialogs.expectConfirm(100, 100, file + " already exists.\r\nReplace it?", false);
    form.SBSavePdf->click();
    EXPECT_EQ("kept", readWhole(file));
    dialogs.expectFileDialog("Save As", file);
    dialogs.expectConfirm(100, 100, file + " already exists.\r\nReplace it?", true);
    dialogs.expectInfo(100, 100, "The report was saved as " + file + ".");
    form.SBSavePdf->click();
    EXPECT_EQ("%PDF", readWhole(file).substr(0, 4));
}

// A file that cannot be written says so, and no box claims it was saved.
TEST_F(PreviewTest, APdfThatCannotBeWrittenIsNotSaidToBeSaved)
{
    testing::ScratchDirectory scratch;
    // A directory bears the PDF's name, so the replace question is asked and accepted, and the
    // write then fails with "Cannot write".
    const std::string file = scratch.path() + "a folder.pdf";
    std::filesystem::create_directory(file);
    TRPPreviewForm form(pagesOf(1));
    show(form);
    dialogs.expectFileDialog("Save As", file);
    dialogs.expectConfirm(100, 100, file + " already exists.\r\nReplace it?", true);
    dialogs.expectError(100, 100, "Cannot write " + file);
    // Captures Qt's messages while it lives, so the check below can find any that name QPainter.
    testing::QtMessages qt;
    form.SBSavePdf->click();
    dialogs.verifyDone();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(std::vector<std::string>{}, qt.naming("QPainter")) << "nothing of the painter on standard error";
}

// Prints into the file chosen in Print Setup, through Qt's own printer: the
// file is asked for before each print, that one offered.
class PrintToFileTest : public ::testing::Test {
protected:
    testing::ScriptedDialogs dialogs;
    testing::ScratchDirectory scratch;
    // Built from `scratch`, so it must stay declared after it: members are initialized in
    // declaration order.
    const std::string setupFile = scratch.path() + "print setup.pdf";

    platform::PageStore pagesIntoTheFile(int count, int copies = 1)
    {
        platform::PageStore store = pagesOf(count, copies);
        // Setting pdfFile sends Print to that file through a file dialog instead of the recording
        // printer.
        store.pdfFile = setupFile;
        return store;
    }
    // The print dialog, expected to offer the Print Setup file; the person
    // takes `chosen` (empty: cancels).
    void expectPrintFileDialog(const std::string& chosen)
    {
        // The scripted dialog checks the offered file, the pdf suffix and the Print button label,
        // then cancels when `chosen` is empty or selects `chosen` and accepts.
        dialogs.expectDialog("Print to File", [this, chosen](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            EXPECT_NE(nullptr, files);
            // A dialog that is not a file dialog is refused, so the test goes on without a choice.
            if (files == nullptr) return int(QDialog::Rejected);
            EXPECT_EQ(QStringList{QString::fromStdString(setupFile)}, files->selectedFiles());
            EXPECT_EQ("pdf", files->defaultSuffix().toStdString());
            EXPECT_EQ("Print", files->labelText(QFileDialog::Accept).toStdString());
            if (chosen.empty()) return int(QDialog::Rejected);
            files->selectFile(QString::fromStdString(chosen));
            return int(QDialog::Accepted);
        });
    }
    static void show(TRPPreviewForm& form)
    {
        form.show();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
    }
    // The page texts of the printed file: the line each page shows.
    static std::vector<std::string> pagesIn(const std::string& file)
    {
        // Reduces each page's text to its "This is page N" line, or keeps the whole text when no
        // such line is found, so unexpected content shows in the failure.
        std::vector<std::string> lines;
        for (const std::string& page : pdfPageTexts(file)) {
            const std::string::size_type at = page.find("This is page ");
            // When no newline follows, find gives npos and substr takes the rest of the page.
            lines.push_back(at == std::string::npos ? page : page.substr(at, page.find('\n', at) - at));
        }
        return lines;
    }
};

// A typed list printed into a file gives one file holding every page asked
// for, in the order asked; all pages likewise, copies one after the other.
TEST_F(PrintToFileTest, TheFileHoldsEveryPageAskedFor)
{
    struct Case {
        const char* list;  // nullptr: "Print All Pages"
        int copies;
        std::vector<int> pages;
    };
    // Pages the four-page report lacks are dropped, and two copies repeat the listed pages in
    // order after each other.
    const Case cases[] = {
        {"1-3", 1, {1, 2, 3}},
        {"1,2", 1, {1, 2}},
        {"4,2-1", 1, {4, 2, 1}},
        {"2,2", 1, {2, 2}},
        {"3,9", 1, {3}},  // a page the report does not have is not printed
        {"2-3", 2, {2, 3, 2, 3}},
        {nullptr, 1, {1, 2, 3, 4}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.list ? row.list : "all pages");
        // Removed first, so choosing the same file asks no replace question.
        std::filesystem::remove(setupFile);
        TRPPreviewForm form(pagesIntoTheFile(4, row.copies));
        show(form);
        if (row.list) {
            form.AllPagesChkBx->click();
            form.FirstPageEdit->setText(row.list);
        }
        expectPrintFileDialog(setupFile);
        dialogs.expectInfo(100, 100, "The report was printed into " + setupFile + ".");
        form.SBPrint->click();
        dialogs.verifyDone();
        EXPECT_FALSE(form.isVisible()) << "printed, the preview closes";
        std::vector<std::string> expected;
        for (int page : row.pages) expected.push_back("This is page " + std::to_string(page));
        // Both the page count and each page's line are checked, so a missing or extra page fails
        // either way.
        EXPECT_EQ(static_cast<int>(expected.size()), pdfPageCount(setupFile));
        EXPECT_EQ(expected, pagesIn(setupFile));
    }
}

// An earlier print in the file is replaced only when the person says so; a
// print may go into another file, and a cancelled dialog prints nothing.
TEST_F(PrintToFileTest, AnEarlierPrintIsReplacedOnlyWithThePersonsWord)
{
    // An earlier print stands in the Print Setup file before any print.
    scratch.write("print setup.pdf", "an earlier print");
    const std::string other = scratch.path() + "other.pdf";
    TRPPreviewForm form(pagesIntoTheFile(2));
    show(form);

    // Cancelling the dialog prints nothing; the preview stays and Print is enabled again.
    expectPrintFileDialog({});
    form.SBPrint->click();
    dialogs.verifyDone();
    EXPECT_TRUE(form.isVisible()) << "nothing printed: the preview stays";
    EXPECT_TRUE(form.SBPrint->isEnabled());

    // Declining the replace prints nothing and leaves the earlier content.
    expectPrintFileDialog(setupFile);
    dialogs.expectConfirm(100, 100, setupFile + " already exists.\r\nReplace it?", false);
    form.SBPrint->click();
    dialogs.verifyDone();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ("an earlier print", readWhole(setupFile));

    // Choosing another file prints there, closes the preview and leaves the Print Setup file
    // untouched.
    expectPrintFileDialog(other);
    dialogs.expectInfo(100, 100, "The report was printed into " + other + ".");
    form.SBPrint->click();
    dialogs.verifyDone();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ("an earlier print", readWhole(setupFile));
    EXPECT_EQ((std::vector<std::string>{"This is page 1", "This is page 2"}), pagesIn(other));

    // A new form, because the first closed after its print.
    TRPPreviewForm again(pagesIntoTheFile(1));
    show(again);
    expectPrintFileDialog(setupFile);
    dialogs.expectConfirm(100, 100, setupFile + " already exists.\r\nReplace it?", true);
    dialogs.expectInfo(100, 100, "The report was printed into " + setupFile + ".");
    again.SBPrint->click();
    dialogs.verifyDone();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ((std::vector<std::string>{"This is page 1"}), pagesIn(setupFile));
}

// A print that cannot start names the ways that work without a printer,
// through Qt's own printer: a Print Setup file that cannot be written, and
// no printer at all where the machine has none. Neither writes anything on
// standard error.
TEST_F(PrintToFileTest, APrinterThatCannotStartNamesTheOtherWays)
{
    const std::string expected =
        "The printer could not be started.\r\nChoose an output file in Print Setup, or use Save PDF in the "
        "preview.";
    // A directory where the Print Setup file would go makes the write fail after the replace is
    // accepted.
    std::filesystem::create_directory(setupFile);
    {
        SCOPED_TRACE("the Print Setup file cannot be written");
        TRPPreviewForm form(pagesIntoTheFile(2));
        show(form);
        // A folder stands where the file would go.
        dialogs.expectFileDialog("Print to File", setupFile);
        dialogs.expectConfirm(100, 100, setupFile + " already exists.\r\nReplace it?", true);
        dialogs.expectError(100, 100, expected);
        testing::QtMessages qt;
        form.SBPrint->click();
        dialogs.verifyDone();
        EXPECT_TRUE(form.isVisible()) << "the pages stay on screen";
        EXPECT_EQ(std::vector<std::string>{}, qt.naming("QPainter")) << "nothing of the painter on standard error";
    }
    // A machine with a printer would print here.
    if (!QPrinterInfo::availablePrinters().isEmpty() || !QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed: the print without one is not run";
    {
        SCOPED_TRACE("no printer");
        // No pdfFile here and no recording printer in this fixture, so Print goes to Qt's printer,
        // which has no device to start.
        TRPPreviewForm form(pagesOf(2));
        show(form);
        dialogs.expectError(100, 100, expected);
        testing::QtMessages qt;
        form.SBPrint->click();
        dialogs.verifyDone();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(std::vector<std::string>{}, qt.naming("QPainter")) << "nothing of the painter on standard error";
    }
}

// With nothing to print (an empty list, or only pages the report does not
// have) no file is asked for and none is made; the preview closes.
TEST_F(PrintToFileTest, NothingToPrintAsksForNoFile)
{
    // "   " yields no pages and "7-9" only pages past the third, so Print closes the preview with
    // no file dialog expected and no file made.
    for (const char* list : {"   ", "7-9"}) {
        SCOPED_TRACE(list);
        TRPPreviewForm form(pagesIntoTheFile(3));
        show(form);
        form.AllPagesChkBx->click();
        form.FirstPageEdit->setText(list);
        form.SBPrint->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(std::filesystem::exists(setupFile));
    }
}

}  // namespace
}  // namespace zintu::reports
