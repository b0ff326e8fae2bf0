/*
 * Defines the four pages of the project picker form and the functions that open it on one of them.
 * Every page shares the ID and description columns, an ID search and an Add that goes through the
 * manager. The customer and status pages add a context key. The sort page adds a sort-value column
 * and a hook that places a typed ID in sort order. Each opener builds a fresh form over the shared
 * services, may clear the page's remembered key, sets the sort page's search mode, and then hands
 * control to RunPicker.
 */
#include "zintu/pickers/project_picker.h"

#include "pelk/strings.h"
#include "zintu/operations/generated/named_operations.h"

namespace zintu::pickers {

namespace {

constexpr auto P = TableId::Proj;
using storage::TProjNode;
using storage::TProjRec;

PickColumn<P> idColumn() { return {"Proj ID", 8, [](const TProjNode& n) { return pelk::Short(n.Rec.ProjID.view()); }}; }
PickColumn<P> descriptionColumn()
{
    return {"Description", 40, [](const TProjNode& n) { return pelk::Short(n.Rec.Description.view()); }};
}

// Takes the name by value and moves it in, so callers can pass a temporary.
PageDefinition<P> projectPage(QString name)
{
    PageDefinition<P> page;
    page.name = std::move(name);
    page.searchName = "Proj";
    page.searchCaption = "Proj ID";
    page.searchKey = keyField<P, &TProjRec::ProjID>();
    page.columns = {idColumn(), descriptionColumn()};
    page.add = AddKind::Manager;
    page.addHint = "Add a new Project to List";
    return page;
}

// A status of "00", or none.
bool activeStatus(const TProjNode& project)
{
    // An empty status and one made only of zeros, such as "00", both count as active.
    const std::string status = pelk::Short(project.Rec.ProjStatID.view());
    return status.empty() || pelk::AllZeros(status);
}

// Page indexes into the form. They must match the order of the addPage calls in the constructor,
// where ProjViaStatus is added fourth, as index 3.
enum Page { ViaCust = 0, ById = 1, ViaSort = 2 };

void openProjects(const PickServices& services, int page, bool clearLastKey, bool searchShown,
                  const TProjNode* context, bool AllowAdd, TProjNode* result, bool& Added, bool& NothingPicked)
{
    TPickProjForm form(services);
    // Clearing LastKey makes the page start from its first row instead of the row where it was
    // left. PickProjViaCust passes false and so keeps the last key.
    if (clearLastKey) form.page(page).state().LastKey = "";
    // Set before RunPicker so that the sort page's grouping and row filter are in place when the
    // form runs.
    form.setSearchEditShown(searchShown);
    RunPicker(form, page, context, AllowAdd, result, Added, NothingPicked);
}

}  // namespace

TPickProjForm::TPickProjForm(const PickServices& services)
    : PickForm(services, "Select Project from List", "PickProj", "Window_PickProjForm")
{
    // Add on every page of this form goes to the project manager adapter from the services.
    Manage = services.ManageProj;

    PageDefinition<P> viaCust = projectPage("ProjViaCust");
    viaCust.contextKeys = {{"CustID", "Cust ID", keyField<P, &TProjRec::CustID>(),
                            [](const TProjNode& n) { return n.CustRec.Description.view(); }}};
    addPage<schema::ViewId::ProjViaCust>(std::move(viaCust));

    addPage<schema::ViewId::Proj>(projectPage("Proj"));

    PageDefinition<P> viaSort = projectPage("ProjViaSort");
    viaSort.columns.push_back(
        {"Sort Value", 8, [](const TProjNode& n) { return pelk::Short(n.Rec.SortValue.view()); }});
    // The sort order goes by sort value first: a typed project ID finds its
    // project only with that project's sort value beside it. Other text
    // keeps the sort value of the row last located.
    viaSort.placeOfTypedKey = [](operations::Operations& operations, TProjNode& search) {
        // A separate record is fetched so that the search record keeps its own fields; only its
        // sort value is changed.
        storage::ProjRing named = storage::TheBaseProjRing();
        named->Rec.ProjID = search.Rec.ProjID.view();
        // A key that names no project gives a new record's defaults, whose
        // sort value would send the search back to the first row.
        operations::FetchProj(operations, named.get());
        if (!(named->Rec.ProjID == search.Rec.ProjID)) return;
        search.Rec.SortValue = named->Rec.SortValue.view();
    };
    addPage<schema::ViewId::ProjViaSort>(std::move(viaSort));

    PageDefinition<P> viaStatus = projectPage("ProjViaStatus");
    viaStatus.contextKeys = {{"ProjStatID", "Proj Stat ID", keyField<P, &TProjRec::ProjStatID>(),
                              [](const TProjNode& n) { return n.ProjStatRec.Description.view(); }}};
    addPage<schema::ViewId::ProjViaStatus>(std::move(viaStatus));
}

void TPickProjForm::setSearchEditShown(bool shown)
{
    PageOf<P>& sort = page(ViaSort);
    // Without the search, the page takes the whole group at once and keeps only active projects.
    // With the search, it loads window by window and keeps every row, because an empty function is
    // passed.
    sort.wholeGroup = !shown;
    // The explicit std::function gives both branches one type; activeStatus converts to it.
    sort.setKeep(shown ? std::function<bool(const TProjNode&)>() : activeStatus);
}

void PickProjViaCust(const PickServices& services, const TProjNode* context, bool AllowAdd, TProjNode* result,
                     bool& Added, bool& NothingPicked)
{
    // The only opener that keeps LastKey, so reopening lands near the project last located on that
    // page.
    openProjects(services, ViaCust, false, true, context, AllowAdd, result, Added, NothingPicked);
}

void PickProj(const PickServices& services, const TProjNode* context, bool AllowAdd, TProjNode* result, bool& Added,
              bool& NothingPicked)
{
    openProjects(services, ById, true, true, context, AllowAdd, result, Added, NothingPicked);
}

void PickProjViaSort(const PickServices& services, const TProjNode* context, bool AllowAdd, TProjNode* result,
                     bool& Added, bool& NothingPicked)
{
    openProjects(services, ViaSort, true, true, context, AllowAdd, result, Added, NothingPicked);
}

void PickProjViaSortNoSearch(const PickServices& services, const TProjNode* context, bool AllowAdd,
                             TProjNode* result, bool& Added, bool& NothingPicked)
{
    // The same page as PickProjViaSort, differing only in that the search is hidden.
    openProjects(services, ViaSort, true, false, context, AllowAdd, result, Added, NothingPicked);
}

}  // namespace zintu::pickers
