/*
 * Manages one project-person row, keyed by a project ID copied from the parent record plus the
 * row's own person ID. ShowRecord joins the row's parents to put the project's ID and description
 * in the title, shows the fields, and then refreshes the person name label from Working. The key
 * check and the picker both work on the person ID alone.
 */
#include "zintu/managers/project_person_manager.h"

#include <QLabel>

#include "platform/qt_text/qt_text.h"

#include "zintu/managers/pick_first.h"
#include "pelk/strings.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::managers {

namespace {

constexpr const char* personEdit = "ProjPersPersonIDEdit";
constexpr const char* rateEdit = "ProjPersBillingRateEdit";

// The fields are given by position. Here the title caption is "Proj ID:", the rate edit takes
// focus in edit mode, and no pick button is named.
const FormLayout projPersForm{
    "Project to Person Relationship Manager",
    "BoxProjPersMgrForm",
    "ProjPers",
    "Window_BxPrjPer",
    "Project Person Relationship",
    "Proj ID:",
    QSize(420, 128),
    QRect(96, 92, 75, 25),
    QRect(176, 92, 75, 25),
    QRect(256, 92, 75, 25),
    personEdit,
    rateEdit,
    "DAPrevPersonIDSB",
    "Previous Person ID",
    "DANextPersonIDSB",
    "Next Person ID",
    QRect(176, 32, 22, 22),
    QRect(200, 32, 22, 22),
};

// name, label, field, length, upper case, bounds in the panel
const std::vector<ControlLayout> projPersControls{
    {personEdit, "Person ID", shown::text("PersonID"), 8, true, QRect(96, 32, 76, 22)},
    {rateEdit, "Billing Rate", shown::number("BillingRate", 8, 2), 12, true, QRect(96, 60, 100, 22)},
};

// The person picker's bounds, x 176 and y 32, are the same as the Prev button's.
const std::vector<ForeignLayout> projPersForeign{
    {personEdit, "ProjPersPersonIDPickerSB", "Pick Person ID (from a table)", "ProjPersPersonIDForeignLabel",
     QRect(176, 32, 22, 22), QRect(228, 32, 184, 22)},
};

}  // namespace

TBoxProjPersMgrForm::TBoxProjPersMgrForm(operations::Operations& operations)
    : ManagerRecords(operations, projPersForm, projPersControls, projPersForeign)
{
}

void TBoxProjPersMgrForm::ManageProjPers(storage::TProjPersNode* record, int mode, bool fromPickerAdd, bool post,
                                         bool& cancelled)
{
    manage(record, mode, fromPickerAdd, post, cancelled);
}

void TBoxProjPersMgrForm::clearOwnKey(storage::TProjPersNode* node) { node->Rec.PersonID = ""; }

// Only the project part of the key comes from the source; the person ID is the row's own and is
// cleared by clearOwnKey.
void TBoxProjPersMgrForm::copyParentKey(storage::TProjPersNode* to, const storage::TProjPersNode* from)
{
    to->Rec.ProjID = from->Rec.ProjID;
}

// The in-show flag is raised only around showFields. ShowForeign runs after it is lowered, with a
// null edit.
void TBoxProjPersMgrForm::ShowRecord()
{
    setInShow(true);
    operations::JoinProjPersParents(operations_, Display(), "", 0);
    titleData()->setText(platform::toQt(pelk::Short(Display()->Rec.ProjID.view()) + ": " +
                                      pelk::Short(Display()->ProjRec.Description.view())));
    showFields();
    setInShow(false);
    ShowForeign(nullptr);
}

void TBoxProjPersMgrForm::ShowForeign(const char* edit)
{
    operations::JoinProjPersParents(operations_, Working(), edit == nullptr ? "" : "PersonID", 1);
    foreignLabel(personEdit)->setText(platform::toQt(pelk::Short(Working()->PersonRec.Name.view())));
}

// Unlike the project key, the person's existence is checked in every editable mode, including
// EditMode. Only modes below EditMode refuse a blank ID outright.
bool TBoxProjPersMgrForm::ValidateKey()
{
    if (!Editable()) return true;
    if (Mode() < EditMode && pelk::AllDotsOrSpaces(Working()->Rec.PersonID.view())) return refuse(personEdit);
    operations::ViewUse use(operations_, schema::ViewId::Person);
    storage::RecordRing<storage::TPersonNode> person = storage::Ring<storage::TPersonNode>::theBase();
    person->Rec.PersonID = Working()->Rec.PersonID;
    if (!operations::HasPerson(operations_, person.get())) return refuse(personEdit);
    return true;
}

void TBoxProjPersMgrForm::openPicker(const char*)
{
    ReadControls();
    storage::RecordRing<storage::TPersonNode> person = storage::Ring<storage::TPersonNode>::theBase();
    person->Rec.PersonID = Working()->Rec.PersonID;
    if (!pickFirst(*person, true, &shell::Launcher::PickPerson, *person)) return;
    Working()->Rec.PersonID = person->Rec.PersonID;
    ShowRecord();
}

}  // namespace zintu::managers
