#pragma once
// Projects P1 (tasks T01 to T10) and P2 (T01 to T03), with the rows their
// tasks refer to, for the tests of windows, ranges, row location and steps.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "operations/operations_fixture.h"

namespace zintu::operations {

using Keys = std::vector<std::string>;

class GridTest : public OperationsTest {
protected:
    void SetUp() override
    {
        direct.run("INSERT INTO Proj (ProjID, Description, ProjStatID) VALUES ('P1', 'Bridge', '01'), "
                   "('P2', 'Tunnel', '01')");
        direct.run("INSERT INTO Period (PeriodID, Desc) VALUES ('20240101', 'January 1')");
        direct.run("INSERT INTO TaskType (TaskTypeID, Description) VALUES ('01', 'Survey type')");
        direct.run("INSERT INTO TaskStat (TaskStatID, Description) VALUES ('01', 'Open')");
        direct.run("INSERT INTO ActType (ActTypeID, Description) VALUES ('DESIGN', 'Design work')");
        for (int i = 1; i <= 10; ++i) addTask("P1", numbered(i));
        for (int i = 1; i <= 3; ++i) addTask("P2", numbered(i));
    }

    static std::string numbered(int i)
    {
        char text[8];
        std::snprintf(text, sizeof text, "T%02d", i);
        return text;
    }

    void addTask(const std::string& project, const std::string& id, const std::string& sortValue = "S",
                 const std::string& dueDate = "20240101")
    {
        direct.run("INSERT INTO Task (ProjID, TaskID, Description, DueDate, TaskTypeID, TaskStatID, "
                   "DefaultActTypeID, SortValue) VALUES (?1, ?2, ?3, ?4, '01', '01', 'DESIGN', ?5)",
                   {project, id, "Task " + id, dueDate, sortValue});
    }

    // A lone task record holding "P1/T05"; "P1" leaves the TaskID unset, ""
    // both fields.
    static storage::TaskRing task(std::string_view key)
    {
        storage::TaskRing node = storage::TheBaseTaskRing();
        if (key.empty()) return node;
        const std::size_t slash = key.find('/');
        node->Rec.ProjID = key.substr(0, slash);
        if (slash != std::string_view::npos) node->Rec.TaskID = key.substr(slash + 1);
        return node;
    }

    static std::string keyOf(const storage::TTaskRec& row) { return trimmed(row.ProjID) + "/" + trimmed(row.TaskID); }

    static Keys keysOf(storage::TTaskNode* ring)
    {
        Keys keys;
        for (const storage::TTaskNode& member : storage::membersOf(ring)) keys.push_back(keyOf(member.Rec));
        return keys;
    }

    // Nothing in use and nothing open: every operation gives back what it took.
    void expectNothingInUse()
    {
        EXPECT_EQ(counts(), "");
        EXPECT_EQ(openViews(), "");
    }
};

}  // namespace zintu::operations
