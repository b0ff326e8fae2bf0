#pragma once
// A maintenance window on a fresh temporary data directory, with the
// scripted seam, a password of its own and helpers that make tables and rows
// as another program would.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "common/core/configuration.h"
#include "dravel/window/main_form.h"
#include "dravel/operations/password.h"
#include "dravel/window/password_form.h"
#include "dravel/window/table_grid.h"
#include "platform/table/table.h"
#include "qt_application.h"
#include "operations/other_user_seam.h"
#include "scripted_dialogs.h"
#include "support/screenshot.h"

namespace zintu::dravel {

inline constexpr const char* kPassword = "ABCDEFGH";

// The person types the entry into the password dialog and presses OK.
inline testing::ScriptedDialogs::DialogAnswer typePassword(const char* entry)
{
    return [entry](QDialog& dialog) {
        auto& form = static_cast<TPasswordForm&>(dialog);
        EXPECT_TRUE(form.PasswordEdit->text().isEmpty()) << "the dialog opens empty";
        QTest::keyClicks(form.PasswordEdit, entry);
        form.OKButton->click();
        return dialog.result();
    };
}

inline testing::ScriptedDialogs::DialogAnswer cancelPassword()
{
    return [](QDialog& dialog) {
        static_cast<TPasswordForm&>(dialog).CancelButton->click();
        return dialog.result();
    };
}

using testing::screenshot;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataDir_.isValid());
        ASSERT_TRUE(settingsDir_.isValid());
        dataDirectory = QDir(dataDir_.path()).canonicalPath().toStdString() + "/";
        password = std::make_unique<MaintenancePassword>(settingsDir_.path().toStdString() + "/Zintu.ini");
    }
    void TearDown() override { window.reset(); }

    void setPassword() { ASSERT_TRUE(password->set(kPassword)); }

    void openWindow()
    {
        configuration.setShareDir(dataDirectory);
        window = std::make_unique<TMainForm>(configuration, *password, TMainForm::Options{0});
        window->show();
        QApplication::setActiveWindow(window.get());
        window->DG->setFocus();
    }

    // The grid row (0-based) of a table, by its short name.
    int rowOf(const char* name) const
    {
        for (int row = 0; row < window->Model->rowCount(); ++row)
            if (text(row, 1) == name) return row;
        ADD_FAILURE() << "no row for " << name;
        return -1;
    }
    QString text(int row, int column) const
    {
        return window->Model->data(window->Model->index(row, column), Qt::DisplayRole).toString();
    }
    bool mark(int row, int column) const
    {
        return window->Model->data(window->Model->index(row, column), TableListModel::kMarkRole).toBool();
    }
    TTableNode& node(const char* name) const { return *window->Model->nodeAt(rowOf(name)); }
    void select(const std::vector<const char*>& names)
    {
        for (const char* name : names) node(name).selected = true;
    }

    // Makes tables as they stand after a Create, outside the window.
    void createTables(std::initializer_list<int> numbers)
    {
        TableOperations operations(dataDirectory);
        for (int number : numbers) {
            TTableNode entry;
            entry.tableNumber = number;
            operations.CreateOrRecreateTable(entry, false);
        }
    }

    void execute(const std::string& sql)
    {
        platform::Database database(dataDirectory, platform::Database::OpenMode::Existing);
        char* error = nullptr;
        const int rc = sqlite3_exec(database.connection(), sql.c_str(), nullptr, nullptr, &error);
        ASSERT_EQ(SQLITE_OK, rc) << (error ? error : "") << " in " << sql;
        sqlite3_free(error);
    }

    // A third user's read of the Proj table, started and ended at once (no
    // busy timeout): what a question asked with a lock held would refuse.
    // True when it went through.
    bool thirdUserReads(platform::Database& third)
    {
        third.setBusyTimeout(0);
        bool read = false;
        EXPECT_NO_THROW({
            third.execute("BEGIN");
            third.execute("SELECT count(*) FROM Proj");
            third.execute("COMMIT");
            read = true;
        });
        return read;
    }

    // Every row of a table as text lines, in primary-key order. A missing
    // value reads as empty, as the programs read it.
    std::vector<std::string> rows(const std::string& table, const std::string& order)
    {
        platform::Database database(dataDirectory, platform::Database::OpenMode::Existing);
        std::vector<std::string> out;
        sqlite3_stmt* statement = nullptr;
        const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY " + order;
        EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(database.connection(), sql.c_str(), -1, &statement, nullptr));
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            std::string line;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                line += std::string(value ? value : "") + "|";
            }
            out.push_back(line);
        }
        sqlite3_finalize(statement);
        return out;
    }

    // Another user may act while a question is open (whileAsked).
    testing::OtherUserSeam dialogs;
    common::Configuration configuration;
    std::string dataDirectory;
    std::unique_ptr<MaintenancePassword> password;
    std::unique_ptr<TMainForm> window;

private:
    QTemporaryDir dataDir_;
    QTemporaryDir settingsDir_;
};

}  // namespace zintu::dravel
