/*
 * Builds the three-page task picker and the three entry points that open it, one entry point per
 * page. Pages 0 and 1 are keyed by the context's project and page 2 by its status value. All three
 * share taskPage's TaskID search and Add hint. The description columns read the node's joined
 * records (ProjRec, PeriodRec, TaskTypeRec, TaskStatRec), not the task record itself. The Page
 * enum must follow the order of the constructor's addPage calls.
 */
#include "zintu/pickers/task_picker.h"

namespace zintu::pickers {

namespace {

// T is fixed to the task table for every helper in this namespace, so the column helpers take only
// the field.
constexpr auto T = TableId::Task;
using storage::TTaskNode;
using storage::TTaskRec;

template <auto Field>
PickColumn<T> taskColumn(const char* title)
{
    return fieldColumn<T, Field>(title);
}

// Joined-record columns give their width as the second value (40, or 25 for the period), and
// shorten the text with pelk::Short.
PickColumn<T> projectDescription()
{
    return {"Description", 40, [](const TTaskNode& n) { return pelk::Short(n.ProjRec.Description.view()); }};
}
// The period record's description field is Desc, not Description.
PickColumn<T> periodDescription()
{
    return {"Description", 25, [](const TTaskNode& n) { return pelk::Short(n.PeriodRec.Desc.view()); }};
}
PickColumn<T> typeDescription()
{
    return {"Description", 40, [](const TTaskNode& n) { return pelk::Short(n.TaskTypeRec.Description.view()); }};
}
PickColumn<T> statusDescription()
{
    return {"Description", 40, [](const TTaskNode& n) { return pelk::Short(n.TaskStatRec.Description.view()); }};
}

// The project context key: field ProjID, captioned Proj ID, shown with the project's description
// unshortened.
ContextKey<T> projectKey()
{
    return {"ProjID", "Proj ID", keyField<T, &TTaskRec::ProjID>(),
            [](const TTaskNode& n) { return n.ProjRec.Description.view(); }};
}

// add and contextKeys stay at their defaults here; the ById and ViaToDo pages set add to Manager,
// and ViaSort never assigns add.
PageDefinition<T> taskPage(QString name)
{
    PageDefinition<T> page;
    page.name = std::move(name);
    page.searchName = "Task";
    page.searchCaption = "Task ID";
    page.searchKey = keyField<T, &TTaskRec::TaskID>();
    page.addHint = "Add a new Task to List";
    return page;
}

// These indices are valid only because the constructor adds Task, TaskViaSort and TaskViaToDo in
// this order. Reordering the addPage calls would open the wrong page.
enum Page { ById = 0, ViaSort = 1, ViaToDo = 2 };

void openTasks(const PickServices& services, int page, const TTaskNode* context, bool AllowAdd, TTaskNode* result,
               bool& Added, bool& NothingPicked)
{
    // A new form is built on each call. LastKey is reached through page(page).state(), so the
    // reset below acts on the page's state object.
    TPickTaskForm form(services);
    // The sort page always opens at the project's first task.
    if (page == ViaSort) form.page(page).state().LastKey = "";
    // The LastKey reset has to come before RunPicker opens the page.
    RunPicker(form, page, context, AllowAdd, result, Added, NothingPicked);
}

}  // namespace

TPickTaskForm::TPickTaskForm(const PickServices& services)
    : PickForm(services, "Select Task from List", "PickTask", "Window_PickTaskForm")
{
    // The Manage assigned here serves both pages whose add is AddKind::Manager.
    Manage = services.ManageTask;

    PageDefinition<T> byId = taskPage("Task");
    byId.contextKeys = {projectKey()};
    byId.columns = {taskColumn<&TTaskRec::TaskID>("Task ID"), taskColumn<&TTaskRec::Description>("Description")};
    byId.add = AddKind::Manager;
    addPage<schema::ViewId::Task>(std::move(byId));

    PageDefinition<T> viaSort = taskPage("TaskViaSort");
    viaSort.contextKeys = {projectKey()};
    // Only this page turns searchEdit off; the other two keep the default.
    viaSort.searchEdit = false;
    viaSort.columns = {taskColumn<&TTaskRec::TaskID>("Task ID"),     taskColumn<&TTaskRec::Description>("Description"),
                       taskColumn<&TTaskRec::DueDate>("Due Date"),   periodDescription(),
                       taskColumn<&TTaskRec::TaskTypeID>("Task Type"), typeDescription(),
                       taskColumn<&TTaskRec::TaskStatID>("Status"),  statusDescription(),
                       taskColumn<&TTaskRec::SortValue>("Sort (Date)")};
    addPage<schema::ViewId::TaskViaSort>(std::move(viaSort));

    PageDefinition<T> viaToDo = taskPage("TaskViaToDo");
    // This page is keyed by status, not by project, so its columns lead with Proj ID and the
    // project description.
    viaToDo.contextKeys = {{"TaskStatID", "Status", keyField<T, &TTaskRec::TaskStatID>(),
                            [](const TTaskNode& n) { return n.TaskStatRec.Description.view(); }}};
    viaToDo.columns = {taskColumn<&TTaskRec::ProjID>("Proj ID"),     projectDescription(),
                       taskColumn<&TTaskRec::TaskID>("Task ID"),     taskColumn<&TTaskRec::Description>("Description"),
                       taskColumn<&TTaskRec::DueDate>("Due Date"),   periodDescription(),
                       taskColumn<&TTaskRec::TaskTypeID>("Task Type"), typeDescription(),
                       taskColumn<&TTaskRec::SortValue>("Sort (Date)")};
    viaToDo.add = AddKind::Manager;
    addPage<schema::ViewId::TaskViaToDo>(std::move(viaToDo));
}

void PickTask(const PickServices& services, const TTaskNode* context, bool AllowAdd, TTaskNode* result, bool& Added,
              bool& NothingPicked)
{
    // The three entry points differ only in the page index they pass.
    openTasks(services, ById, context, AllowAdd, result, Added, NothingPicked);
}

void PickTaskViaSort(const PickServices& services, const TTaskNode* context, bool AllowAdd, TTaskNode* result,
                     bool& Added, bool& NothingPicked)
{
    openTasks(services, ViaSort, context, AllowAdd, result, Added, NothingPicked);
}

void PickTaskViaToDo(const PickServices& services, const TTaskNode* context, bool AllowAdd, TTaskNode* result,
                     bool& Added, bool& NothingPicked)
{
    openTasks(services, ViaToDo, context, AllowAdd, result, Added, NothingPicked);
}

}  // namespace zintu::pickers
