#pragma once
// The main window's Customers grid CustDG: every customer by ID, through
// view Cust at depth 0, in two columns; its layout is kept under
// "MainForm" / "CustDG".
#include "zintu/shell/grids/list_grid.h"

namespace zintu::shell {

namespace detail {
// Built before the grid that reads them.
struct CustomerRows {
    explicit CustomerRows(operations::Operations& operations);
    ViewGridRows<schema::ViewId::Cust> customerRows;
};
}  // namespace detail

class CustomersGrid : private detail::CustomerRows, public ListGrid {
public:
    CustomersGrid(operations::Operations& operations, TList_Env& state, QWidget* parent = nullptr);

    storage::TCustNode* WindowKey() const { return customerRows.windowKey(); }

    void RefreshCustomers() { LoadPage(); }
    void ShowCustomerPosition() { ShowLocation(); }
    // The record shown at a grid row, or the base node when none is.
    storage::TCustNode* CustomerRowRecord(int row) const { return customerRows.member(RowMember(row)); }
    void CustDGTopLeftChanged() { TopLeftChanged(); }
    void CustDGColumnMoved(int from, int to) { ColumnMoved(from, to); }
    void CustDGClick() { Click(); }
    void CustDGResetClick() { ResetClick(); }
    void CustDGResetWindowClick() { ResetWindowClick(); }
};

}  // namespace zintu::shell
