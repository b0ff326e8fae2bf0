/*
 * Builds the action, task-document and project-invoice picker forms and their openers. Each
 * constructor makes its pages with recordPage, which sets the name, the ID search and an Add that
 * goes through the manager. It then fills in context keys and columns and adds the pages in a
 * fixed order. The openers' page numbers rely on that order. Context keys made by describedKey
 * take their title from the parent row's Description. Each opener is a single OpenPicker call that
 * names the form type and the page index to start on.
 */
#include "zintu/pickers/record_pickers.h"

namespace zintu::pickers {

namespace {

// Key is a pointer to a field of the table's record. caption labels the search, and hint becomes
// the Add hint. Columns and context keys are left for the caller to fill.
template <TableId T, auto Key>
PageDefinition<T> recordPage(const char* name, const char* searchName, const char* caption, const char* hint)
{
    PageDefinition<T> definition;
    definition.name = name;
    definition.searchName = searchName;
    definition.searchCaption = caption;
    definition.searchKey = keyField<T, Key>();
    definition.add = AddKind::Manager;
    definition.addHint = hint;
    return definition;
}

// A context key whose title shows the Description of the parent row it names.
template <TableId T, auto Key, auto Parent>
ContextKey<T> describedKey(const char* name, const char* caption)
{
    // Parent is a pointer to the node member that holds the parent record. The lambda captures
    // nothing and reads that record's Description, so it fits any table whose node carries such a
    // parent.
    return {name, caption, keyField<T, Key>(), [](const NodeOf<T>& n) { return (n.*Parent).Description.view(); }};
}

}  // namespace

TPickActionForm::TPickActionForm(const PickServices& services)
    : PickForm(services, "Select Action from List", "PickAction", "Window_PickActionForm")
{
    constexpr auto T = TableId::Action;
    using R = storage::TActionRec;
    using D = storage::TActionNodeData;
    // Actions are added through ManageActivities, the adapter that the launcher fills for that
    // entry.
    Manage = services.ManageActivities;
    const char* hint = "Add a new Action to List";
    // Built once and reused as the context of both the Action and ActionViaSort pages.
    const auto projectKey = describedKey<T, &R::ProjID, &D::ProjRec>("ProjID", "Proj ID");
    const auto taskKey = describedKey<T, &R::TaskID, &D::TaskRec>("TaskID", "Task ID");

    // Page 0, ActionViaDateTime: searched by action ID, with rows showing the project and task
    // beside their descriptions.
    PageDefinition<T> byDate = recordPage<T, &R::ActionID>("ActionViaDateTime", "Action", "Action ID", hint);
    // The date key's title comes from PeriodRec.Desc, not from Description, so this key is written
    // out instead of being made by describedKey.
    byDate.contextKeys = {{"DateWorked", "Date", keyField<T, &R::DateWorked>(),
                           [](const storage::TActionNode& n) { return n.PeriodRec.Desc.view(); }}};
    byDate.columns = {fieldColumn<T, &R::ProjID>("Proj ID"),
                      parentColumn<T, &D::ProjRec, &storage::TProjRec::Description>("Description"),
                      fieldColumn<T, &R::TaskID>("Task ID"),
                      parentColumn<T, &D::TaskRec, &storage::TTaskRec::Description>("Description"),
                      fieldColumn<T, &R::ActionID>("Action ID"),
                      fieldColumn<T, &R::StartTime>("Start"),
                      fieldColumn<T, &R::Description>("Description")};
    addPage<schema::ViewId::ActionViaDateTime>(std::move(byDate));

    // Page 1, Action: searched by person ID instead of action ID, under a project and task
    // context.
    PageDefinition<T> byId = recordPage<T, &R::PersonID>("Action", "Person", "Person ID", hint);
    byId.contextKeys = {projectKey, taskKey};
    byId.columns = {fieldColumn<T, &R::ActionID>("Action ID"), fieldColumn<T, &R::PersonID>("Person ID"),
                    parentColumn<T, &D::PersonRec, &storage::TPersonRec::Name>("Name"),
                    fieldColumn<T, &R::Description>("Description")};
    addPage<schema::ViewId::Action>(std::move(byId));

    // Page 2, ActionViaSort: the same context as page 1 but searched by action ID, with columns
    // for the date and its period.
    PageDefinition<T> bySort = recordPage<T, &R::ActionID>("ActionViaSort", "Action", "Action ID", hint);
    bySort.contextKeys = {projectKey, taskKey};
    bySort.columns = {fieldColumn<T, &R::ActionID>("Action ID"), fieldColumn<T, &R::DateWorked>("Date"),
                      parentColumn<T, &D::PeriodRec, &storage::TPeriodRec::Desc>("Description"),
                      fieldColumn<T, &R::StartTime>("Start"), fieldColumn<T, &R::Description>("Description")};
    addPage<schema::ViewId::ActionViaSort>(std::move(bySort));
}

TPickTaskDocForm::TPickTaskDocForm(const PickServices& services)
    : PickForm(services, "Select Task Document Reference from List", "PickTaskDoc", "Window_PickTaskDocForm")
{
    constexpr auto T = TableId::TaskDoc;
    using R = storage::TTaskDocRec;
    using D = storage::TTaskDocNodeData;
    // Add on both pages goes through the task-document manager adapter.
    Manage = services.ManageTaskDoc;
    const char* hint = "Add a new Task Document Reference to List";

    // Page 0 lists the task references of one document, titled by that document's Description, and
    // is searched by task ID.
    PageDefinition<T> byDoc = recordPage<T, &R::TaskID>("TaskDocViaDoc", "Task", "Task ID", hint);
    byDoc.contextKeys = {describedKey<T, &R::DocID, &D::DwgDocRec>("DocID", "Doc ID")};
    byDoc.columns = {fieldColumn<T, &R::ProjID>("Proj ID"),
                     parentColumn<T, &D::ProjRec, &storage::TProjRec::Description>("Description"),
                     fieldColumn<T, &R::TaskID>("Task ID"),
                     parentColumn<T, &D::TaskRec, &storage::TTaskRec::Description>("Description")};
    addPage<schema::ViewId::TaskDocViaDoc>(std::move(byDoc));

    // Page 1, the page PickTaskDoc opens: the documents of one project's task, searched by doc ID.
    PageDefinition<T> byTask = recordPage<T, &R::DocID>("TaskDoc", "Doc", "Doc ID", hint);
    byTask.contextKeys = {describedKey<T, &R::ProjID, &D::ProjRec>("ProjID", "Proj ID"),
                          describedKey<T, &R::TaskID, &D::TaskRec>("TaskID", "Task ID")};
    byTask.columns = {fieldColumn<T, &R::DocID>("Doc ID"),
                      parentColumn<T, &D::DwgDocRec, &storage::TDwgDocRec::Description>("Description")};
    addPage<schema::ViewId::TaskDoc>(std::move(byTask));
}

TPickProjInvForm::TPickProjInvForm(const PickServices& services)
    : PickForm(services, "Select Project Invoice from List", "PickProjInv", "Window_PickProjInvForm")
{
    constexpr auto T = TableId::ProjInv;
    using R = storage::TProjInvRec;
    using D = storage::TProjInvNodeData;
    Manage = services.ManageInvoice;
    const char* hint = "Add a new Project Invoice to List";

    // Page 0 has no context keys; its rows show the project, the project's description and the
    // invoice ID.
    PageDefinition<T> all = recordPage<T, &R::InvoiceID>("ProjInvViaCust", "Invoice", "Invoice ID", hint);
    all.columns = {fieldColumn<T, &R::ProjID>("Proj ID"),
                   parentColumn<T, &D::ProjRec, &storage::TProjRec::Description>("Description"),
                   fieldColumn<T, &R::InvoiceID>("Invoice ID")};
    // Only this page sets topPanelHeight, to 68; the other pages keep the definition's default.
    all.topPanelHeight = 68;
    addPage<schema::ViewId::ProjInvViaCust>(std::move(all));

    PageDefinition<T> ofProject = recordPage<T, &R::InvoiceID>("ProjInv", "Invoice", "Invoice ID", hint);
    // Page 1, the page PickProjInv opens: the invoices of one project, titled by the project's
    // Description.
    ofProject.contextKeys = {describedKey<T, &R::ProjID, &D::ProjRec>("ProjID", "Proj ID")};
    ofProject.columns = {fieldColumn<T, &R::InvoiceID>("Invoice ID")};
    addPage<schema::ViewId::ProjInv>(std::move(ofProject));
}

void PickActionViaDateTime(const PickServices& services, const storage::TActionNode* context, bool AllowAdd,
                           storage::TActionNode* result, bool& Added, bool& NothingPicked)
{
    // Index 0 is the first page added, ActionViaDateTime.
    OpenPicker<TPickActionForm>(services, 0, context, AllowAdd, result, Added, NothingPicked);
}

void PickActionViaSort(const PickServices& services, const storage::TActionNode* context, bool AllowAdd,
                       storage::TActionNode* result, bool& Added, bool& NothingPicked)
{
    // Index 2 is ActionViaSort. Reordering the addPage calls in the constructor would open a
    // different page here without any error.
    OpenPicker<TPickActionForm>(services, 2, context, AllowAdd, result, Added, NothingPicked);
}

void PickTaskDoc(const PickServices& services, const storage::TTaskDocNode* context, bool AllowAdd,
                 storage::TTaskDocNode* result, bool& Added, bool& NothingPicked)
{
    // Index 1 is the TaskDoc page, the second one added.
    OpenPicker<TPickTaskDocForm>(services, 1, context, AllowAdd, result, Added, NothingPicked);
}

void PickProjInv(const PickServices& services, const storage::TProjInvNode* context, bool AllowAdd,
                 storage::TProjInvNode* result, bool& Added, bool& NothingPicked)
{
    // Index 1 is the ProjInv page; page 0 has no opener in this file.
    OpenPicker<TPickProjInvForm>(services, 1, context, AllowAdd, result, Added, NothingPicked);
}

}  // namespace zintu::pickers
