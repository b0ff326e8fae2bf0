#pragma once
// The pickers of one page each, over a whole table by its primary index:
// customers, documents, accounting periods and persons.
#include "zintu/pickers/pick_frame.h"

namespace zintu::pickers {

void PickCust(const PickServices& services, const storage::TCustNode* context, bool AllowAdd,
              storage::TCustNode* result, bool& Added, bool& NothingPicked);
void PickDwgDoc(const PickServices& services, const storage::TDwgDocNode* context, bool AllowAdd,
                storage::TDwgDocNode* result, bool& Added, bool& NothingPicked);
// Periods and persons have no manager: their Add closes as Cancel does.
void PickPeriod(const PickServices& services, const storage::TPeriodNode* context, bool AllowAdd,
                storage::TPeriodNode* result, bool& Added, bool& NothingPicked);
void PickPerson(const PickServices& services, const storage::TPersonNode* context, bool AllowAdd,
                storage::TPersonNode* result, bool& Added, bool& NothingPicked);

class TPickCustForm : public PickForm<TableId::Cust> {
public:
    explicit TPickCustForm(const PickServices& services);
};
class TPickDwgDocForm : public PickForm<TableId::DwgDoc> {
public:
    explicit TPickDwgDocForm(const PickServices& services);
};
class TPickPeriodForm : public PickForm<TableId::Period> {
public:
    explicit TPickPeriodForm(const PickServices& services);
};
class TPickPersonForm : public PickForm<TableId::Person> {
public:
    explicit TPickPersonForm(const PickServices& services);
};

}  // namespace zintu::pickers
