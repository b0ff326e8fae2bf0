#pragma once
// The rows behind a virtual list grid: the page list (a record ring of the
// grid's view whose base node is the window key), the columns the grid
// shows of each record, and the data operations that fill the page list
// with one window of rows, locate a record's row and step the window key.
// The grid (list_grid.h) asks only through GridRows; ViewGridRows binds it
// to one view.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QColor>

#include "zintu/operations/catalogue.h"
#include "zintu/operations/templates.h"
#include "zintu/storage/records.h"

namespace zintu::shell {

// One logical column: its title, the digits its default width is measured
// with, and how its text is drawn.
struct GridColumnInfo {
    const char* title;
    int digits;
    bool rightAligned = false;
    // Drawn as the check glyph when the text is "Y", as nothing otherwise.
    bool checkGlyph = false;
};

// How one cell differs from the grid's own look.
struct CellLook {
    QColor background{};  // invalid: the grid's colour
    QColor text{};        // invalid: the grid's colour
};

class GridRows {
public:
    virtual ~GridRows();

    virtual int columnCount() const = 0;
    virtual const GridColumnInfo& column(int c) const = 0;

    // Other users' changes to the grid's table become visible.
    virtual void resync() = 0;
    // Reads one window of rows from the window key (the data operations'
    // Load<V>Window); once the whole window is read it becomes the page
    // list, and the window key what the read left in it. A read that fails
    // throws and leaves the page list and the window key as they were, as
    // does a read that finds no memory to read into (false).
    virtual bool loadWindow(bool keepKey, std::int32_t position, std::int32_t scrollBy, std::int32_t maxRows,
                            std::int32_t& total, std::uint8_t& status) = 0;
    // The row number of the window key, which moves to that row.
    virtual std::int32_t locateRow() = 0;
    // Moves the window key n rows within its group.
    virtual std::uint8_t step(std::int32_t n) = 0;

    virtual int memberCount() const = 0;
    // The text of logical column c of the page list's k-th member.
    virtual std::string cellText(int k, int c) const = 0;
    virtual CellLook cellLook(int k, int c) const { return {}; }
};

// The rows of view V: the page list is a ring of V's table.
template <schema::ViewId V>
class ViewGridRows : public GridRows {
public:
    using Node = operations::ViewNodeOf<V>;
    struct Column {
        using Text = std::function<std::string(const Node&)>;
        using Look = std::function<CellLook(const Node&)>;
        Column(GridColumnInfo info, Text text, Look look = nullptr)
            : info(info), text(std::move(text)), look(std::move(look))
        {
        }
        GridColumnInfo info;
        Text text;
        Look look;
    };

    ViewGridRows(operations::Operations& operations, std::uint8_t depth, std::vector<Column> columns)
        : operations_(operations), depth_(depth), columns_(std::move(columns)),
          ring_(storage::Ring<Node>::theBase())
    {
    }

    // When set, a loaded window keeps only the records it accepts, and its
    // total is the number kept (a page that lists a whole group).
    std::function<bool(const Node&)> keep;
    // Off: each load reads the table as it is, without first showing other
    // users' changes to the open handles (a pick page). A table without
    // Resync<T> is always read so.
    bool resyncsTable = true;

    // The page list's base node: the window key, and the parent key of the
    // grids that list one parent's children.
    Node* windowKey() const { return ring_.get(); }
    // The k-th member of the page list, or the base node past its end.
    Node* member(int k) const { return k >= 0 && k < memberCount() ? members_[k] : ring_.get(); }
    // How many leading index fields the window key holds fixed.
    std::uint8_t depth() const { return depth_; }

    int columnCount() const override { return static_cast<int>(columns_.size()); }
    const GridColumnInfo& column(int c) const override { return columns_[c].info; }

    // Drops the page's rows, as a list not loaded yet (the benchmarks start
    // every run from it).
    void emptyPage()
    {
        members_.clear();
        storage::Ring<Node>::empty(ring_.get());
    }
    void resync() override
    {
        if constexpr (operations::tableHasResync(Node::table))
            if (resyncsTable) operations::resyncTable<Node::table>(operations_);
    }
    bool loadWindow(bool keepKey, std::int32_t position, std::int32_t scrollBy, std::int32_t maxRows,
                    std::int32_t& total, std::uint8_t& status) override
    {
        // Read into a ring of its own, so that a failure half way leaves the
        // rows shown; the window key keeps its node, which callers hold.
        storage::RecordRing<Node> read = storage::Ring<Node>::theBase();
        if (!read) return false;
        storage::Ring<Node>::copy(*read, *ring_);
        operations::loadWindow<V>(operations_, read.get(), depth_, false, keepKey, position, scrollBy, maxRows, total,
                                  status);
        if (keep) {
            dropUnkept(read.get());
            total = storage::Ring<Node>::count(read.get());
        }
        std::vector<Node*> members;
        for (Node& node : storage::membersOf(read.get())) members.push_back(&node);
        // Nothing below can fail: the page list changes whole or not at all.
        storage::Ring<Node>::copy(*ring_, *read);
        storage::Ring<Node>::empty(ring_.get());
        storage::Ring<Node>::moveMembers(ring_.get(), read.get());
        members_ = std::move(members);
        return true;
    }
    // Removes from a ring of this view the records keep does not accept.
    void dropUnkept(Node* ring) const
    {
        if (!keep) return;
        for (Node* node = ring->Next(); !node->IsBase();) {
            Node* next = node->Next();
            if (!keep(*node)) storage::Ring<Node>::remove(node);
            node = next;
        }
    }
    std::int32_t locateRow() override { return operations::locateRow<V>(operations_, ring_.get(), depth_); }
    std::uint8_t step(std::int32_t n) override
    {
        // A view without steps stays where it is.
        std::uint8_t status = operations::movedAsAsked;
        if constexpr (operations::viewHasStep(V)) operations::stepRecord<V>(operations_, ring_.get(), n, depth_, status);
        return status;
    }

    int memberCount() const override { return static_cast<int>(members_.size()); }
    std::string cellText(int k, int c) const override { return columns_[c].text(*members_[k]); }
    CellLook cellLook(int k, int c) const override
    {
        return columns_[c].look ? columns_[c].look(*members_[k]) : CellLook{};
    }

private:
    operations::Operations& operations_;
    std::uint8_t depth_;
    std::vector<Column> columns_;
    storage::RecordRing<Node> ring_;
    std::vector<Node*> members_;
};

// The default-width digits of a text field of width w.
constexpr int textDigits(int width) { return (width + 1 < 40 ? width + 1 : 40) + 1; }

// A text field without trailing blanks, as grids draw it.
std::string shortText(std::string_view text);

}  // namespace zintu::shell
