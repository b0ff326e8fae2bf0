#pragma once
// The Project manager: one project with its description, and on three tabs
// its tasks, its invoices (Add bills the project) and its persons.
#include "zintu/managers/manager_child_grid.h"
#include "zintu/managers/manager_records.h"

namespace zintu::operations {
class Lookups;
}

namespace zintu::managers {

class TBoxProjMgrForm : public ManagerRecords<schema::TableId::Proj, schema::ViewId::ProjViaSort> {
    Q_OBJECT
public:
    using TaskGrid = ManagerChildGrid<schema::ViewId::TaskViaSort>;
    using InvoiceGrid = ManagerChildGrid<schema::ViewId::ProjInv>;
    using PersonGrid = ManagerChildGrid<schema::ViewId::ProjPers>;

    TBoxProjMgrForm(operations::Operations& operations, const operations::Lookups& lookups);

    void ManageProj(storage::TProjNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);

    // Leaving the project ID edit: an empty, dotted, blank or zero sort value
    // becomes the project ID, so a new project sorts by its ID.
    void ProjProjIDEditExit();

    TaskGrid& TaskDG() const { return *taskGrid_; }
    InvoiceGrid& PrjInvDG() const { return *invoiceGrid_; }
    PersonGrid& ProjPersDG() const { return *personGrid_; }

protected:
    void ReadControls() override;
    bool ValidateKey() override;
    void ShowForeign(const char* edit) override;
    void openPicker(const char* edit) override;
    bool pickWorking() override;
    void clearOwnKey(storage::TProjNode* node) override;
    void copyParentKey(storage::TProjNode*, const storage::TProjNode*) override {}
    std::uint8_t parentDepth() const override { return 0; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeTaskGrid();
    void makeInvoiceGrid();
    void makePersonGrid();
    // The Tasks tab's Add: the table's defaults, the project's next task
    // number and its defaults; the mode the task manager opens it in.
    int prepareTask(storage::TTaskNode& task);
    // The Invoices tab's Add: the date through which to bill, then the
    // invoice billed in one write and opened in the project invoice manager.
    void PrjInvDGAddSBClick();

    const operations::Lookups& lookups_;
    TaskGrid* taskGrid_ = nullptr;
    InvoiceGrid* invoiceGrid_ = nullptr;
    PersonGrid* personGrid_ = nullptr;
};

}  // namespace zintu::managers
