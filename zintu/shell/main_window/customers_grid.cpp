/*
 * Fills the Customers grid from view Cust at depth 0 with ID and Description columns. The rows are
 * a base built before ListGrid, so the grid receives a reference to an object that already exists.
 */
#include "zintu/shell/main_window/customers_grid.h"

namespace zintu::shell {

namespace {

using Rows = ViewGridRows<schema::ViewId::Cust>;
using storage::TCustNode;

std::vector<Rows::Column> customerColumns()
{
    return {
        {{"ID", 22}, [](const TCustNode& n) { return shortText(n.Rec.CustID.view()); }},
        {{"Description", 41}, [](const TCustNode& n) { return shortText(n.Rec.Description.view()); }},
    };
}

}  // namespace

detail::CustomerRows::CustomerRows(operations::Operations& operations) : customerRows(operations, 0, customerColumns())
{
}

CustomersGrid::CustomersGrid(operations::Operations& operations, TList_Env& state, QWidget* parent)
    : CustomerRows(operations), ListGrid(customerRows, state, "MainForm", "CustDG", parent)
{
}

}  // namespace zintu::shell
