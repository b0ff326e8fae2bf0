#pragma once
// The two managers of a project invoice (a ProjInv row): the customer
// invoice manager edits its header (number, issue and due dates, amount,
// paid); the project invoice manager edits the same header with the invoice
// text below it (the PIText lines, in a fixed-pitch memo) and prints that
// text. The project is fixed by the caller; Prev and Next move through the
// invoices of the same project.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zintu/managers/manager_records.h"

class QToolButton;

namespace zintu::managers {

// The header controls, checks and moves both invoice managers share.
class ProjInvManagerForm : public ManagerRecords<schema::TableId::ProjInv, schema::ViewId::ProjInv> {
    Q_OBJECT
public:
    QToolButton* calendarButton(const char* edit) const;
    // The calendar road of a date edit: the edit's date (today when blank)
    // shown in the calendar; only its OK changes the edit.
    void pickDate(const char* edit);

protected:
    ProjInvManagerForm(operations::Operations& operations, const FormLayout& form,
                       const std::vector<ControlLayout>& controls);

    void ShowRecord() override;
    bool ValidateKey() override;
    void ShowForeign(const char*) override {}
    void openPicker(const char*) override {}
    bool pickWorking() override;
    void clearOwnKey(storage::TProjInvNode* node) override;
    void copyParentKey(storage::TProjInvNode* to, const storage::TProjInvNode* from) override;
    std::uint8_t parentDepth() const override { return 1; }
};

class TBoxInvoiceMgrForm : public ProjInvManagerForm {
    Q_OBJECT
public:
    explicit TBoxInvoiceMgrForm(operations::Operations& operations);

    // fromPickerAdd: the project invoice picker's Add opened it.
    void ManageInvoice(storage::TProjInvNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);
};

class TBoxPrjInvMgrForm : public ProjInvManagerForm {
    Q_OBJECT
public:
    explicit TBoxPrjInvMgrForm(operations::Operations& operations);

    void ManageProjInv(storage::TProjInvNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);

    QPushButton* printButton() const { return printButton_; }
    // The memo's lines as it shows them, its word wrap included.
    std::vector<std::string> memoLines() const;
    // Prints the invoice text as the memo shows it now, stored or not,
    // straight to the current printer.
    void PrintButtonClick();

private:
    QPushButton* printButton_ = nullptr;
};

}  // namespace zintu::managers
