/*
 * Tests the file-picking forms and the string-entry box by running them modally through
 * `platform::dialogs().runModal`, with `person` holding a script keyed by window title. The script
 * receives the open dialog, works its widgets and returns `dialog.result()`, which `runModal`
 * hands back. `FilePickerTest` builds, for each test, a temporary directory holding a.txt, b.doc,
 * README and notes/c.txt. The tests check filtering, accepting by name, collecting paths across
 * directories and what the entry box restores once it has been shown.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/dialog_seam/dialog_seam.h"
#include "qt_application.h"
#include "scripted_dialogs.h"
#include "zintu/shell/forms/enter_string_form.h"
#include "zintu/shell/forms/pick_file_form.h"

namespace zintu::shell {
namespace {

// Copies the rows' texts in list order so a whole list can be compared with one `QStringList`.
QStringList itemsOf(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

class FilePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // Symbolic links are resolved here so the expected paths built from `root` compare equal
        // to the full paths the forms report.
        root = QDir(temp.path()).canonicalPath();
        QDir(root).mkpath("notes");
        for (const char* name : {"a.txt", "b.doc", "README", "notes/c.txt"}) {
            // Opening for writing creates an empty file, and the `QFile` closes it at the end of
            // each pass; a failed `ASSERT_TRUE` in `SetUp` stops the test before it runs.
            QFile file(root + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QTemporaryDir temp;
    QString root;
    testing::ScriptedDialogs person;
};

TEST_F(FilePickerTest, PickFileListsByTypeAndJoinsDirectoryAndName)
{
    TPickFileForm picker;
    EXPECT_EQ("Pick File", picker.windowTitle());
    EXPECT_EQ(6, picker.FilterCombo->count());
    EXPECT_EQ("Exported Data (*.dat)", picker.FilterCombo->itemText(5));
    picker.setDirectory(root);
    // The default filter shows all three files; the notes subdirectory is not among the rows.
    EXPECT_EQ(QStringList({"a.txt", "b.doc", "README"}), itemsOf(picker.FileList));

    person.expectDialog("Pick File", [&](QDialog& dialog) {
        auto& form = static_cast<TPickFileForm&>(dialog);
        form.FilterCombo->setCurrentIndex(4);  // Text (*.txt)
        EXPECT_EQ(QStringList({"a.txt"}), itemsOf(form.FileList));
        EXPECT_EQ("*.txt", form.FileNameEdit->text());
        form.OKButton->click();
        // OK with a wildcard pattern in the name edit leaves the dialog open.
        EXPECT_TRUE(form.isVisible()) << "a pattern names no file";
        form.FileList->setCurrentRow(0);
        EXPECT_EQ("a.txt", form.FileNameEdit->text());
        // Return in the name edit accepts a real file name, so `runModal` gets `Accepted`.
        QTest::keyClick(form.FileNameEdit, Qt::Key_Return);
        return dialog.result();
    });
    ASSERT_EQ(QDialog::Accepted, platform::dialogs().runModal(picker));
    EXPECT_EQ(root + "/a.txt", picker.FileSpec->text());
}

TEST_F(FilePickerTest, PickFilesGathersFilesOfSeveralDirectoriesOnce)
{
    TPickFilesForm picker;
    EXPECT_EQ("Pick File(s)", picker.windowTitle());
    EXPECT_EQ(4, picker.FilterCombo->count());
    picker.setDirectory(root);
    EXPECT_EQ("Selected Items (0)", picker.SelectedLabel->text());

    picker.FileList->item(0)->setSelected(true);  // a.txt
    picker.FileList->item(2)->setSelected(true);  // README
    picker.AddSelectedButton->click();
    // The second click finds both paths already chosen and adds nothing, as the count of three
    // below shows.
    picker.AddSelectedButton->click();
    // Changing directory keeps the chosen list, whose rows are full paths.
    picker.setDirectory(root + "/notes");
    picker.FileList->item(0)->setSelected(true);
    picker.AddSelectedButton->click();
    EXPECT_EQ(QStringList({root + "/a.txt", root + "/README", root + "/notes/c.txt"}), itemsOf(picker.SelectedList));
    EXPECT_EQ("Selected Items (3)", picker.SelectedLabel->text());

    picker.SelectedList->item(1)->setSelected(true);
    picker.ClearHighlightedButton->click();
    EXPECT_EQ("Selected Items (2)", picker.SelectedLabel->text());
    picker.ClearAllButton->click();
    EXPECT_EQ("Selected Items (0)", picker.SelectedLabel->text());

    // The new file does not appear until Refresh lists the directory again.
    QFile later(root + "/notes/d.txt");
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    picker.RefreshButton->click();
    EXPECT_EQ(QStringList({"c.txt", "d.txt"}), itemsOf(picker.FileList));

    // A bare name is joined to the directory now shown, which is notes.
    picker.FileNameEdit->setText("d.txt");
    person.expectDialog("Pick File(s)", [](QDialog& dialog) {
        static_cast<TPickFilesForm&>(dialog).OKButton->click();
        return dialog.result();
    });
    ASSERT_EQ(QDialog::Accepted, platform::dialogs().runModal(picker));
    EXPECT_EQ(root + "/notes/d.txt", picker.FileSpec->text());
}

TEST(EnterString, HidingPutsCaptionCaseAndHintBack)
{
    TBoxEnterStringForm box;
    EXPECT_EQ("Enter Value", box.windowTitle());
    box.setWindowTitle("Project ID");
    // With `Upper` set, typing "ab1" shows "AB1".
    box.setCharCase(TBoxEnterStringForm::CharCase::Upper);
    box.StringEdit->setToolTip("the project");
    testing::ScriptedDialogs person;
    person.expectDialog("Project ID", [](QDialog& dialog) {
        auto& form = static_cast<TBoxEnterStringForm&>(dialog);
        QTest::keyClicks(form.StringEdit, "ab1");
        EXPECT_EQ("AB1", form.StringEdit->text());
        form.OKButton->click();
        return dialog.result();
    });
    // After the run the typed text remains, but the title, case and tooltip set above are back to
    // their defaults.
    ASSERT_EQ(QDialog::Accepted, platform::dialogs().runModal(box));
    EXPECT_EQ("AB1", box.StringEdit->text());
    EXPECT_EQ("Enter Value", box.windowTitle());
    EXPECT_EQ(TBoxEnterStringForm::CharCase::Normal, box.charCase());
    EXPECT_TRUE(box.StringEdit->toolTip().isEmpty());
}

}  // namespace
}  // namespace zintu::shell
