#pragma once
// The office fixture with customers, projects and tasks, and the pickers'
// grid-state objects; helpers that act on a pick dialog while the script
// shows it.
#include <string>
#include <vector>

#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "qt_application.h"
#include "support/office_fixture.h"
#include "zintu/pickers/pick_frame.h"

namespace zintu::pickers {

class PickerTest : public testing::OfficeFixture {
protected:
    PickStates states;
    PickServices services{operations, states};

    PickerTest()
    {
        direct.run("INSERT INTO Cust (CustID, Description) VALUES ('ACME', 'Acme Corporation')");
        direct.run("INSERT INTO Cust (CustID, Description) VALUES ('EMPTY', 'Nobody Ltd')");
        direct.run("INSERT INTO ProjStat (ProjStatID, Description) VALUES ('00', 'Active')");
        direct.run("INSERT INTO ProjStat (ProjStatID, Description) VALUES ('10', 'Closed')");
    }

    // Projects P00001 .. Pn of ACME, status "00", sorted by `sort(i)`.
    void addProjects(int n, std::string (*sort)(int) = projectId)
    {
        direct.run("BEGIN");
        for (int i = 1; i <= n; ++i)
            direct.run("INSERT INTO Proj (ProjID, SortValue, Description, CustID, ProjStatID, PrjClsID) "
                       "VALUES (?1, ?2, ?3, 'ACME', '00', 'ENG')",
                       {projectId(i), sort(i), "Project " + std::to_string(i)});
        direct.run("COMMIT");
    }

    void addProject(const std::string& id, const std::string& sort, const std::string& status,
                    const std::string& customer = "ACME")
    {
        direct.run("INSERT INTO Proj (ProjID, SortValue, Description, CustID, ProjStatID, PrjClsID) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, 'ENG')",
                   {id, sort, "Project " + id, customer, status});
    }

    void addTask(const std::string& project, const std::string& task, const std::string& sort)
    {
        direct.run("INSERT INTO Task (ProjID, TaskID, SortValue, Description, DueDate, TaskTypeID, TaskStatID) "
                   "VALUES (?1, ?2, ?3, ?4, '20260105', 'DV', '00')",
                   {project, task, sort, "Task " + task});
    }

    template <TableId T>
    static PageOf<T>& shownPage(QDialog& dialog)
    {
        return dynamic_cast<PickForm<T>&>(dialog).currentPage();
    }

    // A mouse click on a grid row (of those on screen) with the modifiers held.
    static void clickRow(shell::ListGrid& grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QModelIndex index = grid.View->model()->index(row - grid.TopRow(), 0);
        QTest::mouseClick(grid.View->viewport(), Qt::LeftButton, modifiers, grid.View->visualRect(index).center());
    }

    static void key(shell::ListGrid& grid, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(grid.View, static_cast<Qt::Key>(key), modifiers);
    }

    // The first field's texts of a ring's members, in its primary order.
    template <class Node>
    static std::vector<std::string> ids(Node* ring, std::string_view (*get)(const Node&))
    {
        std::vector<std::string> out;
        for (Node& node : storage::membersOf(ring)) out.push_back(pelk::Short(get(node)));
        return out;
    }
    static std::string_view projId(const storage::TProjNode& n) { return n.Rec.ProjID.view(); }
    static std::string_view taskId(const storage::TTaskNode& n) { return n.Rec.TaskID.view(); }

    // The Proj IDs selected in the dialog, in the selection's order.
    static std::vector<std::string> selectedProjects(QDialog& dialog)
    {
        return ids(dynamic_cast<PickForm<TableId::Proj>&>(dialog).Selection.get(), projId);
    }

    // The first column's texts of the rows on screen, top row first.
    static std::vector<std::string> shownRows(shell::ListGrid& grid, int count)
    {
        std::vector<std::string> out;
        for (int row = grid.TopRow(); row < grid.TopRow() + count; ++row) out.push_back(grid.cellText(row, 0).toStdString());
        return out;
    }
};

}  // namespace zintu::pickers
