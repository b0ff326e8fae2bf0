#pragma once
// What the managers open of other windows: the pickers of their foreign
// keys. The program's launcher implements it; tests script it.
#include "zintu/storage/records.h"

namespace zintu::managers {

class ManagerLauncher {
public:
    virtual ~ManagerLauncher();
    // The person picker: on OK `result` holds copies of the picked persons.
    virtual void PickPerson(storage::TPersonNode* context, bool allowAdd, storage::TPersonNode* result, bool& added,
                            bool& nothingPicked) = 0;
};

}  // namespace zintu::managers
