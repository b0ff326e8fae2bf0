#pragma once
// The field binding of a manager's form: the table of controls a manager
// declares, how each converted control shows its field of the record and
// reads it back, and the typed reach of the controls by name (texts, dates,
// times, checks, lookup lists). The frame (manager_frame.h) builds the
// controls and runs the binding over its Working record.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <QRect>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace zintu::operations {
class Lookups;
}

namespace zintu::managers {

// What a record control is.
enum class ControlKind {
    Edit,      // a line edit
    DateEdit,  // a line edit masked "MM/DD/YYYY"; a date that is no real date is refused
    Combo,     // a drop-down list of a lookup ring; length is the ID's width
    Check,     // a check box; its label is its caption
    Memo,      // the description memo; field nullptr: F1 gives the window's topic
};

// How the frame shows a record field in its control and reads it back.
enum class Conversion {
    Own,     // the manager's: the frame leaves the control alone
    Text,    // shown without trailing blanks, stored as typed
    Hours,   // an "HH:MM" masked edit: shown as stored, stored without the colon
    Number,  // shown with commas (width, decimals), stored as the number typed
    Date,    // a date edit: YYYYMMDD shown as MM/DD/YYYY
    YesNo,   // a check box: checked for "Y", stored "Y" or "N"
    Lookup,  // a combo over a lookup list: the ID selected
};

// The run's lookup rings a combo lists.
enum class LookupList { ActType, PrjCls, ProjStat, TaskStat, TaskType };

// The record field behind a control: its name in the table's row, and how
// the frame converts it. A plain name gives only the help topic.
struct RecordField {
    RecordField(const char* name = nullptr, Conversion conversion = Conversion::Own)  // NOLINT: a name alone
        : name(name), conversion(conversion)
    {
    }
    const char* name;  // "PersonID": the help topic is "Table_" + table + "_" + name
    Conversion conversion;
    int width = 0;  // Number: the digits before the point, and after it
    int decimals = 0;
    LookupList list = LookupList::ActType;
};

// The fields the frame shows and reads itself.
namespace shown {
inline RecordField text(const char* name) { return {name, Conversion::Text}; }
inline RecordField hours(const char* name) { return {name, Conversion::Hours}; }
inline RecordField date(const char* name) { return {name, Conversion::Date}; }
inline RecordField yesNo(const char* name) { return {name, Conversion::YesNo}; }
inline RecordField number(const char* name, int width, int decimals)
{
    RecordField field(name, Conversion::Number);
    field.width = width;
    field.decimals = decimals;
    return field;
}
inline RecordField lookup(const char* name, LookupList list)
{
    RecordField field(name, Conversion::Lookup);
    field.list = list;
    return field;
}
}  // namespace shown

// One control of a manager's record, as its form lists it.
struct ControlLayout {
    const char* name;    // object name: "ProjPersPersonIDEdit"
    const char* label;   // "Person ID": its label and the text of its field errors
    RecordField field;   // "PersonID", or shown::text("PersonID") and the like
    int length;          // characters the edit takes
    bool upperCase;
    QRect bounds;        // within the top panel
    ControlKind kind = ControlKind::Edit;
    bool labelAbove = false;  // the label stands above the control, not left of it
    const char* hint = nullptr;  // its hint where it says more than the label; null: the label
};

// A value of a record field as the frame reaches it: a text, a float or a
// whole number, as the row holds it.
using FieldValue = std::variant<std::string_view, double, std::int32_t>;

// One item of a lookup list: an ID and its description.
struct LookupItem {
    std::string id;
    std::string description;
};

// The controls of a form's table over its record: the frame reads and
// writes the record's fields by name through the functions it gives.
class FieldBinding {
public:
    using ReadField = std::function<FieldValue(std::string_view name)>;
    using WriteField = std::function<void(std::string_view name, FieldValue value)>;

    // panel: the widget the controls are children of, found by their names.
    FieldBinding(QWidget& panel, const std::vector<ControlLayout>& controls);

    const std::vector<ControlLayout>& controls() const { return controls_; }
    // The run's lookup rings, for the combos' lists.
    void useLookups(const operations::Lookups& lookups) { lookups_ = &lookups; }

    // Every converted field into its control, in the table's order; memo is
    // called where the memo stands in it.
    void show(const ReadField& field, const std::function<void()>& memo) const;
    // Every converted control back into its field.
    void read(const ReadField& field, const WriteField& write) const;
    // The first date edit whose date typed is no real date (none and unset
    // dates pass); null when every one passes.
    const ControlLayout* invalidDate() const;

    QLineEdit* edit(const char* name) const;
    QComboBox* combo(const char* name) const;
    QCheckBox* check(const char* name) const;
    // The table's entry of a control; null for a control beyond the table.
    const ControlLayout* entryOf(const QWidget* widget) const;

    std::string text(const char* edit) const;
    void setText(const char* edit, std::string_view text) const;
    // A date edit shows a YYYYMMDD date as month, day, year and reads it back.
    void setDate(const char* edit, std::string_view date) const;
    std::string date(const char* edit) const;
    // The "HHMM" text of a time edit masked "HH:MM": the colon is display only.
    std::string hhmm(const char* edit) const;
    void setChecked(const char* name, bool on) const;
    bool checked(const char* name) const;
    // A lookup list: one item per member (its ID and a blank cut to the ID's
    // width + 1, then its description, all cut to the ID's width + 41), the
    // member whose ID is value selected. A value no member holds stays in
    // the list as its own item, selected, so that OK keeps it.
    void showLookup(const char* name, const std::vector<LookupItem>& items, std::string_view value) const;
    // The selected item's ID; empty when none is selected.
    std::string lookupValue(const char* name) const;

private:
    std::vector<LookupItem> lookupItems(LookupList list, std::size_t width) const;

    QWidget& panel_;
    std::vector<ControlLayout> controls_;
    const operations::Lookups* lookups_ = nullptr;
};

}  // namespace zintu::managers
