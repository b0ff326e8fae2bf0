#pragma once
// The table list of the maintenance window: a ring of TTableNode entries
// with an anchor, one entry per table, kept in the order of the upper-cased
// names. The window owns it (TableRing below frees it).
#include <cstdint>
#include <string_view>

#include "dravel/operations/operations.h"

namespace zintu::dravel {

// A new anchor linked to itself: name of 25 "0", everything else empty.
TTableNode* NewTableRing();
// Appends an entry before the anchor; name cut to 25 and description to
// 40, both blank-padded.
TTableNode* AddTableNode(TTableNode* anchor, std::string_view name, std::string_view description,
                         std::int32_t tableNumber);
// Orders the entries by upper-cased name, byte order, trailing blanks ignored.
void SortTableRing(TTableNode* anchor);
std::int32_t CountTableNodes(const TTableNode* anchor);
std::int32_t CountSelectedTables(const TTableNode* anchor);
// Frees every entry and then the anchor.
void DisposeTableRing(TTableNode* anchor);

// The entry shown in grid row `row`, rows counted from firstRow at the first
// entry; the anchor when the row lies outside the list.
TTableNode* NodeOfRow(TTableNode* anchor, int row, int firstRow = 1);

// The 23 tables in list order, owned.
class TableRing {
public:
    TableRing();
    ~TableRing() { DisposeTableRing(anchor_); }
    TableRing(const TableRing&) = delete;
    TableRing& operator=(const TableRing&) = delete;

    TTableNode* anchor() const { return anchor_; }

private:
    TTableNode* anchor_;
};

}  // namespace zintu::dravel
