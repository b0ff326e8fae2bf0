/*
 * Builds the main window's Projects grid: projectColumns lists the twelve columns, each a header
 * with its width and a lambda that turns a TProjNode into the cell's text. ProjectRows wraps those
 * columns in a ViewGridRows for view ProjViaSort, and ProjectsGrid hands those rows to ListGrid
 * with the layout keys "MainForm" / "ProjDG".
 */
#include "zintu/shell/grids/projects_grid.h"

#include "pelk/numbers.h"

namespace zintu::shell {

namespace {

using Rows = ViewGridRows<schema::ViewId::ProjViaSort>;
using storage::TProjNode;

// The three "Description" columns read three different records: the project's own, its class
// (PrjClsRec) and its status (ProjStatRec). Only the two numeric columns pass the third flag as
// true and go through pelk::commasText; every other column goes through shortText.
std::vector<Rows::Column> projectColumns()
{
    return {
        {{"Proj ID", 10}, [](const TProjNode& n) { return shortText(n.Rec.ProjID.view()); }},
        {{"Sort", 10}, [](const TProjNode& n) { return shortText(n.Rec.SortValue.view()); }},
        {{"Description", 41}, [](const TProjNode& n) { return shortText(n.Rec.Description.view()); }},
        {{"Prj Cls ID", 6}, [](const TProjNode& n) { return shortText(n.Rec.PrjClsID.view()); }},
        {{"Description", 41}, [](const TProjNode& n) { return shortText(n.PrjClsRec.Description.view()); }},
        {{"Cust ID", 22}, [](const TProjNode& n) { return shortText(n.Rec.CustID.view()); }},
        {{"Billing Rate", 11, true}, [](const TProjNode& n) { return pelk::commasText(n.Rec.BillingRate, 8, 2); }},
        {{"Payment Days", 9, true}, [](const TProjNode& n) { return pelk::commasText(n.Rec.PaymentDays, 6, 0); }},
        {{"Proj Stat ID", 4}, [](const TProjNode& n) { return shortText(n.Rec.ProjStatID.view()); }},
        {{"Description", 41}, [](const TProjNode& n) { return shortText(n.ProjStatRec.Description.view()); }},
        {{"Default Task Type ID", 4}, [](const TProjNode& n) { return shortText(n.Rec.DefaultTaskTypeID.view()); }},
        {{"Default Act Type ID", 14}, [](const TProjNode& n) { return shortText(n.Rec.DefaultActTypeID.view()); }},
    };
}

}  // namespace

detail::ProjectRows::ProjectRows(operations::Operations& operations) : projectRows(operations, 0, projectColumns()) {}

// ProjectRows is listed before ListGrid among the bases, so the language builds projectRows first
// and the grid never binds a reference to rows that do not yet exist.
ProjectsGrid::ProjectsGrid(operations::Operations& operations, TList_Env& state, QWidget* parent)
    : ProjectRows(operations), ListGrid(projectRows, state, "MainForm", "ProjDG", parent)
{
}

}  // namespace zintu::shell
