#pragma once
// The Customer manager: one customer with its postal address, and on two
// tabs the customer's projects and the project invoices.
#include "zintu/managers/manager_records.h"

namespace zintu::managers {

class TBoxCustMgrForm : public ManagerRecords<schema::TableId::Cust, schema::ViewId::Cust> {
    Q_OBJECT
public:
    explicit TBoxCustMgrForm(operations::Operations& operations);

    void ManageCust(storage::TCustNode* record, int mode, bool ignored, bool post, bool& cancelled);

protected:
    void ShowRecord() override;
    void ReadControls() override;
    bool ValidateKey() override;
    void ShowForeign(const char*) override {}
    void openPicker(const char*) override {}
    void clearOwnKey(storage::TCustNode* node) override;
    void copyParentKey(storage::TCustNode*, const storage::TCustNode*) override {}
    std::uint8_t parentDepth() const override { return 0; }
};

}  // namespace zintu::managers
