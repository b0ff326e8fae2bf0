#pragma once
// The three records of a manager over table T (Working, Source, Display)
// and the frame's table operations on them, once for every table: the
// manager's own form derives from this and adds its controls and checks.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "common/core/message_boxes.h"
#include "pelk/strings.h"
#include "zintu/operations/catalogue.h"
#include "zintu/managers/manager_frame.h"
#include "zintu/managers/manager_memo.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/dependants.h"
#include "zintu/operations/identifiers.h"
#include "zintu/operations/operations.h"
#include "zintu/operations/templates.h"
#include "zintu/storage/records.h"
#include "zintu/storage/row_access.h"
#include "zintu/shell/env/pelk_env.h"
#include "zintu/shell/launcher/launcher.h"
#include "zintu/storage/table_units.h"

namespace zintu::managers {

// Whether the view has the data operations' step: a form over a view without
// one has no moves.
constexpr bool viewSteps(schema::ViewId view)
{
    for (const operations::ViewOperations& entry : operations::viewOperations)
        if (entry.view == view) return entry.step;
    return false;
}

template <schema::TableId T, schema::ViewId PrimaryView>
class ManagerRecords : public ManagerFrame {
public:
    using Node = storage::NodeOf<T>;

    ManagerRecords(operations::Operations& operations, const FormLayout& form, const std::vector<ControlLayout>& controls,
                   const std::vector<ForeignLayout>& foreign)
        : ManagerFrame(form, controls, foreign), operations_(operations)
    {
        // A converted field that is not the row's, or not of its kind, fails
        // here, when the form is made, not when it first shows a record.
        for (const ControlLayout& entry : controls) {
            const Conversion conversion = entry.field.conversion;
            if (conversion == Conversion::Own) continue;
            bool number = false;
            if (!onField(*working_, entry.field.name, [&](const auto& field) { number = !textField<decltype(field)>; }) ||
                number != (conversion == Conversion::Number))
                throw std::logic_error(std::string("no row field of its conversion's kind for ") + entry.name);
        }
    }

    Node* Working() const { return working_.get(); }
    Node* Source() const { return source_.get(); }
    Node* Display() const { return display_.get(); }

protected:
    // The entry Manage<T>: record is read on entry and overwritten with
    // Working on OK; cancelled when the dialog ended other than by OK.
    // fromPickerAdd: a picker's Add opened the dialog; a record the dialog
    // deleted then returns as a cancel, never as the picked record.
    void manage(Node* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
    {
        cancelled = false;
        if (mode == DeletedMode) {
            // Deleting without the dialog takes the same rights as its Delete button.
            if (post && canWriteAndDelete() &&
                common::AskYesNoAt(120, 120, std::string("Delete ") + form().deleteNoun + "?"))
                operations::eraseRecord<T>(operations_, record);
            return;
        }
        sourcePrepared_ = mode == CopyMode && shell::PreparedCopySource::holds(record);
        storage::Ring<Node>::copy(*source_, *record);
        storage::Ring<Node>::copy(*display_, *record);
        if (mode == AddMode) {
            storage::Ring<Node>::init(*working_);
            clearOwnKey(working_.get());
            clearOwnKey(display_.get());
        } else {
            storage::Ring<Node>::copy(*working_, *record);
        }
        copyParentKey(working_.get(), display_.get());
        keepWorkingAsRead();
        if (!runDialog(mode, post)) {
            cancelled = true;
            return;
        }
        storage::Ring<Node>::copy(*record, *working_);
        operations::ReloadAllTables(operations_);
        if (Mode() == DeletedMode && fromPickerAdd) cancelled = true;
    }

    // The manager's own key field emptied; the parent key fields copied.
    virtual void clearOwnKey(Node* node) = 0;
    virtual void copyParentKey(Node* to, const Node* from) = 0;
    bool workingExists() override
    {
        copyParentKey(working_.get(), display_.get());
        return operations::hasRecord<T>(operations_, working_.get());
    }

    // One OK, one write: the copy with its dependants, the record and its
    // memo's lines are stored together or not at all. What may ask the
    // person (the memo's tab question) comes before the write begins, and
    // every box that tells of a refusal after it ended, so that no box is on
    // screen while the write holds the database.
    bool storeWorking() override
    {
        if (!prepareDescMemo()) return false;
        // Nothing the person changed: no write, and none to wait for.
        if (Mode() >= EditMode && !fieldsChanged() && !descMemoPrepared()) return true;
        auto stored = storage::Ring<Node>::theBase();
        Saved saved = Saved::Refused;
        storage::Storage& storage = operations_.storage();
        try {
            operations::ViewUse use(operations_, schema::primaryView(T));
            operations::runWrite(storage.handle(schema::primaryView(T)).table().database(), [&] {
                saved = writeWorking(stored.get());
                return saved == Saved::Stored;
            });
        } catch (const platform::DbError& error) {
            operations::reportRefusedWrite(storage, operations::postErrorHeading<T>(working_->Rec), error);
            saved = Saved::Refused;
        }
        switch (saved) {
        case Saved::Stored:
            keepWorkingAsRead();
            descMemoStored();
            return true;
        case Saved::Duplicate:
            return refuseDuplicate();
        case Saved::ChangedMeanwhile: {
            // The person sees what is stored now, the memo's lines too, and
            // may change it again. The keyboard stays where the person left
            // it: on a child grid, which UpdateControls would give it, the
            // next OK would open the grid's row instead of ending the dialog.
            refuseChangedMeanwhile();
            const QPointer<QWidget> focus = focusWidget();
            working_->Rec = stored->Rec;
            keepWorkingAsRead();
            ShowRecord();
            workingToDisplay();
            UpdateControls();
            if (focus != nullptr && focus->isVisible() && focus->isEnabled()) focus->setFocus();
            return false;
        }
        case Saved::Refused:
            break;
        }
        return false;
    }

    bool fieldsChanged() const override
    {
        bool changed = false;
        storage::rows::visitRow<T>([&](auto I) {
            constexpr const schema::catalogue::RowField& field = schema::catalogue::record(T).row[I()];
            if constexpr (field.column >= 0)
                changed = changed || !storage::rows::storedAlike(storage::rows::member<T, I()>(working_->Rec),
                                                                 storage::rows::member<T, I()>(read_->Rec),
                                                                 field.width);
        });
        return changed;
    }

    bool eraseWorking() override { return operations::eraseRecord<T>(operations_, working_.get()); }

    std::uint8_t stepWorking(int n) override
    {
        std::uint8_t status = operations::movedAsAsked;
        if constexpr (viewSteps(PrimaryView)) {
            operations::stepRecord<PrimaryView>(operations_, working_.get(), n, parentDepth(), status);
            operations::fetchRecord<T>(operations_, working_.get());
        }
        return status;
    }

    void workingToDisplay() override { storage::Ring<Node>::copy(*display_, *working_); }
    void keepWorkingAsRead() override { storage::Ring<Node>::copy(*read_, *working_); }

    void useViews() override
    {
        operations_.use(PrimaryView);
        operations_.useParents(T);
    }
    void releaseViews() override
    {
        operations_.releaseParents(T);
        operations_.release(PrimaryView);
    }

    // The key fields that fix the parent: the moves stay within them.
    virtual std::uint8_t parentDepth() const = 0;

    // Whether a row that a save would leave keeps the manager's own rules;
    // checked on the stored row with the person's changes, as another user
    // may have changed the rest meanwhile.
    virtual bool keepsRules(const storage::RecOf<T>& row) const { return true; }

    // The description memo over lines table L, its owner key written by
    // ownerKey (see DescMemoLines); unseenName as for setDescLines.
    template <schema::TableId L>
    void keepDescLines(std::uint8_t ownerFields, int width, std::function<void(storage::NodeOf<L>&)> ownerKey,
                       const char* unseenName = nullptr)
    {
        setDescLines(std::make_unique<DescMemoLines<L>>(operations_, ownerFields, width, std::move(ownerKey)),
                     unseenName);
    }

    FieldValue workingField(std::string_view name) const override
    {
        FieldValue value;
        onField(*working_, name, [&](const auto& field) {
            if constexpr (textField<decltype(field)>)
                value = field.view();
            else
                value = field;
        });
        return value;
    }

    void setWorkingField(std::string_view name, FieldValue value) override
    {
        onField(*working_, name, [&](auto& field) {
            using Held = std::remove_cvref_t<decltype(field)>;
            if constexpr (textField<decltype(field)>)
                field = std::get<std::string_view>(value);
            else
                field = std::get<Held>(value);
        });
    }

    operations::Operations& operations_;

private:
    enum class Saved { Stored, Refused, Duplicate, ChangedMeanwhile };

    // The save's whole write, reads and checks included, inside the write
    // transaction; it changes nothing outside the database, so that it can
    // run again from the start. stored: the row as stored now, when another
    // user changed it meanwhile.
    Saved writeWorking(Node* stored)
    {
        if (Mode() < EditMode) {
            // Add and copy make a new row: never over one another user has
            // made under the key since the dialog looked.
            if (storage::TableUnitOf<T>::Exists(operations_.storage(), working_->Rec)) return Saved::Duplicate;
            // The source's row and its dependants first; a source prepared
            // in memory has nothing stored to copy.
            if (Mode() == CopyMode && !sourcePrepared_ &&
                !operations::duplicateRecord<T>(operations_, working_.get(), source_.get()))
                return Saved::Refused;
            if (!operations::storeRecord<T>(operations_, working_.get())) return Saved::Refused;
        } else {
            // An edit changes the row as read, and only the fields the person
            // changed: another user's changes to the others (a billing's
            // invoice mark) stay. The memo is one of them: its lines are
            // written only when the person changed it and nobody else did.
            switch (operations::readAgain<T>(operations_, working_.get(), read_.get(), stored, readDescMemoAgain())) {
            case operations::StoredRow::Gone:
                return Saved::Refused;
            case operations::StoredRow::ChangedMeanwhile:
                return Saved::ChangedMeanwhile;
            case operations::StoredRow::AsRead:
                break;
            }
            storage::RecOf<T> left = stored->Rec;
            operations::applyChanges<T>(working_->Rec, read_->Rec, left);
            if (!keepsRules(left)) return Saved::ChangedMeanwhile;
            if (!operations::storeRecord<T>(operations_, working_.get(), read_.get())) return Saved::Refused;
        }
        return SaveDescMemo() ? Saved::Stored : Saved::Refused;
    }

    template <class Field>
    static constexpr bool textField = storage::rows::isText<std::remove_cvref_t<Field>>;

    // Calls visit with the row's field of that name; false when it has none.
    template <class N, class Visit>
    static bool onField(N& node, std::string_view name, Visit visit)
    {
        const int position = schema::catalogue::record(T).rowPosition(name);
        storage::rows::visitRow<T>([&](auto I) {
            if (static_cast<int>(I()) == position) visit(storage::rows::member<T, I()>(node.Rec));
        });
        return position >= 0;
    }

    bool canWriteAndDelete() const { return canDelete() && this->environment().CanWrite; }

    storage::RecordRing<Node> working_ = storage::Ring<Node>::theBase();
    storage::RecordRing<Node> source_ = storage::Ring<Node>::theBase();
    storage::RecordRing<Node> display_ = storage::Ring<Node>::theBase();
    // Working as it was read or last stored: a save writes what differs from it.
    storage::RecordRing<Node> read_ = storage::Ring<Node>::theBase();
    // A copy whose source a road prepared in memory (PreparedCopySource).
    bool sourcePrepared_ = false;
};

}  // namespace zintu::managers
