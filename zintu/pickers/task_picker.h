#pragma once
// The task picker: the tasks of one project by task ID or in their sort
// order, and the tasks of one status value in due-date order.
#include "zintu/pickers/pick_frame.h"

namespace zintu::pickers {

// Page 0, Task: the context's project; the page keeps its last key.
void PickTask(const PickServices& services, const storage::TTaskNode* context, bool AllowAdd,
              storage::TTaskNode* result, bool& Added, bool& NothingPicked);
// Page 1, TaskViaSort: the context's project from its first task, no search
// edit, no Add.
void PickTaskViaSort(const PickServices& services, const storage::TTaskNode* context, bool AllowAdd,
                     storage::TTaskNode* result, bool& Added, bool& NothingPicked);
// Page 2, TaskViaToDo: the context's status value.
void PickTaskViaToDo(const PickServices& services, const storage::TTaskNode* context, bool AllowAdd,
                     storage::TTaskNode* result, bool& Added, bool& NothingPicked);

class TPickTaskForm : public PickForm<TableId::Task> {
public:
    explicit TPickTaskForm(const PickServices& services);
};

}  // namespace zintu::pickers
