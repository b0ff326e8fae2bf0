/*
 * Moves one record's fields between a manager form's controls and the record, driven by a table of
 * ControlLayout entries whose names must match child widgets of the panel. show walks the table in
 * order, converting each field to its display form (trimmed text, commas, month-day-year digits, a
 * check, a lookup list) and calling the memo callback where the memo stands. read walks the table
 * again and writes each control's value back through the caller's function. Lookup lists need
 * useLookups to have been called first, and invalidDate finds a date edit whose digits make no
 * real date.
 */
#include "zintu/managers/manager_fields.h"

#include <algorithm>
#include <stdexcept>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "pelk/calendar.h"
#include "pelk/datetime.h"
#include "pelk/numbers.h"
#include "pelk/strings.h"
#include "platform/qt_text/qt_text.h"
#include "zintu/operations/lookups.h"

namespace zintu::managers {

// The table is copied into controls_, so the binding keeps its own vector after construction.
FieldBinding::FieldBinding(QWidget& panel, const std::vector<ControlLayout>& controls)
    : panel_(panel), controls_(controls)
{
}

// findChild searches the panel's descendants by object name and gives null when no child of that
// type has it; the helpers below call straight through the result, so the names they get must be
// of existing controls of the right type.
QLineEdit* FieldBinding::edit(const char* name) const { return panel_.findChild<QLineEdit*>(name); }
QComboBox* FieldBinding::combo(const char* name) const { return panel_.findChild<QComboBox*>(name); }
QCheckBox* FieldBinding::check(const char* name) const { return panel_.findChild<QCheckBox*>(name); }

// Returns the first entry whose name equals the widget's object name; a null widget or one outside
// the table gives null, which showLookup takes as width 0 and lookupValue as no cut.
const ControlLayout* FieldBinding::entryOf(const QWidget* widget) const
{
    if (widget == nullptr) return nullptr;
    for (const ControlLayout& entry : controls_)
        if (widget->objectName() == entry.name) return &entry;
    return nullptr;
}

std::string FieldBinding::text(const char* editName) const { return platform::fromQt(edit(editName)->text()); }

void FieldBinding::setText(const char* editName, std::string_view value) const { edit(editName)->setText(platform::toQt(value)); }

namespace {

// The digits a date edit holds: month, day, year as typed.
std::string dateDigits(const QLineEdit* edit)
{
    std::string digits;
    // Only digits are kept, so the mask's slashes and any blanks drop out: a half-typed "03/15/
    // " yields "0315".
    for (const QChar c : edit->text())
        if (c.isDigit()) digits += static_cast<char>(c.unicode());
    return digits;
}

// True for all zeros and also for empty digits, since an empty view has no character other than
// '0'.
bool unsetDate(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

}  // namespace

void FieldBinding::setDate(const char* editName, std::string_view value) const
{
    // A blank or dotted stored date shows as an empty edit; any other value is converted to month,
    // day, year digits and the edit's mask supplies the slashes.
    const std::string text = pelk::AllDotsOrSpaces(value) ? std::string() : pelk::YMDToMDYWithoutSlashes(value);
    edit(editName)->setText(platform::toQt(text));
}

std::string FieldBinding::date(const char* editName) const
{
    const std::string digits = dateDigits(edit(editName));
    // An edit with no digits reads back as an empty date without any conversion.
    if (digits.empty()) return {};
    // The result is cut to eight characters, the YYYYMMDD length.
    return pelk::MDYToYMDWithoutSlashes(digits).substr(0, 8);
}

std::string FieldBinding::hhmm(const char* editName) const
{
    // Every colon is dropped, so "09:30" reads back as "0930".
    return pelk::PurgeAnyChar(platform::fromQt(edit(editName)->text()), ':');
}

void FieldBinding::setChecked(const char* name, bool on) const { check(name)->setChecked(on); }

bool FieldBinding::checked(const char* name) const { return check(name)->isChecked(); }

void FieldBinding::showLookup(const char* name, const std::vector<LookupItem>& items, std::string_view value) const
{
    QComboBox* list = combo(name);
    const ControlLayout* entry = entryOf(list);
    // The ID width is the control's table length; a combo outside the table gets width 0.
    const std::size_t width = entry != nullptr ? static_cast<std::size_t>(entry->length) : 0;
    const std::string wanted(pelk::withoutTrailingBlanks(value));
    list->clear();
    int selected = -1;
    for (const LookupItem& item : items) {
        // Example with width 4: ID "DSGN" and description "Design work" give "DSGN " and then the
        // description, "DSGN Design work"; the whole text is then cut to width + 41 = 45
        // characters. The item's data is the full ID.
        std::string text = (item.id + " ").substr(0, width + 1) + item.description;
        text = text.substr(0, width + 41);
        list->addItem(platform::toQt(text), platform::toQt(item.id));
        // IDs and value are compared without trailing blanks, so a padded "DSGN    " matches a
        // stored "DSGN"; when several items match, the last one is selected.
        if (std::string(pelk::withoutTrailingBlanks(item.id)) == wanted) selected = list->count() - 1;
    }
    // A value that came after the lists were read (an import, another user)
    // stays the record's value until someone picks another.
    if (selected < 0 && !pelk::AllDotsOrSpaces(wanted)) {
        list->addItem(platform::toQt(wanted), platform::toQt(wanted));
        selected = list->count() - 1;
    }
    // Index -1 leaves no item current, which happens when nothing matched and the value is blank;
    // lookupValue then reads empty.
    list->setCurrentIndex(selected);
}

std::string FieldBinding::lookupValue(const char* name) const
{
    const QComboBox* list = combo(name);
    // No current item reads as an empty ID.
    if (list->currentIndex() < 0) return {};
    const ControlLayout* entry = entryOf(list);
    const std::string text = platform::fromQt(list->currentText());
    // The ID is taken back from the display text by cutting it to the table length, which holds
    // because lookupItems pads each ID to that width and showLookup puts it first; a value kept as
    // its own item is cut the same way.
    return entry != nullptr ? text.substr(0, static_cast<std::size_t>(entry->length)) : text;
}

namespace {

// One item per member of a lookup ring, its ID padded to the list's width.
template <class Member, class IdOf>
std::vector<LookupItem> itemsOf(const storage::RecordRing<Member>& ring, std::size_t width, IdOf id)
{
    std::vector<LookupItem> items;
    // A ring that tests false gives no items, so the combo can list only a kept value.
    if (!ring) return items;
    for (const Member& member : storage::membersOf(ring.get())) {
        std::string key(id(member.Rec));
        // Short IDs are padded with blanks to the width; longer ones are kept whole, not cut here.
        key.resize(std::max(key.size(), width), ' ');
        items.push_back({key, std::string(pelk::withoutTrailingBlanks(member.Rec.Description.view()))});
    }
    return items;
}

std::string_view textOf(const FieldValue& value)
{
    // Only the string_view alternative is accepted; a number throws logic_error.
    if (const auto* text = std::get_if<std::string_view>(&value)) return *text;
    throw std::logic_error("a text conversion of a number field");
}

double numberOf(const FieldValue& value)
{
    // Both number alternatives are accepted, a whole number widened to double; text throws
    // logic_error.
    if (const auto* whole = std::get_if<std::int32_t>(&value)) return *whole;
    if (const auto* real = std::get_if<double>(&value)) return *real;
    throw std::logic_error("a number conversion of a text field");
}

}  // namespace

std::vector<LookupItem> FieldBinding::lookupItems(LookupList list, std::size_t width) const
{
    // useLookups must have been called before show reaches a Lookup field; otherwise this throws.
    if (lookups_ == nullptr) throw std::logic_error("a lookup list on a form without the lookups");
    switch (list) {
    // Each case names its ring and how to take the ID from a member's record; the generic lambdas
    // let one itemsOf serve every record type.
    case LookupList::ActType: return itemsOf(lookups_->ActTypeLookup, width, [](const auto& rec) { return rec.ActTypeID.view(); });
    case LookupList::PrjCls: return itemsOf(lookups_->PrjClsLookup, width, [](const auto& rec) { return rec.PrjClsID.view(); });
    case LookupList::ProjStat: return itemsOf(lookups_->ProjStatLookup, width, [](const auto& rec) { return rec.ProjStatID.view(); });
    case LookupList::TaskStat: return itemsOf(lookups_->TaskStatLookup, width, [](const auto& rec) { return rec.TaskStatID.view(); });
    case LookupList::TaskType: return itemsOf(lookups_->TaskTypeLookup, width, [](const auto& rec) { return rec.TaskTypeID.view(); });
    }
    // Reached only for a value outside the enumerators, giving an empty list.
    return {};
}

void FieldBinding::show(const ReadField& fieldValue, const std::function<void()>& memo) const
{
    for (const ControlLayout& entry : controls_) {
        // The memo callback runs when its entry is reached, so it takes its turn among the other
        // controls in table order; the entry then goes on like any other.
        if (entry.kind == ControlKind::Memo) memo();
        const RecordField& field = entry.field;
        // Own fields are skipped before their value is read, so show never asks fieldValue for
        // them.
        if (field.conversion == Conversion::Own) continue;
        const FieldValue value = fieldValue(field.name);
        switch (field.conversion) {
        case Conversion::Own:
            break;
        case Conversion::Text:
            setText(entry.name, pelk::Short(textOf(value)));
            break;
        case Conversion::Hours:
            setText(entry.name, textOf(value));
            break;
        case Conversion::Number:
            setText(entry.name, pelk::commasText(numberOf(value), field.width, field.decimals));
            break;
        case Conversion::Date:
            setDate(entry.name, textOf(value));
            break;
        case Conversion::YesNo:
            setChecked(entry.name, pelk::StrMatch(textOf(value), "Y"));
            break;
        case Conversion::Lookup:
            // The lookup list is rebuilt on each show from the current rings, with the control's
            // table length as ID width.
            showLookup(entry.name, lookupItems(field.list, static_cast<std::size_t>(entry.length)), textOf(value));
            break;
        }
    }
}

void FieldBinding::read(const ReadField& fieldValue, const WriteField& write) const
{
    for (const ControlLayout& entry : controls_) {
        const RecordField& field = entry.field;
        std::string typed;
        switch (field.conversion) {
        case Conversion::Own:
            continue;
        case Conversion::Text:
            typed = text(entry.name);
            break;
        case Conversion::Hours:
            typed = hhmm(entry.name);
            break;
        case Conversion::Number: {
            // The field's own kind of number: a whole one drops the fraction typed.
            const FieldValue current = fieldValue(field.name);
            // The stored alternative decides the parse: a whole field gets LongintVal of the text,
            // a real field RealVal.
            const bool whole = std::holds_alternative<std::int32_t>(current);
            const std::string number = text(entry.name);
            // A number shown and not retyped keeps its value, which the shown
            // decimals may round: it is no change of the person's.
            if (number == pelk::commasText(numberOf(current), field.width, field.decimals)) continue;
            write(field.name, whole ? FieldValue(pelk::LongintVal(number)) : FieldValue(pelk::RealVal(number)));
            continue;
        }
        case Conversion::Date:
            typed = date(entry.name);
            break;
        case Conversion::YesNo:
            typed = checked(entry.name) ? "Y" : "N";
            break;
        case Conversion::Lookup:
            typed = lookupValue(entry.name);
            break;
        }
        // The value passed is a view of typed, which ends with this iteration, so write must copy
        // what it keeps.
        write(field.name, std::string_view(typed));
    }
}

const ControlLayout* FieldBinding::invalidDate() const
{
    for (const ControlLayout& entry : controls_) {
        // Only DateEdit controls are checked, whatever their field's conversion.
        if (entry.kind != ControlKind::DateEdit) continue;
        const std::string digits = dateDigits(edit(entry.name));
        // An empty edit or an all-zero date counts as unset and passes.
        if (digits.empty() || unsetDate(digits)) continue;
        // A partial date fails on length before any conversion: "0315202" has seven digits and is
        // returned; eight digits pass only if the converted YYYYMMDD is a real date.
        if (digits.size() != 8 || !pelk::IsAValidDate(pelk::MDYToYMDWithoutSlashes(digits))) return &entry;
    }
    return nullptr;
}

}  // namespace zintu::managers
