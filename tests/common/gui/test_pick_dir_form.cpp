/*
 * Tests the directory picker TPickDirForm. It opens on the process's current directory and lists
 * ".." and then the subdirectories. On OK it puts the chosen directory, ending in one slash, into
 * FileSpec. Each test builds a temporary tree holding data/old and other. Entries are opened by
 * emitting itemActivated, and modal runs are answered by ScriptedDialogs, which matches each shown
 * dialog by its title.
 */
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/gui/pick_dir_form.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "qt_application.h"
#include "scripted_dialogs.h"

namespace zintu::common {
namespace {

void openEntry(TPickDirForm& form, const QString& name)
{
    // Exactly one exact match is required, so a missing or duplicated name fails with the name
    // printed; the ASSERT only returns from this helper.
    const auto found = form.DirectoryList->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(1, found.size()) << name.toStdString();
    // The form changes directory in response to this signal, the way an activated item would make
    // it.
    emit form.DirectoryList->itemActivated(found.front());
}

class PickDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // The canonical path keeps the comparisons with the label free of any symbolic link in the
        // temporary path.
        root = QDir(temp.path()).canonicalPath();
        // mkpath creates data and data/old in one call, so root holds two directories and data
        // holds one.
        QDir(root).mkpath("data/old");
        QDir(root).mkpath("other");
    }
    QTemporaryDir temp;
    QString root;
};

TEST_F(PickDirTest, OpensOnTheCurrentDirectoryAndListsItsDirectories)
{
    const QString before = QDir::currentPath();
    // The form reads the current directory when it is constructed, so it is moved only around the
    // constructor and put back at once.
    QDir::setCurrent(root);
    TPickDirForm form;
    QDir::setCurrent(before);
    EXPECT_EQ("Pick Directory", form.windowTitle());
    EXPECT_EQ(root, form.DirectoriesLabel->text());
    QStringList entries;
    for (int i = 0; i < form.DirectoryList->count(); ++i) entries << form.DirectoryList->item(i)->text();
    // ".." comes first, then the directories by name.
    EXPECT_EQ(QStringList({"..", "data", "other"}), entries);
    EXPECT_TRUE(form.FileSpec->isHidden());
}

TEST_F(PickDirTest, OkGivesTheDirectoryWithASlashAndTheNextShowStartsThere)
{
    TPickDirForm form;
    form.setDirectory(root);
    testing::ScriptedDialogs person;
    person.expectDialog("Pick Directory", [](QDialog& dialog) {
        auto& picker = static_cast<TPickDirForm&>(dialog);
        // This walks root to data to data/old and back up to data, so OK must give root/data/.
        openEntry(picker, "data");
        openEntry(picker, "old");
        openEntry(picker, "..");
        picker.OKButton->click();
        return dialog.result();
    });
    // runModal goes through the installed seam, and the script's returned result becomes its
    // answer.
    ASSERT_EQ(QDialog::Accepted, platform::dialogs().runModal(form));
    EXPECT_EQ(root + "/data/", form.FileSpec->text());
    EXPECT_EQ(root + "/data", form.DirectoriesLabel->text());

    QString shownAt;
    // A second show must start where the last OK left off.
    person.expectDialog("Pick Directory", [&](QDialog& dialog) {
        auto& picker = static_cast<TPickDirForm&>(dialog);
        shownAt = picker.DirectoriesLabel->text();
        openEntry(picker, "old");
        picker.CancelButton->click();
        return dialog.result();
    });
    EXPECT_EQ(QDialog::Rejected, platform::dialogs().runModal(form));
    EXPECT_EQ(root + "/data", shownAt);
    EXPECT_EQ(root + "/data/", form.FileSpec->text()) << "Cancel leaves the last choice";
}

TEST_F(PickDirTest, TheRootEndsWithOneSlash)
{
    TPickDirForm form;
    form.setDirectory("/");
    // The root has no parent, so no ".." entry is offered.
    EXPECT_TRUE(form.DirectoryList->findItems("..", Qt::MatchExactly).isEmpty());
    form.OKButton->click();
    // The trailing slash is not doubled at the root.
    EXPECT_EQ("/", form.FileSpec->text());
}

}  // namespace
}  // namespace zintu::common
