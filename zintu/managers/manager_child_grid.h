#pragma once
// A manager's child grid: the rows of one view that belong to the record the
// dialog shows (its Display record), listed in a virtual list grid with the
// buttons Add, Copy, Edit, Find and Delete, their popup items and letter
// keys. The frame places the grids (on tabs when there are several), keeps
// them following Display and enables their buttons; the manager gives each
// grid its view, columns and roads (ManagerChildGrid<V>::Roads).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "common/core/message_boxes.h"
#include "zintu/operations/dependants.h"
#include "zintu/operations/operations.h"
#include "zintu/operations/storage_access.h"
#include "zintu/operations/templates.h"
#include "zintu/shell/grids/grid_commands.h"
#include "zintu/shell/grids/grid_rows.h"
#include "zintu/shell/layouts/grid_state.h"
#include "zintu/shell/launcher/launcher.h"
#include "zintu/shell/grids/list_grid.h"
#include "zintu/storage/record_ring.h"
#include "zintu/storage/row_access.h"

class QLabel;
class QToolButton;

namespace zintu::managers {

class ManagerFrame;

// A child grid as the manager's form lists it.
struct ChildGridLayout {
    const char* name;     // "TaskDG": object name and the settings key of its layout
    const char* subject;  // "Task": the hints "Add Task" ... "Delete Task", the question "Delete Task?"
    const char* caption;  // the label above the grid, and the tab's caption in a tabbed manager
    bool find = true;     // whether the grid has Find
};

// What every child grid offers the frame, whatever its view.
class ChildGrid : public QWidget {
    Q_OBJECT
public:
    ChildGrid(ManagerFrame& frame, const ChildGridLayout& design);
    ~ChildGrid() override;

    const ChildGridLayout& design() const { return design_; }
    shell::ListGrid& grid() const { return *grid_; }
    QLabel* locationLabel() const { return location_; }
    const shell::GridCommandButtons& commands() const { return commands_; }
    QToolButton* addButton() const { return commands_.button(shell::GridCommand::Add); }
    QToolButton* copyButton() const { return commands_.button(shell::GridCommand::Copy); }
    QToolButton* editButton() const { return commands_.button(shell::GridCommand::Edit); }
    QToolButton* findButton() const { return commands_.button(shell::GridCommand::Find); }
    QToolButton* deleteButton() const { return commands_.button(shell::GridCommand::Delete); }
    // Whether the grid, or one of its parts, has the keyboard focus.
    bool hasGridFocus() const;

    // The roads, each beginning with the frame's SaveBeforeDetail.
    void AddClick();
    void CopyClick();
    void EditClick();
    void FindClick();
    void DeleteClick();

    // Loads the grid's page while the dialog is shown.
    void LoadPage();
    // SetEditable's rule for the buttons and popup items.
    void setEditable(bool editable, bool canDelete) { commands_.setEditable(editable, canDelete); }
    // UpdateControls' step: the key record follows Display; the next load
    // starts at the parent's first row.
    void followDisplay();

    virtual void useView() = 0;
    virtual void releaseView() = 0;

protected:
    // The typed part builds its rows first and then the grid over them.
    void setUpGrid(shell::GridRows& rows, shell::TList_Env& state);
    ManagerFrame& frame() const { return frame_; }
    bool frameEditable() const;
    bool frameShown() const;
    bool canDelete() const;

    virtual void keyFromDisplay() = 0;
    virtual void copyKeyToPosition() = 0;
    virtual void addRoad() = 0;
    virtual void copyRoad() = 0;
    virtual void editRoad() = 0;
    virtual void findRoad() = 0;
    virtual void deleteRoad() = 0;
    // "Delete <Subject>?" beside the Delete button.
    bool askDelete() const { return commands_.askDelete(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ManagerFrame& frame_;
    ChildGridLayout design_;
    shell::ListGrid* grid_ = nullptr;
    shell::TList_Env* state_ = nullptr;
    QLabel* location_ = nullptr;
    shell::GridCommandButtons commands_;
};

// The grid-state object of a manager's grid, one per form key and grid key,
// kept for the run: a further instance of a form shares it.
shell::TList_Env& childGridState(const QString& formKey, const QString& gridKey);

// Copies the first `count` fields of view V's order from one row to another:
// the parent key of a grid's key record into its position record.
template <schema::ViewId V>
void copyOrderFields(storage::RecOf<schema::view(V).table>& to, const storage::RecOf<schema::view(V).table>& from,
                     int count)
{
    constexpr schema::TableId T = schema::view(V).table;
    constexpr const schema::IndexDef& index = schema::view(V);
    for (int k = 0; k < count && k < index.orderCount; ++k) {
        const int position = storage::rows::rowPositionOfColumn<T>[index.order[static_cast<std::size_t>(k)]];
        storage::rows::visitRow<T>([&](auto i) {
            if (static_cast<int>(decltype(i)::value) == position)
                storage::rows::member<T, decltype(i)::value>(to) = storage::rows::member<T, decltype(i)::value>(from);
        });
    }
}

// The child grid over view V, narrowed to the rows of one parent at the
// grid's depth.
template <schema::ViewId V>
class ManagerChildGrid : public ChildGrid {
public:
    static constexpr schema::TableId T = schema::view(V).table;
    using Node = operations::ViewNodeOf<V>;
    using Column = typename shell::ViewGridRows<V>::Column;
    using Manage = std::function<void(Node* record, int mode, bool post, bool& cancelled)>;
    using Pick = std::function<void(Node* context, bool allowAdd, Node* result, bool& added, bool& nothingPicked)>;

    struct Roads {
        // The parent key of the key record, from the dialog's Display record.
        std::function<void(Node& key)> keyFromDisplay;
        // The child's manager entry (through the launcher).
        Manage manage;
        // Add: the new record arrives as a copy of the position record with
        // the key record's parent key; this prepares the rest and returns the
        // mode the child's manager opens it in (-1 ends the road). Unset:
        // the table's defaults, in add mode.
        std::function<int(Node& fresh)> prepareAdd;
        // Copy: gives the row's copy its new key before the manager opens.
        // The copy is then the manager's source: never stored, it brings
        // nothing stored (description lines, links) with it.
        std::function<void(Node& copy)> prepareCopy;
        // Find: the child table's picker; unset when the grid has no Find.
        Pick pick;
        // Replaces the whole Add road after SaveBeforeDetail (an Add that is
        // more than a call of the child's manager).
        std::function<void()> add;
    };

    ManagerChildGrid(ManagerFrame& frame, const ChildGridLayout& design, const QString& formKey,
                     operations::Operations& operations, std::uint8_t depth, std::vector<Column> columns, Roads roads)
        : ChildGrid(frame, design), operations_(operations), depth_(depth), roads_(std::move(roads)),
          rows_(operations, depth, std::move(columns))
    {
        setUpGrid(rows_, childGridState(formKey, design.name));
    }

    // <X>List's base node: where the next window is read from.
    Node* PositionRecord() const { return rows_.windowKey(); }
    // <X>Key: holds the parent key of the listed rows.
    Node* KeyRecord() const { return key_.get(); }
    // The record of a grid row: the base node when the row shows none.
    Node* RowRecord(int row) const { return rows_.member(grid().RowMember(row)); }
    Node* CurrentRecord() const { return RowRecord(grid().Row()); }

    // After Add and Copy: the position record holds the new record, which
    // becomes the selected row with up to three rows above it.
    void RepositionAfterAdd()
    {
        copyKeyToPosition();
        grid().RepositionAfterAdd();
    }
    // The position record := record, then RepositionAfterAdd.
    void ShowAdded(const Node& record)
    {
        storage::Ring<Node>::copy(*PositionRecord(), record);
        RepositionAfterAdd();
    }

    void useView() override
    {
        operations_.use(V);
        operations_.useParents(T);
    }
    void releaseView() override
    {
        operations_.releaseParents(T);
        operations_.release(V);
    }

protected:
    void keyFromDisplay() override
    {
        if (roads_.keyFromDisplay) roads_.keyFromDisplay(*key_);
    }
    void copyKeyToPosition() override { copyOrderFields<V>(PositionRecord()->Rec, key_->Rec, depth_); }

    void addRoad() override
    {
        if (roads_.add) {
            roads_.add();
            return;
        }
        storage::RecordRing<Node> fresh = storage::Ring<Node>::theBase();
        int mode = shell::ManageAddMode;
        if (roads_.prepareAdd) {
            storage::Ring<Node>::copy(*fresh, *PositionRecord());
            copyOrderFields<V>(fresh->Rec, key_->Rec, depth_);
            mode = roads_.prepareAdd(*fresh);
            if (mode < 0) return;
        } else {
            copyOrderFields<V>(fresh->Rec, key_->Rec, depth_);
        }
        // Made here, a new record in copy mode has no stored row as its source.
        std::optional<shell::PreparedCopySource> prepared;
        if (mode == shell::ManageCopyMode) prepared.emplace(fresh.get());
        bool cancelled = true;
        roads_.manage(fresh.get(), mode, frameEditable(), cancelled);
        if (!cancelled) ShowAdded(*fresh);
    }

    void copyRoad() override
    {
        Node* row = CurrentRecord();
        if (row->IsBase()) return;
        storage::RecordRing<Node> copy = storage::Ring<Node>::theBase();
        storage::Ring<Node>::copy(*copy, *row);
        std::optional<shell::PreparedCopySource> prepared;
        if (roads_.prepareCopy) {
            roads_.prepareCopy(*copy);
            prepared.emplace(copy.get());
        }
        bool cancelled = true;
        roads_.manage(copy.get(), shell::ManageCopyMode, frameEditable(), cancelled);
        // A cancelled copy may still have written (another user, a manager's
        // own step): the rows are read again either way.
        if (!cancelled) ShowAdded(*copy);
        else LoadPage();
    }

    void editRoad() override
    {
        Node* row = CurrentRecord();
        if (row->IsBase()) return;
        storage::RecordRing<Node> record = storage::Ring<Node>::theBase();
        storage::Ring<Node>::copy(*record, *row);
        bool cancelled = true;
        roads_.manage(record.get(), shell::ManageEditMode, frameEditable(), cancelled);
        LoadPage();
    }

    void findRoad() override
    {
        if (!roads_.pick) return;
        copyKeyToPosition();
        storage::RecordRing<Node> result = storage::Ring<Node>::theBase();
        bool added = false;
        bool nothingPicked = true;
        // Adding a row from the picker writes: only an editable dialog offers it.
        roads_.pick(PositionRecord(), frameEditable(), result.get(), added, nothingPicked);
        if (nothingPicked || result->Next() == result.get()) return;
        storage::Ring<Node>::copy(*PositionRecord(), *result->Next());
        grid().RepositionAfterFind();
    }

    void deleteRoad() override
    {
        const Node* row = CurrentRecord();
        if (row->IsBase() || !frameEditable() || !canDelete()) return;
        // The row's own copy, taken before the question: the grid's rows
        // are its to read again while the person answers.
        storage::RecordRing<Node> record = storage::Ring<Node>::theBase();
        storage::Ring<Node>::copy(*record, *row);
        if (!askDelete()) return;
        operations::eraseRecord<T>(operations_, record.get());
        LoadPage();
    }

private:
    operations::Operations& operations_;
    std::uint8_t depth_;
    Roads roads_;
    shell::ViewGridRows<V> rows_;
    storage::RecordRing<Node> key_ = storage::Ring<Node>::theBase();
};

}  // namespace zintu::managers
