// The frame's record fields: a control table that converts a field its row
// does not have, or converts it as the wrong kind, is refused when the form
// is made; every conversion shows Working's field and reads it back.
#include <stdexcept>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "manager_fixture.h"
#include "zintu/managers/manager_records.h"

namespace zintu::managers {
namespace {

// A layout for a task form that exists only in this test, so the frame's field handling is tried
// without a real manager.
const FormLayout sampleForm{
    "Sample Task Manager", "BoxSampleTaskMgrForm", "Task", "Window_BxSample", "Task", nullptr, QSize(400, 200),
    QRect(100, 164, 75, 25), QRect(180, 164, 75, 25), QRect(260, 164, 75, 25), "TaskTaskIDEdit", nullptr,
    nullptr, nullptr, nullptr, nullptr, QRect(), QRect()};

// Each control pairs a widget name with the conversion between widget and record field; the last
// one names a bare string, so the frame leaves that field to the form.
const std::vector<ControlLayout> sampleControls{
    {"TaskTaskIDEdit", "Task ID", shown::text("TaskID"), 8, true, QRect(100, 8, 84, 22)},
    {"TaskDueDateEdit", "Due Date", shown::date("DueDate"), 10, false, QRect(100, 36, 96, 22), ControlKind::DateEdit},
    {"TaskBillingRateEdit", "Billing Rate", shown::number("BillingRate", 8, 2), 12, true, QRect(100, 64, 96, 22)},
    {"TaskIsBillableChkBx", "Is Billable", shown::yesNo("IsBillable"), 1, false, QRect(100, 92, 120, 22),
     ControlKind::Check},
    {"TaskTaskTypeIDCboBx", "Task Type", shown::lookup("TaskTypeID", LookupList::TaskType), 2, false,
     QRect(100, 120, 200, 22), ControlKind::Combo},
    // Left to the form: the frame neither shows nor reads it.
    {"TaskSortValueEdit", "Sort Value", "SortValue", 16, true, QRect(220, 8, 96, 22)},
};

// Every hook below is overridden only far enough to compile, so the test exercises nothing but the
// frame's showing and reading of fields.
class SampleTaskForm : public ManagerRecords<schema::TableId::Task, schema::ViewId::Task> {
public:
    SampleTaskForm(operations::Operations& operations, const operations::Lookups& lookups,
                   const std::vector<ControlLayout>& controls = sampleControls)
        : ManagerRecords(operations, sampleForm, controls, {})
    {
        // The lookups must be attached before the combo can list the task types.
        useLookups(lookups);
    }

    using ManagerFrame::readFields;
    using ManagerFrame::showFields;

protected:
    bool ValidateKey() override { return true; }
    void ShowForeign(const char*) override {}
    void openPicker(const char*) override {}
    void clearOwnKey(storage::TTaskNode* node) override { node->Rec.TaskID = ""; }
    void copyParentKey(storage::TTaskNode*, const storage::TTaskNode*) override {}
    std::uint8_t parentDepth() const override { return 1; }
};

class RecordFieldsTest : public ManagerTest {
protected:
    RecordFieldsTest()
    {
        // Two task types are seeded. The combo lists BU before DS, so index 0 is BU, which is the
        // value the readback step below expects.
        direct.run("INSERT INTO TaskType (TaskTypeID, Description) VALUES ('DS', 'Design'), ('BU', 'Build')");
        lookups.PreloadLookups(operations);
    }
};

TEST_F(RecordFieldsTest, ATableConvertingNoFieldOfItsRowIsRefused)
{
    struct Row {
        const char* what;
        RecordField field;
    };
    // Each row breaks the control table in one way: a field the Task row lacks, or a real field
    // converted as the wrong kind.
    const Row table[] = {
        {"a field the row has not", shown::text("TaskName")},
        {"a number shown as text", shown::text("BillingRate")},
        {"a text shown as a number", shown::number("Description", 8, 2)},
        {"a number shown as a date", shown::date("TotalHours")},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        const std::vector<ControlLayout> controls{{"TaskOddEdit", "Odd", row.field, 8, false, QRect(8, 8, 80, 22)}};
        // The refusal surfaces as a std::logic_error thrown while the form is being constructed,
        // so a bad table never produces a usable form.
        EXPECT_THROW({ SampleTaskForm form(operations, lookups, controls); }, std::logic_error);
    }
}

TEST_F(RecordFieldsTest, EveryConversionShowsTheFieldAndReadsItBack)
{
    SampleTaskForm form(operations, lookups);
    storage::TTaskRec& rec = form.Working()->Rec;
    // Showing drops the trailing blanks: "T1      " appears as "T1".
    rec.TaskID = "T1      ";
    // The stored YYYYMMDD date is shown as MM/DD/YYYY, so 20261214 becomes 12/14/2026.
    rec.DueDate = "20261214";
    // The number conversion has width 8 and 2 decimals and groups thousands, so 1234.5 is shown as
    // "1,234.50".
    rec.BillingRate = 1234.5;
    rec.IsBillable = "Y";
    rec.TaskTypeID = "DS";
    rec.SortValue = "S1";
    form.showFields();
    EXPECT_EQ("T1", form.edit("TaskTaskIDEdit")->text().toStdString());
    EXPECT_EQ("12/14/2026", form.edit("TaskDueDateEdit")->text().toStdString());
    EXPECT_EQ("1,234.50", form.edit("TaskBillingRateEdit")->text().toStdString());
    EXPECT_TRUE(form.check("TaskIsBillableChkBx")->isChecked());
    EXPECT_EQ("DS Design", form.combo("TaskTaskTypeIDCboBx")->currentText().toStdString());
    // SortValue is not converted, so its edit stays empty here, and the "S2" typed below never
    // reaches the record.
    EXPECT_EQ("", form.edit("TaskSortValueEdit")->text().toStdString());

    form.edit("TaskTaskIDEdit")->setText("T2");
    // The typed digits are read as MMDDYYYY, so 01022027 is stored as 20270102.
    form.edit("TaskDueDateEdit")->setText("01022027");
    form.edit("TaskBillingRateEdit")->setText("2,000.25");
    form.check("TaskIsBillableChkBx")->setChecked(false);
    form.combo("TaskTaskTypeIDCboBx")->setCurrentIndex(0);
    form.edit("TaskSortValueEdit")->setText("S2");
    form.readFields();
    EXPECT_EQ("T2", rec.TaskID.str());
    EXPECT_EQ("20270102", rec.DueDate.str());
    EXPECT_EQ(2000.25, rec.BillingRate);
    EXPECT_EQ("N", rec.IsBillable.str());
    EXPECT_EQ("BU", rec.TaskTypeID.str());
    // SortValue still holds "S1" because readFields skips any control whose table entry is a bare
    // string.
    EXPECT_EQ("S1", rec.SortValue.str());
}

}  // namespace
}  // namespace zintu::managers
