#pragma once
// What every test of a window over a real data directory starts from: the
// user's settings in a temporary directory, a data directory with the 23
// tables and no rows, the scripted dialog seam, the storage and data
// operations over the directory, and a second connection straight to its
// database for filling it and reading back what the window stored. Windows
// keep their layouts while it lives, as they do in the program. A test's
// own fixture derives from it and adds its rows, launcher and windows.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "storage/storage_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/temporary_settings.h"
#include "zintu/operations/operations.h"
#include "zintu/shell/layouts/layouts.h"
#include "zintu/storage/storage.h"

namespace zintu::testing {

class OfficeFixture : public ::testing::Test {
protected:
    TemporarySettings settings;
    DataDirectory data;
    ScriptedDialogs dialogs;
    storage::Storage storage{configurationOf({"SHARE=" + data.path()})};
    operations::Operations operations{storage};
    DirectConnection direct{data.path()};

    OfficeFixture()
    {
        storage.InitDatabases();
        // A second user's lock is waited for only briefly here.
        storage.ShareDatabase->connection().setBusyTimeout(50);
        shell::SaveLayoutEnabled = true;
    }
    ~OfficeFixture() override
    {
        shell::SaveLayoutEnabled = false;
        storage.CloseAllTables();
    }

    // "P00001" for 1: project IDs whose text order is their number's order.
    static std::string projectId(int i)
    {
        char text[16];
        std::snprintf(text, sizeof text, "P%05d", i);
        return text;
    }

    // The rows of a query, a blank between rows and "|" between fields.
    std::string rows(const std::string& sql)
    {
        std::string text;
        for (const std::string& row : direct.rows(sql)) text += (text.empty() ? "" : " ") + row;
        return text;
    }
};

}  // namespace zintu::testing
