// A data directory the user may read but not write (the directory and its
// zintu.db read-only): a save says "Error in Post <table>" with the record's
// key and, as a further line, the reason the database gave; a Delete says
// "Cannot Delete this Record" the same way. Nothing is written.
#include <filesystem>

#include <QLineEdit>
#include <QPushButton>

#include "manager_fixture.h"
#include "support/unprivileged.h"

namespace zintu::managers {
namespace {

namespace fs = std::filesystem;

// The reason line that both error boxes end with; it is the text SQLite gives when a write meets a
// read-only database, so the two expectations below depend on that exact wording.
constexpr const char* readOnlyReason = "attempt to write a readonly database";

class ReadOnlyDataTest : public ::testing::Test {
protected:
    testing::DataDirectory data;
    // The folder that holds zintu.db; its permissions are dropped too, so no file can be made
    // beside the database either.
    fs::path directory = fs::path(data.path()).parent_path();

    ReadOnlyDataTest()
    {
        {
            // The seed rows are written inside this block so the direct connection is gone before
            // any write permission is taken away.
            testing::DirectConnection direct(data.path());
            direct.run("INSERT INTO Proj (ProjID, SortValue, Description) VALUES ('P1', 'P1', 'Bridge')");
            direct.run("INSERT INTO Person (PersonID, Name) VALUES ('ANN', 'Ann Archer')");
            direct.run("INSERT INTO ProjPers (ProjID, PersonID, BillingRate) VALUES ('P1', 'ANN', 80)");
        }
        const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        const auto enterable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        // Replace leaves only the three read bits on the file, so every write bit is cleared.
        fs::permissions(directory / "zintu.db", readable, fs::perm_options::replace);
        fs::permissions(directory, readable | enterable, fs::perm_options::replace);
    }
    // Only the folder gets its owner bits back, which is enough for the fixture to remove it,
    // because removing a file depends on its folder's permissions and not on its own.
    ~ReadOnlyDataTest() override { fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add); }

    // The rows are joined with no separator; the single seeded row gives "P1|ANN|80.0".
    std::string rows()
    {
        testing::DirectConnection direct(data.path());
        std::string text;
        for (const std::string& row : direct.rows("SELECT ProjID, PersonID, BillingRate FROM ProjPers"))
            text += row;
        return text;
    }
};

TEST_F(ReadOnlyDataTest, SaveAndDeleteSayWhyTheyFailed)
{
    const std::string path = data.path();
    // Permission bits do not stop a superuser, so all the manager work is done inside the callable
    // handed to runUnprivileged.
    testing::runUnprivileged([&] {
        testing::TemporarySettings settings;
        testing::ScriptedDialogs dialogs;
        storage::Storage storage{testing::configurationOf({"SHARE=" + path})};
        operations::Operations operations{storage};
        operations::Lookups lookups;
        ScriptedLauncher launcher;
        shell::setLauncher(&launcher);
        storage.InitDatabases();
        {
            ManagerForms forms(operations, lookups);
            auto node = storage::Ring<storage::TProjPersNode>::theBase();
            node->Rec.ProjID = "P1";
            node->Rec.PersonID = "ANN";
            node->Rec.BillingRate = 80;

            dialogs.expectDialog("Project to Person Relationship Manager", [&](QDialog& dialog) {
                auto& form = dynamic_cast<TBoxProjPersMgrForm&>(dialog);
                // A changed rate gives the save something to write.
                form.edit("ProjPersBillingRateEdit")->setText("95");
                dialogs.expectError(
                    10, 10, std::string("Error in Post ProjPers\r\nProjID P1\r\nPersonID ANN\r\n") + readOnlyReason);
                form.DAOKButtonClick();
                dialogs.verifyDone();

                QPushButton* button = form.deleteButton();
                // The question is expected 80 to the left of and 18 above the Delete button, in
                // screen coordinates.
                dialogs.expectConfirm(button->x() + form.x() - 80, button->y() + form.y() - 18,
                                      "Delete this Project Person Relationship?", true);
                dialogs.expectError(10, 10,
                                    std::string("Cannot Delete this Record\r\nProjID P1\r\nPersonID ANN\r\n") +
                                        readOnlyReason);
                form.DADeleteButtonClick();
                dialogs.verifyDone();
                form.reject();
                return dialog.result();
            });
            bool cancelled = false;
            forms.ManageProjPers(node.get(), EditMode, false, true, cancelled);
            dialogs.verifyDone();
        }
        shell::setLauncher(nullptr);
        storage.CloseAllTables();
    });
    // Checked after the callable has returned and through a fresh connection: the rate is still
    // 80, so neither the save nor the Delete wrote anything.
    EXPECT_EQ("P1|ANN|80.0", rows());
}

}  // namespace
}  // namespace zintu::managers
