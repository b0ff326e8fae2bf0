#pragma once
// The office fixture with projects, and the main window's Projects grid on
// screen (offscreen).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qt_application.h"
#include "support/office_fixture.h"
#include "zintu/shell/layouts/grid_state.h"
#include "zintu/shell/grids/projects_grid.h"

namespace zintu::shell {

class ProjectsGridTest : public testing::OfficeFixture {
protected:
    std::unique_ptr<TList_Env> state = std::make_unique<TList_Env>();

    ProjectsGridTest()
    {
        direct.run("INSERT INTO PrjCls (PrjClsID, Description) VALUES ('ENG', 'Engineering')");
        direct.run("INSERT INTO ProjStat (ProjStatID, Description) VALUES ('00', 'Active')");
    }

    // Projects P00001 .. Pn, sorted by their IDs; P00003 bills 1234.5 an
    // hour with 30 payment days.
    void addProjects(int n)
    {
        direct.run("BEGIN");
        for (int i = 1; i <= n; ++i)
            direct.run("INSERT INTO Proj (ProjID, SortValue, Description, PrjClsID, CustID, BillingRate, "
                       "PaymentDays, ProjStatID) VALUES (?1, ?1, ?2, 'ENG', 'ACME', ?3, ?4, '00')",
                       {projectId(i), "Project " + std::to_string(i), i == 3 ? "1234.5" : "95",
                        i == 3 ? "30" : "1000"});
        direct.run("COMMIT");
    }

    // The grid, shown with room for some rows and loaded once.
    std::unique_ptr<ProjectsGrid> openGrid()
    {
        auto grid = std::make_unique<ProjectsGrid>(operations, *state);
        grid->resize(900, 260);
        grid->show();
        grid->RefreshProjects();
        return grid;
    }

    // The Proj IDs of the rows on screen, top row first ("" for an empty row).
    static std::vector<std::string> shownIds(const ProjectsGrid& grid)
    {
        std::vector<std::string> ids;
        for (int row = grid.TopRow(); row < grid.TopRow() + grid.VisibleRowCount(); ++row)
            ids.push_back(grid.cellText(row, 0).toStdString());
        return ids;
    }
};

}  // namespace zintu::shell
