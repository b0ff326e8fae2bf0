/*
 * Manages one reference from a task to a document. The key is a project ID and task ID copied from
 * the parent record plus the row's own document ID. The constructor adds a second title row for
 * the task, and ShowRecord fills both titles from the joined project and task records before it
 * shows the fields and the document's description. Checks and picking act on the document ID;
 * pickWorking moves to another reference of the same task and fetches it.
 */
#include "zintu/managers/task_document_manager.h"

#include <algorithm>

#include <QLabel>

#include "platform/qt_text/qt_text.h"
#include "zintu/managers/pick_first.h"
#include "pelk/strings.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::managers {

namespace {

constexpr const char* docEdit = "TaskDocDocIDEdit";

// Prev, Pick and Next sit at x 232, 256 and 280, just right of the document edit, which ends at x
// 228. No control takes focus in edit mode.
const FormLayout taskDocForm{
    "Task Document Manager",
    "BoxTaskDocMgrForm",
    "TaskDoc",
    "Window_BxTDoc",
    "Task Document Reference",
    "Proj ID:",
    QSize(440, 134),
    QRect(106, 98, 75, 25),
    QRect(186, 98, 75, 25),
    QRect(266, 98, 75, 25),
    docEdit,
    nullptr,
    "DAPrevDocIDSB",
    "Previous Doc ID",
    "DANextDocIDSB",
    "Next Doc ID",
    QRect(232, 62, 22, 22),
    QRect(280, 62, 22, 22),
    "DAPickDocIDSB",
    "Pick Doc ID",
    QRect(256, 62, 22, 22),
};

// name, label, field, length, upper case, bounds in the panel
const std::vector<ControlLayout> taskDocControls{
    {docEdit, "Doc ID", shown::text("DocID"), 16, true, QRect(60, 62, 168, 22)},
};

// The key's picker sits where Prev is shown for an existing reference.
const std::vector<ForeignLayout> taskDocForeign{
    {docEdit, "TaskDocDocIDPickerSB", "Pick Doc ID (from a table)", "TaskDocDocIDForeignLabel", QRect(232, 62, 22, 22),
     QRect(308, 62, 124, 22)},
};

}  // namespace

// The "Task ID:" caption shares the project title's parent and sits one row below it, at y 30.
// Both titles then start at the greater of the title's own x and 6 pixels past the caption's right
// edge; with a 50-pixel caption that is 8 + 50 + 6 = 64. Each title keeps an 8-pixel right margin.
TBoxTaskDocMgrForm::TBoxTaskDocMgrForm(operations::Operations& operations)
    : ManagerRecords(operations, taskDocForm, taskDocControls, taskDocForeign)
{
    auto* caption = new QLabel("Task ID:", titleData()->parentWidget());
    caption->move(8, 30);
    caption->adjustSize();
    taskTitleData_ = new QLabel(titleData()->parentWidget());
    taskTitleData_->setObjectName("DATaskIDTitleData");
    // Both titles start where the wider caption ends.
    const int left = std::max(titleData()->x(), caption->x() + caption->width() + 6);
    titleData()->setGeometry(left, titleData()->y(), width() - left - 8, titleData()->height());
    taskTitleData_->setGeometry(left, 30, width() - left - 8, caption->height());
}

void TBoxTaskDocMgrForm::ManageTaskDoc(storage::TTaskDocNode* record, int mode, bool fromPickerAdd, bool post,
                                       bool& cancelled)
{
    manage(record, mode, fromPickerAdd, post, cancelled);
}

void TBoxTaskDocMgrForm::clearOwnKey(storage::TTaskDocNode* node) { node->Rec.DocID = ""; }

// Both parts of the parent key are copied, so a new reference stays with the same task of the same
// project.
void TBoxTaskDocMgrForm::copyParentKey(storage::TTaskDocNode* to, const storage::TTaskDocNode* from)
{
    to->Rec.ProjID = from->Rec.ProjID;
    to->Rec.TaskID = from->Rec.TaskID;
}

void TBoxTaskDocMgrForm::ShowRecord()
{
    setInShow(true);
    operations::JoinTaskDocParents(operations_, Display(), "", 0);
    titleData()->setText(platform::toQt(pelk::Short(Display()->Rec.ProjID.view()) + ": " +
                                      pelk::Short(Display()->ProjRec.Description.view())));
    taskTitleData_->setText(platform::toQt(pelk::Short(Display()->Rec.TaskID.view()) + ": " +
                                         pelk::Short(Display()->TaskRec.Description.view())));
    showFields();
    setInShow(false);
    ShowForeign(nullptr);
}

void TBoxTaskDocMgrForm::ShowForeign(const char* edit)
{
    operations::JoinTaskDocParents(operations_, Working(), edit == nullptr ? "" : "DocID", 2);
    foreignLabel(docEdit)->setText(platform::toQt(pelk::Short(Working()->DwgDocRec.Description.view())));
}

// Once a reference exists (EditMode and above), or the form is read-only, any key passes.
// Otherwise the document ID must be non-blank and must name an existing document.
bool TBoxTaskDocMgrForm::ValidateKey()
{
    if (!Editable() || Mode() >= EditMode) return true;
    if (pelk::AllDotsOrSpaces(Working()->Rec.DocID.view())) return refuse(docEdit);
    operations::ViewUse use(operations_, schema::ViewId::DwgDoc);
    storage::RecordRing<storage::TDwgDocNode> document = storage::Ring<storage::TDwgDocNode>::theBase();
    document->Rec.DocID = Working()->Rec.DocID;
    if (!operations::HasDwgDoc(operations_, document.get())) return refuse(docEdit);
    return true;
}

// Controls are read first so typed values survive the ShowRecord at the end. A failed or empty
// pick leaves the document ID unchanged.
void TBoxTaskDocMgrForm::openPicker(const char*)
{
    ReadControls();
    storage::RecordRing<storage::TDwgDocNode> document = storage::Ring<storage::TDwgDocNode>::theBase();
    document->Rec.DocID = Working()->Rec.DocID;
    if (!pickFirst(*document, true, &shell::Launcher::PickDwgDoc, *document)) return;
    Working()->Rec.DocID = document->Rec.DocID;
    ShowRecord();
}

// The task's own references only: the picker gets the whole record as its
// context, and adds nothing here.
bool TBoxTaskDocMgrForm::pickWorking()
{
    // The pick lands in a separate node, and only its document ID is moved into Working. Working
    // is then fetched by its new key, so all of its fields match the stored reference.
    storage::RecordRing<storage::TTaskDocNode> picked = storage::Ring<storage::TTaskDocNode>::theBase();
    if (!pickFirst(*Working(), false, &shell::Launcher::PickTaskDoc, *picked)) return false;
    Working()->Rec.DocID = picked->Rec.DocID;
    operations::FetchTaskDoc(operations_, Working());
    return true;
}

}  // namespace zintu::managers
