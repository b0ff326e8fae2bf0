/*
 * Builds the document manager over the DwgDoc table from a form layout and three edits, then adds
 * two things by hand: a six-item document-type radio group and a grid of the task references that
 * point at the shown document. ShowRecord joins the parents, shows the fields and checks the radio
 * item whose code matches the stored one-letter DocType. ReadControls reads the fields back and
 * stores the checked item's code. ValidateKey guards the ID of a new record, and pickWorking loads
 * the record chosen in the document picker.
 */
#include "zintu/managers/document_manager.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/qt_text/qt_text.h"
#include "zintu/managers/pick_first.h"
#include "pelk/strings.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::managers {

namespace {

using storage::TTaskDocNode;
using TaskDocGrid = ManagerChildGrid<schema::ViewId::TaskDocViaDoc>;

// Object names of the edits; the constructor and refuse look the edits up by these names.
constexpr const char* docEdit = "DwgDocDocIDEdit";
constexpr const char* descriptionEdit = "DwgDocDescriptionEdit";
constexpr const char* fileSpecEdit = "DwgDocFileSpecEdit";

const FormLayout dwgDocForm{
    "Document Manager",
    "BoxDwgDocMgrForm",
    "DwgDoc",
    "Window_BxDwg",
    "Document",
    nullptr,
    QSize(576, 196),
    QRect(484, 100, 75, 25),
    QRect(484, 130, 75, 25),
    QRect(484, 160, 75, 25),
    docEdit,
    descriptionEdit,
    "DAPrevDocIDSB",
    "Previous Document ID",
    "DANextDocIDSB",
    "Next Document ID",
    QRect(236, 12, 22, 22),
    QRect(284, 12, 22, 22),
    "DAPickDocIDSB",
    "Pick Document ID",
    QRect(260, 12, 22, 22),
    QSize(576, 420),
};

// name, label, field, length, upper case, bounds in the panel
const std::vector<ControlLayout> dwgDocControls{
    // Its hint and its errors say "Document ID"; the label beside it is "Doc ID".
    {docEdit, "Document ID", shown::text("DocID"), 16, true, QRect(92, 12, 140, 22)},
    {descriptionEdit, "Description", shown::text("Description"), 40, false, QRect(92, 40, 300, 22)},
    {fileSpecEdit, "File Spec", shown::text("FileSpec"), 240, false, QRect(92, 68, 468, 22)},
};

// The radio group's items, in order, with the code each stores.
struct DocType {
    const char* text;
    char code;
};
// An item's index in this array is also its button id in the group, so checkedId maps straight
// back to a code. Reordering the array changes which item an already stored code shows.
constexpr DocType docTypes[] = {
    {"Word Document", 'W'}, {"XCell Spreadsheet", 'X'}, {"HTML File", 'H'},
    {"JPG File", 'J'},      {"ASCII Text File", 'A'},   {"Paper Document", 'P'},
};

// The last field is find = false, so the grid gets no Find button and needs no pick road.
const ChildGridLayout taskDocGridLayout{"TaskDocDG", "Task Document Reference", "Tasks", false};

// Four columns in order: project ID, project description, task ID, task description, with widths
// 10, 41, 10 and 41.
std::vector<TaskDocGrid::Column> taskDocColumns()
{
    return {
        {{"Proj ID", 10}, [](const TTaskDocNode& n) { return pelk::Short(n.Rec.ProjID.view()); }},
        {{"Description", 41}, [](const TTaskDocNode& n) { return pelk::Short(n.ProjRec.Description.view()); }},
        {{"Task ID", 10}, [](const TTaskDocNode& n) { return pelk::Short(n.Rec.TaskID.view()); }},
        {{"Description", 41}, [](const TTaskDocNode& n) { return pelk::Short(n.TaskRec.Description.view()); }},
    };
}

}  // namespace

TBoxDwgDocMgrForm::TBoxDwgDocMgrForm(operations::Operations& operations)
    : ManagerRecords(operations, dwgDocForm, dwgDocControls, {})
{
    // The label built from the control list reads "Document ID". It is renamed, resized to fit the
    // new text and moved so that its right edge ends 6 pixels left of the edit. For example, with
    // the edit at x 92, a 40-pixel label lands at x 46.
    for (QLabel* label : edit(docEdit)->parentWidget()->findChildren<QLabel*>())
        if (label->text() == "Document ID") {
            label->setText("Doc ID");
            label->adjustSize();
            label->move(edit(docEdit)->x() - label->width() - 6, label->y());
        }
    // Placed at y 96, under the file spec edit, which spans y 68 to 90.
    docTypeGroup_ = new QGroupBox(" Document Type ", edit(docEdit)->parentWidget());
    docTypeGroup_->setObjectName("DwgDocDocTypeRG");
    docTypeGroup_->setToolTip("Document Type");
    docTypeGroup_->setGeometry(92, 96, 300, 92);
    docTypes_ = new QButtonGroup(docTypeGroup_);
    auto* columns = new QGridLayout(docTypeGroup_);
    columns->setContentsMargins(8, 4, 8, 4);
    columns->setVerticalSpacing(2);
    // Two columns, filled top to bottom.
    constexpr int rows = 3;
    // With rows = 3, item k goes to row k % 3 and column k / 3. For example, JPG (item 3) lands at
    // row 0, column 1, and Paper (item 5) at row 2, column 1.
    for (int item = 0; item < static_cast<int>(std::size(docTypes)); ++item) {
        auto* button = new QRadioButton(docTypes[item].text, docTypeGroup_);
        docTypes_->addButton(button, item);
        columns->addWidget(button, item % rows, item / rows);
    }
    enableWhenEditable(docTypeGroup_);
    setFieldTopic(docTypeGroup_, "DocType");

    TaskDocGrid::Roads roads;
    // Copies the shown document's DocID into the grid's key record. At depth 1 that one order
    // field is copied into the position record before each load, so only this document's
    // references are listed.
    roads.keyFromDisplay = [this](TTaskDocNode& key) { key.Rec.DocID = Display()->Rec.DocID; };
    roads.manage = [](TTaskDocNode* record, int mode, bool post, bool& cancelled) {
        shell::AppLauncher().ManageTaskDoc(record, mode, post, cancelled);
    };
    // The form key and the grid name together select the grid's shared state.
    taskDocGrid_ = new TaskDocGrid(*this, taskDocGridLayout, dwgDocForm.formKey, operations, 1, taskDocColumns(),
                                   std::move(roads));
    // References are made from the task's side: this grid only edits and deletes them.
    taskDocGrid_->commands().withdraw(shell::GridCommand::Add);
    // With Add and Copy withdrawn and Find off, Edit and Delete are the only commands left.
    taskDocGrid_->commands().withdraw(shell::GridCommand::Copy);
    addChildGrid(taskDocGrid_);
}

void TBoxDwgDocMgrForm::ManageDwgDoc(storage::TDwgDocNode* record, int mode, bool fromPickerAdd, bool post,
                                     bool& cancelled)
{
    manage(record, mode, fromPickerAdd, post, cancelled);
}

void TBoxDwgDocMgrForm::clearOwnKey(storage::TDwgDocNode* node) { node->Rec.DocID = ""; }

// QButtonGroup::checkedId returns -1 when no button is checked.
int TBoxDwgDocMgrForm::docTypeItem() const { return docTypes_->checkedId(); }

void TBoxDwgDocMgrForm::ShowRecord()
{
    setInShow(true);
    operations::JoinDwgDocParents(operations_, Display(), "", 0);
    showFields();
    const storage::TDwgDocRec& rec = Working()->Rec;
    // A code outside the list shows the first item, and is stored as it.
    int item = 0;
    for (int k = 0; k < static_cast<int>(std::size(docTypes)); ++k)
        if (rec.DocType.view() == std::string_view(&docTypes[k].code, 1)) item = k;
    // The group is exclusive, so checking this button unchecks the one checked before.
    docTypes_->button(item)->setChecked(true);
    setInShow(false);
}

void TBoxDwgDocMgrForm::ReadControls()
{
    readFields();
    const int item = docTypes_->checkedId();
    // When nothing is checked (checkedId -1), the code stored is 'W', the first item's code.
    // Otherwise the checked item's code is stored, e.g. item 4 stores "A".
    Working()->Rec.DocType = std::string(1, item < 0 ? 'W' : docTypes[item].code);
}

bool TBoxDwgDocMgrForm::ValidateKey()
{
    // Only a new record in an editable dialog has its key checked; any mode from EditMode upward
    // passes.
    if (!Editable() || Mode() >= EditMode) return true;
    // An ID made only of dots or spaces is refused on the ID edit, and refuse's result is
    // returned.
    if (pelk::AllDotsOrSpaces(Working()->Rec.DocID.view())) return refuse(docEdit);
    return true;
}

bool TBoxDwgDocMgrForm::pickWorking()
{
    // The picker fills a fresh ring. Only the DocID is taken from it, and FetchDwgDoc then reads
    // the whole stored row into Working.
    storage::RecordRing<storage::TDwgDocNode> picked = storage::Ring<storage::TDwgDocNode>::theBase();
    if (!pickFirst(*Working(), false, &shell::Launcher::PickDwgDoc, *picked)) return false;
    Working()->Rec.DocID = picked->Rec.DocID;
    operations::FetchDwgDoc(operations_, Working());
    return true;
}

}  // namespace zintu::managers
