#pragma once
// A data directory with a few tasks, opened through the storage object, for
// the tests of the cursor units: the Task view groups (P1,T1), (P1,T2),
// (P1,T3) and (P2,T1) by project.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "storage/storage_fixture.h"
#include "support/scripted_dialogs.h"
#include "zintu/storage/cursor_units.h"
#include "zintu/storage/records.h"
#include "zintu/storage/storage.h"

namespace zintu::storage {

inline std::string trimmed(std::string_view text)
{
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

// "P1/T2": a task's key as the tests write it.
inline std::string taskKey(const TTaskRec& row) { return trimmed(row.ProjID) + "/" + trimmed(row.TaskID); }

class CursorTest : public ::testing::Test {
protected:
    testing::DataDirectory data;
    testing::ScriptedDialogs dialogs;
    Storage storage{testing::configurationOf({"SHARE=" + data.path()})};
    testing::DirectConnection direct{data.path()};

    void SetUp() override
    {
        storage.InitDatabases();
        storage.ShareDatabase->connection().setBusyTimeout(50);
        for (const char* key : {"P1/T1", "P1/T2", "P1/T3", "P2/T1"}) addTask(key);
        storage.OpenTask();
    }

    void TearDown() override { storage.CloseAllTables(); }

    // A task row "P1/T2", with its sort value and description.
    void addTask(std::string_view key, std::string sortValue = "", std::string description = "")
    {
        const std::size_t slash = key.find('/');
        // The other key fields as a new task record holds them.
        direct.run("INSERT INTO Task (ProjID, TaskID, SortValue, Description, DueDate, TaskStatID, TaskTypeID) "
                   "VALUES (?1, ?2, ?3, ?4, '00000000', '00', '00')",
                   {std::string(key.substr(0, slash)), std::string(key.substr(slash + 1)), sortValue, description});
    }

    // A lone record (a ring's anchor) holding the task key "P1/T2".
    static TaskRing task(std::string_view key)
    {
        TaskRing node = TheBaseTaskRing();
        const std::size_t slash = key.find('/');
        node->Rec.ProjID = key.substr(0, slash);
        node->Rec.TaskID = slash == std::string_view::npos ? std::string_view("") : key.substr(slash + 1);
        return node;
    }

    // The members of a ring in arrival order, as task keys.
    static std::vector<std::string> keysOf(TTaskNode* ring)
    {
        std::vector<std::string> keys;
        for (const TTaskNode& member : membersOf(ring)) keys.push_back(taskKey(member.Rec));
        return keys;
    }
};

}  // namespace zintu::storage
