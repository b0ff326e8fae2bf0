#pragma once
// The three records of a manager over table T (Working, Source, Display)
// and the frame's table operations on them, once for every table: the
// manager's own form derives from this and adds its controls and checks.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/core/message_boxes.h"
#include "pelk/strings.h"
#include "zintu/operations/catalogue.h"
#include "zintu/managers/manager_frame.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/dependants.h"
#include "zintu/operations/identifiers.h"
#include "zintu/operations/operations.h"
#include "zintu/operations/templates.h"
#include "zintu/storage/records.h"
#include "zintu/shell/env/pelk_env.h"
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

    bool storeWorking() override
    {
        // The source's row and its dependants first, all in one write.
        if (Mode() == CopyMode && !operations::duplicateRecord<T>(operations_, working_.get(), source_.get()))
            return false;
        // Writes go through the table's primary view, whichever view the moves
        // step. A refused write, or a new row whose parent another user has
        // erased meanwhile, has been reported.
        return operations::storeRecord<T>(operations_, working_.get()) && SaveDescMemo();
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

    // One item per member of a lookup ring, its ID padded to the field's width.
    template <class Member, class IdOf>
    static std::vector<LookupItem> lookupItems(const storage::RecordRing<Member>& ring, std::size_t width, IdOf id)
    {
        std::vector<LookupItem> items;
        if (!ring) return items;
        for (const Member& member : storage::membersOf(ring.get())) {
            std::string key(id(member));
            key.resize(std::max(key.size(), width), ' ');
            items.push_back({key, std::string(pelk::withoutTrailingBlanks(member.Rec.Description.view()))});
        }
        return items;
    }

    operations::Operations& operations_;

private:
    bool canWriteAndDelete() const { return canDelete() && (shell::AppEnv == nullptr || shell::AppEnv->CanWrite); }

    storage::RecordRing<Node> working_ = storage::Ring<Node>::theBase();
    storage::RecordRing<Node> source_ = storage::Ring<Node>::theBase();
    storage::RecordRing<Node> display_ = storage::Ring<Node>::theBase();
};

}  // namespace zintu::managers
