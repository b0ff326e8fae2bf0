/*
 * Declares the customer manager form over the Cust table and view. It owns two child grids, one
 * over the projects and one over the project invoices reached through the customer, and hands them
 * out by reference. The customer is a top-level record: it has no parent key to copy and no
 * foreign picker of its own.
 */
#pragma once
// The Customer manager: one customer with its postal address, and on two
// tabs the customer's projects and the project invoices.
#include "zintu/managers/manager_child_grid.h"
#include "zintu/managers/manager_records.h"

namespace zintu::managers {

class TBoxCustMgrForm : public ManagerRecords<schema::TableId::Cust, schema::ViewId::Cust> {
    Q_OBJECT
public:
    using ProjectGrid = ManagerChildGrid<schema::ViewId::ProjViaCust>;
    using InvoiceGrid = ManagerChildGrid<schema::ViewId::ProjInvViaCust>;

    explicit TBoxCustMgrForm(operations::Operations& operations);

    void ManageCust(storage::TCustNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);

    // Both accessors dereference their pointer without a check, so callers must not use them while
    // it is still null.
    ProjectGrid& ProjDG() const { return *projectGrid_; }
    InvoiceGrid& ProjInvDG() const { return *invoiceGrid_; }

protected:
    bool ValidateKey() override;
    void ShowForeign(const char*) override {}
    void openPicker(const char*) override {}
    bool pickWorking() override;
    void clearOwnKey(storage::TCustNode* node) override;
    void copyParentKey(storage::TCustNode*, const storage::TCustNode*) override {}
    // Depth 0: the customer has no parent key, which is why copyParentKey does nothing.
    std::uint8_t parentDepth() const override { return 0; }

private:
    void makeProjectGrid();
    void makeInvoiceGrid();

    ProjectGrid* projectGrid_ = nullptr;
    InvoiceGrid* invoiceGrid_ = nullptr;
};

}  // namespace zintu::managers
