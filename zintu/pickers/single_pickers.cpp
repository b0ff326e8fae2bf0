/*
 * Builds the four one-page pickers: customers, documents, accounting periods and persons. Each
 * form's constructor passes one page from wholeTablePage to addPage with that table's view. Each
 * Pick function opens its form at page 0 through OpenPicker, passing the caller's context, result
 * and flags through. Customers and documents assign Manage from the services and use
 * AddKind::Manager; periods and persons assign no Manage and use AddKind::CloseAsCancel.
 */
#include "zintu/pickers/single_pickers.h"

namespace zintu::pickers {

namespace {

// The one page: the table's primary view, no context keys.
template <TableId T, auto Key>
PageDefinition<T> wholeTablePage(const char* name, const char* searchName, const char* caption, AddKind add,
                                 const char* hint, std::vector<PickColumn<T>> columns)
{
    // Only the search fields, the columns and the Add kind and hint are filled here; every other
    // PageDefinition field keeps its default.
    PageDefinition<T> page;
    page.name = name;
    page.searchName = searchName;
    page.searchCaption = caption;
    // The search key is the record field given as the Key template argument, for example
    // &TCustRec::CustID for the customer page.
    page.searchKey = keyField<T, Key>();
    // The braced column list is a temporary built for this one call, so it is moved in rather than
    // copied.
    page.columns = std::move(columns);
    page.add = add;
    page.addHint = hint;
    return page;
}

}  // namespace

TPickCustForm::TPickCustForm(const PickServices& services)
    : PickForm(services, "Select Customer from List", "PickCust", "Window_PickCustForm")
{
    constexpr auto T = TableId::Cust;
    using R = storage::TCustRec;
    // The Manage assigned here pairs with AddKind::Manager on the page below.
    Manage = services.ManageCust;
    addPage<schema::ViewId::Cust>(wholeTablePage<T, &R::CustID>(
        "Cust", "Cust", "ID", AddKind::Manager, "Add a new Customer to List",
        {fieldColumn<T, &R::CustID>("ID"), fieldColumn<T, &R::Description>("Description")}));
}

TPickDwgDocForm::TPickDwgDocForm(const PickServices& services)
    : PickForm(services, "Select Document from List", "PickDwgDoc", "Window_PickDwgDocForm")
{
    constexpr auto T = TableId::DwgDoc;
    using R = storage::TDwgDocRec;
    Manage = services.ManageDwgDoc;
    // The search caption is Doc ID while the search name is just Doc; the page shows a third
    // column, FileSpec.
    addPage<schema::ViewId::DwgDoc>(wholeTablePage<T, &R::DocID>(
        "DwgDoc", "Doc", "Doc ID", AddKind::Manager, "Add a new Document to List",
        {fieldColumn<T, &R::DocID>("Doc ID"), fieldColumn<T, &R::Description>("Description"),
         fieldColumn<T, &R::FileSpec>("File Spec")}));
}

TPickPeriodForm::TPickPeriodForm(const PickServices& services)
    : PickForm(services, "Select Accounting Period from List", "PickPeriod", "Window_PickPeriodForm")
{
    constexpr auto T = TableId::Period;
    using R = storage::TPeriodRec;
    // No Manage is assigned, unlike customers and documents; Add uses CloseAsCancel instead.
    addPage<schema::ViewId::Period>(wholeTablePage<T, &R::PeriodID>(
        "Period", "Period", "Period ID", AddKind::CloseAsCancel, "Add a new Accounting Period to List",
        {fieldColumn<T, &R::PeriodID>("Period ID"), fieldColumn<T, &R::Desc>("Description")}));
}

TPickPersonForm::TPickPersonForm(const PickServices& services)
    : PickForm(services, "Select Person from List", "PickPerson", "Window_PickPersonForm")
{
    constexpr auto T = TableId::Person;
    using R = storage::TPersonRec;
    addPage<schema::ViewId::Person>(wholeTablePage<T, &R::PersonID>(
        "Person", "Person", "ID", AddKind::CloseAsCancel, "Add a new Person to List",
        {fieldColumn<T, &R::PersonID>("ID"), fieldColumn<T, &R::Name>("Name")}));
}

void PickCust(const PickServices& services, const storage::TCustNode* context, bool AllowAdd,
              storage::TCustNode* result, bool& Added, bool& NothingPicked)
{
    // Page 0 is the form's only page; the context, the result and both out flags pass unchanged to
    // OpenPicker.
    OpenPicker<TPickCustForm>(services, 0, context, AllowAdd, result, Added, NothingPicked);
}

void PickDwgDoc(const PickServices& services, const storage::TDwgDocNode* context, bool AllowAdd,
                storage::TDwgDocNode* result, bool& Added, bool& NothingPicked)
{
    OpenPicker<TPickDwgDocForm>(services, 0, context, AllowAdd, result, Added, NothingPicked);
}

void PickPeriod(const PickServices& services, const storage::TPeriodNode* context, bool AllowAdd,
                storage::TPeriodNode* result, bool& Added, bool& NothingPicked)
{
    OpenPicker<TPickPeriodForm>(services, 0, context, AllowAdd, result, Added, NothingPicked);
}

void PickPerson(const PickServices& services, const storage::TPersonNode* context, bool AllowAdd,
                storage::TPersonNode* result, bool& Added, bool& NothingPicked)
{
    OpenPicker<TPickPersonForm>(services, 0, context, AllowAdd, result, Added, NothingPicked);
}

}  // namespace zintu::pickers
